#include "app/JapaneseUi.h"

#include "platform/FontRendering.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace JapaneseUi {

namespace {

// Windows' newer Japanese faces. The MS families, Yu Mincho and Meiryo come only with its
// Japanese fonts feature; Yu Gothic comes with Windows 10/11 in every language, so the text is
// never boxes.
const QStringList windowsMincho = {QStringLiteral("Yu Mincho")};
const QStringList windowsGothic = {QStringLiteral("Yu Gothic"), QStringLiteral("Meiryo"), QStringLiteral("MS Gothic")};
} // namespace

void installFontSubstitutes()
{
    // The families the windows name, mapped to faces that exist on the desktop: the families
    // themselves where they are installed, Windows' newer Japanese faces, IPA fonts on Linux
    // (and under Wine, which offers the host's). The bold time in ＭＳ 明朝 is as wide as
    // IPAPMincho's where a made-up bold keeps the glyphs' advance, and as the fixed-pitch
    // IPAMincho's where it widens each glyph, as GDI's does; IPAPMincho's would overfill the
    // time's panel there.
    const QStringList ipaMincho = FontRendering::syntheticBoldWidensGlyphs()
        ? QStringList{QStringLiteral("IPAMincho")}
        : QStringList{QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")};
    QFont::insertSubstitutions(minchoFamily,
                               QStringList{QStringLiteral("MS Mincho")} + windowsMincho + ipaMincho
                                   + QStringList{QStringLiteral("Noto Serif CJK JP")} + windowsGothic);
    QFont::insertSubstitutions(proportionalMinchoFamily,
                               QStringList{QStringLiteral("MS PMincho")} + windowsMincho
                                   + QStringList{QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                                                 QStringLiteral("Noto Serif CJK JP")}
                                   + windowsGothic);
    QFont::insertSubstitutions(proportionalGothicFamily,
                               QStringList{QStringLiteral("MS PGothic")} + windowsGothic
                                   + QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                                 QStringLiteral("Noto Sans CJK JP")});
    // A monospaced face with Japanese glyphs stands in for the old bitmap system font.
    QFont::insertSubstitutions(fixedSysFamily,
                               {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Yu Gothic"), QStringLiteral("Meiryo")});
}

void installTranslations(QApplication &app)
{
    // A build that carries Qt's translation inside (the Windows one) does not depend on what
    // the system has installed; the others use the system's.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral(":/translations/qtbase_ja.qm"))
        || translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QFont font(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

} // namespace JapaneseUi
