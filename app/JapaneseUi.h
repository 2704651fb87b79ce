#pragma once

#include <QFont>

class QApplication;
class QString;

// The interface is Japanese wherever the program runs: the fonts it names resolve to installed
// Japanese faces, and Qt's own dialogs use their Japanese texts.
namespace JapaneseUi {

void installFontSubstitutes();
void installTranslations(QApplication &app);

// One of the named families at a size in points.
QFont font(const QString &family, double points);

} // namespace JapaneseUi
