/*
 * Appends an entry, separator or submenu to a menu, which owns it, so the order of calls is the
 * order shown.
 */
#include "controls/MenuItems.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace MenuItems {

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction *addBar(QMenu *menu, const char *name)
{
    QAction *bar = menu->addSeparator();
    bar->setObjectName(QString::fromLatin1(name));
    return bar;
}

QMenu *addSubmenu(QMenu *menu, const char *name, const QString &caption)
{
    QMenu *submenu = menu->addMenu(caption);
    submenu->setObjectName(QString::fromLatin1(name));
    // The entry is a separate QObject; naming only the submenu would leave its action unnamed.
    submenu->menuAction()->setObjectName(submenu->objectName());
    return submenu;
}

} // namespace MenuItems
