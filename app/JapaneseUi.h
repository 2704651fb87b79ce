#pragma once

#include <QFont>
#include <QString>

class QApplication;

// The interface is Japanese wherever the program runs: the fonts it names resolve to installed
// Japanese faces, and Qt's own dialogs use their Japanese texts.
namespace JapaneseUi {

// The families the windows name, each spelled here alone: a name that differs by one character
// would miss its substitutes.
inline const QString minchoFamily = QStringLiteral("ＭＳ 明朝");
inline const QString proportionalMinchoFamily = QStringLiteral("ＭＳ Ｐ明朝");
inline const QString proportionalGothicFamily = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString fixedSysFamily = QStringLiteral("FixedSys");

void installFontSubstitutes();
void installTranslations(QApplication &app);

// One of the named families at a size in points.
QFont font(const QString &family, double points);

} // namespace JapaneseUi
