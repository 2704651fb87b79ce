#pragma once

#include "uptime/FrameColour.h"

#include <QWidget>

#include <array>

class QAction;
class QMenu;

// The hidden holder of the options menu: a window captioned "Form1" that is never shown and
// holds the menu tree. The uptime window pops up the children of MnuOption and connects each
// command's signal once; the holder knows nothing of the window it serves. It is created at the
// end of the uptime window's startup and closed by its shutdown.
class FormZorvikSet : public QWidget
{
    Q_OBJECT

public:
    FormZorvikSet();

    QMenu *MnuOption() const { return m_MnuOption; }
    const std::array<QAction *, frameColourCount> &frameItems() const { return m_frameItems; }

Q_SIGNALS:
    void textColourChosen();   // MnuFontColor
    void panelColourChosen();  // MnuBackColor
    // One of MnuSilver … MnuYellow; `wasChecked` tells whether it carried the mark before.
    void frameColourChosen(FrameColour colour, bool wasChecked);
    void displaySizeChosen();  // MnuSmall
    void helpChosen();         // MnuHelp
    void versionChosen();      // MnuVersion
    void endChosen();          // MnuEnd

private:
    void createMenuTree();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    QAction *addBar(QMenu *menu, const char *name);

    void onFrameItemClick(FrameColour colour, bool checkedNow);

    QMenu *m_MnuOption = nullptr; // the root, whose children pop up over the uptime window
    std::array<QAction *, frameColourCount> m_frameItems{}; // MnuSilver … MnuYellow, in menu order
};
