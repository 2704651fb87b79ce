#include "platform/Stacking.h"

#include "platform/DesktopWorkarounds.h"
#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

// On X11 the stacking state is the window's _NET_WM_STATE, which the window manager owns once
// the window is mapped. Changing Qt::WindowStaysOnTopHint instead would destroy and recreate
// the native window (a new id, a flicker, and on some window managers a new place).
namespace {

constexpr xcb_atom_t noAtom = 0;
const char *const pendingOnTopName = "virelta-pending-on-top";
const char *const pendingTaskbarName = "virelta-pending-taskbar";
// The on-top state last asked for, which a late look at the window manager's state must not undo.
const char *const wantedOnTopName = "virelta-wanted-on-top";
// How long a window manager gets to write a new window's state after the window appeared.
constexpr int stateSettleMs = 500;

enum class NetWmAction : quint32 { remove = 0, add = 1 };

// Runs a step once, at the first event on the watched object that `due` accepts; named, so a
// newer step of the same name can replace it.
class StepOnce final : public QObject
{
public:
    using Due = bool (*)(QObject *watched, const QEvent *event);

    StepOnce(QObject *watched, Due due, std::function<void()> step, const char *name = "")
        : QObject(watched)
        , m_due(due)
        , m_step(std::move(step))
    {
        setObjectName(QString::fromLatin1(name));
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_step && m_due(watched, event)) {
            const std::function<void()> step = std::move(m_step);
            m_step = nullptr;
            deleteLater();
            step();
        }
        return false;
    }

private:
    Due m_due;
    std::function<void()> m_step;
};

// The widget is being shown: its X window exists and the window system has not mapped it yet.
bool beingShown(QObject *, const QEvent *event)
{
    return event->type() == QEvent::Show;
}

// The window is exposed: mapped, so the window manager has taken it in.
bool exposed(QObject *watched, const QEvent *event)
{
    return event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed();
}

void replaceStep(QWidget *window, const char *name, std::function<void()> step)
{
    delete window->findChild<StepOnce *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    new StepOnce(window, beingShown, std::move(step), name);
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
    constexpr quint32 fromApplication = 1; // the request comes from an ordinary application
    X11Connection::sendToWindowManager(c, window, X11Connection::atom(c, "_NET_WM_STATE"),
                                       {quint32(action), first, second, fromApplication, 0});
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

bool holdsOnTopStateFromMap(xcb_connection_t *c)
{
    return DesktopWorkarounds::applies(DesktopWorkarounds::onTopStateFixedAtMap, X11Connection::desktop(c));
}

bool offersOnTopState(xcb_connection_t *c)
{
    const std::vector<xcb_atom_t> supported =
        X11Connection::atomList(c, X11Connection::root(c), X11Connection::atom(c, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), X11Connection::atom(c, "_NET_WM_STATE_ABOVE"))
        != supported.end();
}

// Where the window manager did not take the on-top state the window was mapped with as it should.
void keepOnTopOnceMapped(QWidget *window)
{
    xcb_connection_t *c = X11Connection::get();
    const xcb_window_t id = existingWindow(window);
    if (!c || !id)
        return;
    // Window Maker drops the state a window is mapped with from _NET_WM_STATE and keeps the
    // window in the normal level; asked for once the window is mapped, it keeps it above. Seen
    // on the property the window manager has written.
    // desktop-workaround: on-top-state-dropped-at-map
    // Only where the window manager offers the state at all: weston and sway do not, and
    // weston 10 takes the request ill.
    if (!DesktopWorkarounds::appliesWhereSeen(DesktopWorkarounds::onTopStateDroppedAtMap) || !offersOnTopState(c))
        return;
    // The user may have put the pin out since the window appeared.
    if (!window->property(wantedOnTopName).toBool())
        return;
    const std::vector<xcb_atom_t> states = X11Connection::atomList(c, id, X11Connection::atom(c, "_NET_WM_STATE"));
    if (std::find(states.begin(), states.end(), X11Connection::atom(c, "_NET_WM_STATE_ABOVE")) == states.end())
        changeState(window, Mapped::yes, NetWmAction::add, "_NET_WM_STATE_ABOVE", nullptr);
}

} // namespace

void SystemWindowStacking::setOnTop(QWidget *window, bool onTop)
{
    if (X11Connection::get()) {
        window->setProperty(wantedOnTopName, onTop);
        const auto apply = [window, onTop] {
            changeState(window, Mapped::yes, onTop ? NetWmAction::add : NetWmAction::remove,
                        "_NET_WM_STATE_ABOVE", nullptr);
        };
        if (window->isVisible()) {
            apply();
            return;
        }
        // The state belongs on the window before it is mapped, which is when its X window
        // first exists for a window that was never shown.
        xcb_connection_t *c = X11Connection::get();
        if (!holdsOnTopStateFromMap(c)) {
            replaceStep(window, pendingOnTopName, [window, onTop] {
                changeState(window, Mapped::no, onTop ? NetWmAction::add : NetWmAction::remove,
                            "_NET_WM_STATE_ABOVE", nullptr);
                // Seen once the window is exposed and again a moment later, as a window manager
                // may write the property only after the window appeared.
                if (onTop && window->windowHandle())
                    new StepOnce(window->windowHandle(), exposed, [window] {
                        keepOnTopOnceMapped(window);
                        QTimer::singleShot(stateSettleMs, window, [window] { keepOnTopOnceMapped(window); });
                    });
            });
            return;
        }
        // IceWM takes an on-top state the window has when it is mapped as fixed, and no later
        // request takes it off again; asked for once the window is mapped, the state stays the
        // user's to change. The step runs from the event loop, after the map request has gone
        // out, so the window manager sees the window first.
        // desktop-workaround: on-top-state-fixed-at-map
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
    // Qt::Tool makes a utility window but sets neither of these. They belong on the window
    // before it is mapped, which is when its X window first exists for a window that was never
    // shown.
    const auto apply = [window](Mapped mapped) {
        changeState(window, mapped, NetWmAction::add, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
    };
    if (!X11Connection::get())
        return;
    if (window->testAttribute(Qt::WA_WState_Created)) {
        apply(mappedNow(window));
    } else {
        replaceStep(window, pendingTaskbarName, [apply] { apply(Mapped::no); });
    }
}
