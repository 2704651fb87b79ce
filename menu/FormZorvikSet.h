#pragma once

#include "uptime/FormZorvik.h"

#include <QWidget>

#include <array>

class QAction;
class QMenu;

// The hidden holder of the options menu. The uptime window pops up the children of
// MnuOption at the pointer; the holder's handlers carry out the commands on that window.
// It is created at the end of the uptime window's startup and closed by its shutdown.
class FormZorvikSet : public QWidget
{
    Q_OBJECT

public:
    explicit FormZorvikSet(FormZorvik &main);

    QMenu *MnuOption() const { return m_MnuOption; }
    QAction *frameItem(FormZorvik::FrameColour colour) const { return m_frameItems[colour]; }

private:
    void createMenuTree();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    QAction *addBar(QMenu *menu, const char *name);

    void onMnuFontColorClick();
    void onMnuBackColorClick();
    void onFrameItemClick(FormZorvik::FrameColour colour, bool checkedNow);
    void onMnuSmallClick();
    void onMnuHelpClick();
    void onMnuVersionClick();
    void onMnuEndClick();

    FormZorvik &m_main;
    QMenu *m_MnuOption = nullptr;
    std::array<QAction *, FormZorvik::frameColourCount> m_frameItems{};
};
