#pragma once

class QAction;
class QMenu;
class QString;

// Menu entries carry the names the windows' code and tests find them by, as the controls do.
namespace MenuItems {

QAction *addItem(QMenu *menu, const char *name, const QString &caption);
QAction *addBar(QMenu *menu, const char *name);
// The submenu and the entry that opens it share the name.
QMenu *addSubmenu(QMenu *menu, const char *name, const QString &caption);

} // namespace MenuItems
