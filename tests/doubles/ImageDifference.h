#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

// Whole-image comparisons that say what differs: QCOMPARE on two images says only that they do.
// Both images are kept for a look, under the build tree's test-artifacts folder (VIRELTA_ARTIFACTS,
// which CTest sets; test-artifacts in the working folder when a test is run by hand).
namespace ImageDifference {

inline QString savedAs(const QImage &image, const QString &role)
{
    const QString folder = qEnvironmentVariable("VIRELTA_ARTIFACTS", QStringLiteral("test-artifacts"));
    QDir().mkpath(folder);
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName() + QLatin1Char('-')
                   + QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    if (image.devicePixelRatio() != 1)
        name += QStringLiteral("-at%1x").arg(image.devicePixelRatio());
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    const QString path = QDir(folder).absoluteFilePath(name + QLatin1Char('-') + role + QStringLiteral(".png"));
    return image.save(path) ? path : QStringLiteral("(not saved to %1)").arg(path);
}

// Empty where the two are equal as QImage compares them; otherwise the first difference (size,
// format, or the first pixel in reading order, with both colours) and where both images were saved.
inline QString of(const QImage &actual, const QImage &expected)
{
    if (actual == expected)
        return {};
    QString what;
    if (actual.size() != expected.size()) {
        what = QStringLiteral("size %1×%2, expected %3×%4")
                   .arg(actual.width())
                   .arg(actual.height())
                   .arg(expected.width())
                   .arg(expected.height());
    } else if (actual.format() != expected.format()) {
        what = QStringLiteral("format %1, expected %2").arg(actual.format()).arg(expected.format());
    } else {
        what = QStringLiteral("no pixel differs (colour space?)");
        for (int y = 0; y < actual.height() && what.startsWith(QLatin1String("no")); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                // As QImage compares RGB32, whose alpha byte means nothing.
                const bool rgbOnly = actual.format() == QImage::Format_RGB32;
                if (rgbOnly ? (a & RGB_MASK) != (e & RGB_MASK) : a != e) {
                    what = QStringLiteral("first differing pixel (%1, %2): #%3, expected #%4")
                               .arg(x)
                               .arg(y)
                               .arg(a, 8, 16, QLatin1Char('0'))
                               .arg(e, 8, 16, QLatin1Char('0'));
                    break;
                }
            }
        }
    }
    return QStringLiteral("images differ: %1; actual %2, expected %3")
        .arg(what, savedAs(actual, QStringLiteral("actual")), savedAs(expected, QStringLiteral("expected")));
}

} // namespace ImageDifference

// QCOMPARE for two images, saying what differs.
#define COMPARE_IMAGES(actual, expected)                                                            \
    do {                                                                                            \
        const QString imageDifference = ImageDifference::of((actual), (expected));                   \
        QVERIFY2(imageDifference.isEmpty(), qPrintable(imageDifference));                           \
    } while (false)
