/*
 * Builds the options menu tree and turns its clicks into signals. The plain commands forward their
 * action's triggered signal straight to a signal of this class, while the frame colour items go
 * through onFrameItemClick(), which undoes the toolkit's own toggle before reporting the colour.
 * The receiver then sets the marks through showFrameColour(), and firstCheckedFrameColour() reads
 * them back.
 */
#include "menu/FormZorvikSet.h"

#include "controls/FrameColourTable.h"
#include "controls/MenuItems.h"

#include <QAction>
#include <QMenu>

FormZorvikSet::FormZorvikSet()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("FormZorvikSet"));
    setWindowTitle(QStringLiteral("Form1"));
    createMenuTree();
}

void FormZorvikSet::createMenuTree()
{
    m_MnuOption = new QMenu(QStringLiteral("オプション"), this);
    m_MnuOption->setObjectName(QStringLiteral("MnuOption"));
    // The popup is a window of its own; a screen reader names it by its title.
    m_MnuOption->setWindowTitle(m_MnuOption->title());

    using MenuItems::addBar;
    using MenuItems::addItem;
    QMenu *color = MenuItems::addSubmenu(m_MnuOption, "MnuColor", QStringLiteral("カラー"));
    connect(addItem(color, "MnuFontColor", QStringLiteral("文字の色")), &QAction::triggered, this,
            &FormZorvikSet::textColourChosen);
    connect(addItem(color, "MnuBackColor", QStringLiteral("背景の色")), &QAction::triggered, this,
            &FormZorvikSet::panelColourChosen);

    QMenu *frame = MenuItems::addSubmenu(color, "MnuFreamColor", QStringLiteral("フレームの色"));
    // Item i must stand for table row i, because both mark methods translate between colour and
    // item by this index. The table must also fill every slot of m_frameItems, or they would
    // dereference a null pointer.
    for (std::size_t i = 0; i < FrameColourTable::rows.size(); ++i) {
        const FrameColourTable::Row &row = FrameColourTable::rows[i];
        QAction *item = addItem(frame, row.itemName, QString::fromLatin1(row.caption));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item, colour = row.colour](bool checkedNow) {
            onFrameItemClick(item, colour, checkedNow);
        });
        m_frameItems[i] = item;
    }

    addBar(m_MnuOption, "Bar1");
    connect(addItem(m_MnuOption, "MnuSmall", QStringLiteral("表示サイズ変更")), &QAction::triggered,
            this, &FormZorvikSet::displaySizeChosen);
    addBar(m_MnuOption, "Bar6");
    connect(addItem(m_MnuOption, "MnuHelp", QStringLiteral("ヘルプ")), &QAction::triggered, this,
            &FormZorvikSet::helpChosen);
    addBar(m_MnuOption, "Bar3");
    connect(addItem(m_MnuOption, "MnuVersion", QStringLiteral("バージョン")), &QAction::triggered,
            this, &FormZorvikSet::versionChosen);
    addBar(m_MnuOption, "Bar4");
    connect(addItem(m_MnuOption, "MnuEnd", QStringLiteral("終了")), &QAction::triggered, this,
            &FormZorvikSet::endChosen);
}

void FormZorvikSet::showFrameColour(std::optional<FrameColour> checked)
{
    // With no colour given, the test is false for each item and all marks clear. setChecked() does
    // not emit triggered, so this cannot re-enter onFrameItemClick().
    for (std::size_t i = 0; i < m_frameItems.size(); ++i)
        m_frameItems[i]->setChecked(checked && FrameColourTable::indexOf(*checked) == i);
}

std::optional<FrameColour> FormZorvikSet::firstCheckedFrameColour() const
{
    for (std::size_t i = 0; i < m_frameItems.size(); ++i) {
        if (m_frameItems[i]->isChecked())
            return FrameColourTable::rows[i].colour;
    }
    return std::nullopt;
}

void FormZorvikSet::onFrameItemClick(QAction *item, FrameColour colour, bool checkedNow)
{
    // A checkable item has already flipped its mark when it reports the click; the mark goes
    // back until the window, which keeps the colour, shows its answer.
    item->setChecked(!checkedNow);
    // Emitted last: a directly connected receiver may call showFrameColour() during the emit, and
    // restoring the mark afterwards would overwrite its answer.
    Q_EMIT frameColourChosen(colour);
}
