#include "platform/Stacking.h"

#include "platform/X11Connection.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

// On X11 the stacking state is the window's _NET_WM_STATE, which the window manager owns once
// the window is mapped. Changing Qt::WindowStaysOnTopHint instead would destroy and recreate
// the native window (a new id, a flicker, and on some window managers a new place).
namespace {

constexpr xcb_atom_t noAtom = 0;
const char *const pendingOnTopName = "virelta-pending-on-top";
const char *const pendingTaskbarName = "virelta-pending-taskbar";

enum class NetWmAction : quint32 { remove = 0, add = 1 };

// Runs a step once, when the widget is next shown: after its X window exists and before the
// window system maps it. Replaced by a newer step of the same name.
class AtNextShow final : public QObject
{
public:
    AtNextShow(QWidget *window, const char *name, std::function<void()> step)
        : QObject(window)
        , m_step(std::move(step))
    {
        setObjectName(QString::fromLatin1(name));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_step) {
            const std::function<void()> step = std::move(m_step);
            m_step = nullptr;
            deleteLater();
            step();
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

void replaceStep(QWidget *window, const char *name, std::function<void()> step)
{
    delete window->findChild<AtNextShow *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    new AtNextShow(window, name, std::move(step));
}

// Before the first map the client owns the property and writes it itself; Qt keeps atoms it
// finds there when it maps the window.
void editUnmappedState(xcb_connection_t *c, xcb_window_t window, NetWmAction action,
                       const std::vector<xcb_atom_t> &atoms)
{
    X11Connection::editAtomList(c, window, X11Connection::atom(c, "_NET_WM_STATE"), atoms,
                                action == NetWmAction::add);
}

void sendStateMessage(xcb_connection_t *c, xcb_window_t window, NetWmAction action,
                      xcb_atom_t first, xcb_atom_t second)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Connection::atom(c, "_NET_WM_STATE");
    event.data.data32[0] = quint32(action);
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = 1; // the request comes from an ordinary application
    xcb_send_event(c, 0, X11Connection::root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

// Only for a widget that has its X window already: asking winId() of one that has none marks
// it native, and for a window with a parent (a dialog) that turns every control of the parent
// into an X window of its own for the rest of the run.
xcb_window_t existingWindow(QWidget *window)
{
    return window->testAttribute(Qt::WA_WState_Created) ? xcb_window_t(window->winId()) : 0;
}

// Whether the window system has been asked to map the window. A widget counts as visible from
// its show event on, a moment before its X window is mapped.
enum class Mapped { no, yes };

Mapped mappedNow(const QWidget *window)
{
    return window->isVisible() ? Mapped::yes : Mapped::no;
}

void changeState(QWidget *window, Mapped mapped, NetWmAction action, const char *first, const char *second)
{
    xcb_connection_t *c = X11Connection::get();
    const xcb_window_t id = c ? existingWindow(window) : 0;
    if (!id)
        return;
    const xcb_atom_t a = X11Connection::atom(c, first);
    const xcb_atom_t b = second ? X11Connection::atom(c, second) : noAtom;
    if (mapped == Mapped::yes) {
        sendStateMessage(c, id, action, a, b);
    } else {
        std::vector<xcb_atom_t> atoms{a};
        if (b != noAtom)
            atoms.push_back(b);
        editUnmappedState(c, id, action, atoms);
    }
    xcb_flush(c);
}

// weston's XWayland window manager (weston 10) crashes the compositor, and every program of the
// session with it, when a window is transient for a utility window: our question and about
// boxes for the gadget. There the gadget is an ordinary window instead; weston then also shows
// it where XWayland has it (a utility window stood 32 px off, so the menu covered the lamp). No
// other window manager sees a change.
const char *const crashesOnTransientsOfUtilities = "Weston WM";

void keepTransientsSafe(xcb_connection_t *c, QWidget *window)
{
    if (window->windowType() != Qt::Tool || X11Connection::windowManagerName(c) != crashesOnTransientsOfUtilities)
        return;
    const xcb_window_t id = existingWindow(window);
    if (!id)
        return;
    const xcb_atom_t normal = X11Connection::atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Connection::atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        1, &normal);
}

} // namespace

void SystemWindowStacking::setOnTop(QWidget *window, bool onTop)
{
    if (X11Connection::get()) {
        const auto apply = [window, onTop] {
            changeState(window, Mapped::yes, onTop ? NetWmAction::add : NetWmAction::remove,
                        "_NET_WM_STATE_ABOVE", nullptr);
        };
        if (window->isVisible()) {
            apply();
            return;
        }
        // Some window managers (IceWM) take an on-top state the window has when it is mapped as
        // fixed, and no later request takes it off again; asked for once the window is mapped,
        // the state stays the user's to change. The step runs from the event loop, after the
        // map request has gone out, so the window manager sees the window first.
        QPointer<QWidget> guarded(window);
        replaceStep(window, pendingOnTopName, [guarded, apply] {
            QTimer::singleShot(0, guarded, [guarded, apply] {
                if (guarded && guarded->isVisible())
                    apply();
            });
        });
        return;
    }
    // Elsewhere ask the platform window directly, which restacks it in place.
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void SystemWindowStacking::hideFromTaskbar(QWidget *window)
{
    // Qt::Tool makes a utility window but sets neither of these. Unlike the on-top state, they
    // belong on the window before it is mapped, which is when its X window first exists for a
    // window that was never shown.
    const auto apply = [window](Mapped mapped) {
        changeState(window, mapped, NetWmAction::add, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
    };
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return;
    if (window->testAttribute(Qt::WA_WState_Created)) {
        apply(mappedNow(window));
    } else {
        // The window's type, like these states, is read when it is mapped.
        replaceStep(window, pendingTaskbarName, [apply, c, window] {
            keepTransientsSafe(c, window);
            apply(Mapped::no);
        });
    }
}
