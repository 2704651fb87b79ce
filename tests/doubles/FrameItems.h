#pragma once

#include <QAction>
#include <QObject>
#include <QStringList>

// The frame colours' menu items in menu order, and the holders of their pictures from the top
// down (Black … Yellow, then Silver), spelled as the tests find them rather than read from the
// program's own table.
inline const char *const frameItems[] = {"MnuSilver", "MnuBlack", "MnuRed", "MnuGreen", "MnuBlue", "MnuYellow"};
inline const char *const frameHolders[] = {"Image8", "Image9", "Image10", "Image11", "Image12", "Image13"};

// The frame items of a menu holder that show a check mark, in menu order.
inline QStringList checkedFrameItems(const QObject *holder)
{
    QStringList checked;
    for (const char *name : frameItems) {
        const auto *item = holder->findChild<QAction *>(QLatin1String(name));
        if (item && item->isChecked())
            checked << QLatin1String(name);
    }
    return checked;
}
