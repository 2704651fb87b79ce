#pragma once

class QApplication;

// The interface is Japanese wherever the program runs: the fonts it names resolve to installed
// Japanese faces, and Qt's own dialogs use their Japanese texts.
namespace JapaneseUi {

void installFontSubstitutes();
void installTranslations(QApplication &app);

} // namespace JapaneseUi
