#pragma once

#include "controls/FrameColour.h"

#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QMenu;

// The hidden holder of the options menu: a window captioned "Form1" that is never shown and
// holds the menu tree. The uptime window pops up the children of MnuOption and connects each
// command's signal once; the holder knows nothing of the window it serves. It is created at the
// end of the uptime window's startup and closed by its shutdown. The frame items' check marks
// show the colour the window keeps; a click only reports the colour chosen.
class FormZorvikSet : public QWidget
{
    Q_OBJECT

public:
    FormZorvikSet();

    QMenu *MnuOption() const { return m_MnuOption; }

    // Checks the colour's item alone, or none.
    void showFrameColour(std::optional<FrameColour> checked);
    // The first checked frame item in menu order: marks set from outside a choice can leave
    // several, which CheckedCheck settles.
    std::optional<FrameColour> firstCheckedFrameColour() const;

Q_SIGNALS:
    void textColourChosen();   // MnuFontColor
    void panelColourChosen();  // MnuBackColor
    void frameColourChosen(FrameColour colour); // one of MnuSilver … MnuYellow
    void displaySizeChosen();  // MnuSmall
    void helpChosen();         // MnuHelp
    void versionChosen();      // MnuVersion
    void endChosen();          // MnuEnd

private:
    void createMenuTree();

    void onFrameItemClick(QAction *item, FrameColour colour, bool checkedNow);

    QMenu *m_MnuOption = nullptr; // the root, whose children pop up over the uptime window
    std::array<QAction *, frameColourCount> m_frameItems{}; // MnuSilver … MnuYellow, in menu order
};
