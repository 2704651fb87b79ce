#include "platform/CloseRequests.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

// The user's closes (Alt+F4, the system menu, a window list) arrive as WM_SYSCOMMAND with
// SC_CLOSE, which the default window procedure turns into WM_CLOSE. A bare WM_CLOSE, as
// taskkill without /F sends it, comes from another program.
class CloseRequests::Watcher final : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType == "windows_generic_MSG") {
            const MSG *msg = static_cast<const MSG *>(message);
            if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE)
                m_lastAskedOf = msg->hwnd;
        }
        return false;
    }

    HWND takeAskedOf()
    {
        const HWND asked = m_lastAskedOf;
        m_lastAskedOf = nullptr;
        return asked;
    }

private:
    HWND m_lastAskedOf = nullptr;
};

CloseRequests::CloseRequests()
    : m_watcher(std::make_unique<Watcher>())
{
    QCoreApplication::instance()->installNativeEventFilter(m_watcher.get());
}

CloseRequests::~CloseRequests()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_watcher.get());
}

bool CloseRequests::askedByUser(const QWidget &window, const QCloseEvent &event)
{
    const HWND asked = m_watcher->takeAskedOf();
    // internalWinId() asks for no native window where there is none yet.
    return event.spontaneous() && asked && asked == reinterpret_cast<HWND>(window.internalWinId());
}
