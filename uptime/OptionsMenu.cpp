#include "uptime/OptionsMenu.h"

#include "menu/FormZorvikSet.h"
#include "platform/WindowPlace.h"
#include "uptime/FocusReturn.h"

#include <QCursor>
#include <QMenu>

OptionsMenu::OptionsMenu(FocusReturn &focusReturn, std::function<void(FormZorvikSet &)> connectHolder)
    : m_focusReturn(focusReturn)
    , m_connectHolder(std::move(connectHolder))
{
}

OptionsMenu::~OptionsMenu()
{
    // The holder has no parent: it is a window of its own, as the menu's owner.
    delete m_FormZorvikSet;
}

FormZorvikSet &OptionsMenu::holder()
{
    if (!m_FormZorvikSet) {
        m_FormZorvikSet = new FormZorvikSet;
        QObject::connect(m_FormZorvikSet->MnuOption(), &QMenu::aboutToHide, &m_focusReturn,
                         &FocusReturn::fireAfterMenu);
        m_connectHolder(*m_FormZorvikSet);
    }
    return *m_FormZorvikSet;
}

void OptionsMenu::openAtPointer()
{
    popup(QCursor::pos());
}

void OptionsMenu::openOver(QWidget *control)
{
    // The platform may report one key as both a key and a context-menu request.
    if (holder().MnuOption()->isVisible())
        return;
    // The control's own place on the desktop, inside whatever frame the window manager drew
    // around the window.
    popup(WindowPlace::toDesktop(control, control->rect().center()));
}

void OptionsMenu::closeHolder()
{
    if (m_FormZorvikSet) {
        m_FormZorvikSet->close();
        delete m_FormZorvikSet;
    }
}

void OptionsMenu::popup(QPoint at)
{
    m_focusReturn.arm();
    holder().MnuOption()->popup(at);
}
