#include "platform/DesktopWorkarounds.h"

#include <QtGlobal>

#include <algorithm>

namespace {

using DesktopWorkarounds::Selector;
using DesktopWorkarounds::Workaround;

const char *const environmentVariable = "VIRELTA_WITHOUT_WORKAROUNDS";

// The one place that names window managers: the names they give on _NET_SUPPORTING_WM_CHECK,
// where nothing the program can observe tells. The rows selected by observation alone apply on
// every desktop, and their sites decide by what they see; a general rule that keeps a switch
// for the matrix is such a row too.
const QList<Workaround> workarounds = {
    {DesktopWorkarounds::fluxboxFocusesNewWindows, Selector::windowManagerName, {"Fluxbox", nullptr}},
    {DesktopWorkarounds::awesomeFocusesNewClients, Selector::windowManagerName, {"awesome", nullptr}},
    // "wlroots wm" is the window manager for XWayland that wlroots itself provides, so this
    // selects every compositor built on wlroots (sway, and the others that use it), not sway
    // alone: they share the focus rule it answers.
    {DesktopWorkarounds::swayFocusesNewXWindows, Selector::windowManagerName, {"wlroots wm", nullptr}},
    // IceWM's name is followed by its version ("IceWM 3.3.1 (Linux/x86_64)").
    {DesktopWorkarounds::userTimeOnTheWindow, Selector::windowManagerName, {"IceWM", nullptr}},
    // KWin gives the same name on X11 and for XWayland.
    {DesktopWorkarounds::attentionMarkAtStart, Selector::windowManagerName, {"KWin", "IceWM"}},
    {DesktopWorkarounds::focusedWithoutKeyboard, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::activeWithoutKeyboard, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::openedWindowLeftUnfocused, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::onTopStateFixedAtMap, Selector::windowManagerName, {"IceWM", nullptr}},
    {DesktopWorkarounds::onTopStateDroppedAtMap, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::placeForcedAtMap, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::westonCrashesOnTransientsOfUtilities, Selector::windowManagerName, {"Weston WM", nullptr}},
    {DesktopWorkarounds::wineAutomationDeadlock, Selector::wine, {nullptr, nullptr}},
    // General rules: what the program observes, on any window manager.
    {DesktopWorkarounds::frameFromParent, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::placeChangedAtMap, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::windowPlacedNotFrame, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::fixedSizePerLook, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::clippedToLook, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::moveNotTaken, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::focusedAtStart, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::focusBouncesOffModalBox, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::focusKeptOnOwnWindow, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::focusMovedUnderMenu, Selector::observation, {nullptr, nullptr}},
    {DesktopWorkarounds::focusBackWithNobody, Selector::observation, {nullptr, nullptr}},
};

} // namespace

const QList<Workaround> &DesktopWorkarounds::table()
{
    return workarounds;
}

const Workaround *DesktopWorkarounds::find(const QByteArray &name)
{
    const auto it = std::find_if(workarounds.begin(), workarounds.end(),
                                 [&name](const Workaround &w) { return name == w.name; });
    return it == workarounds.end() ? nullptr : &*it;
}

namespace {

// The window manager's name is this one, or this one followed by a space and more (IceWM adds
// its version): a name that merely begins with it ("IceWM-like") is another window manager's.
bool namedAs(const QByteArray &name, const char *wm)
{
    const QByteArray own(wm);
    return name == own || name.startsWith(own + ' ');
}

} // namespace

bool DesktopWorkarounds::selects(const Workaround &workaround, const Desktop &desktop)
{
    switch (workaround.by) {
    case Selector::windowManagerName:
        return std::any_of(std::begin(workaround.windowManagers), std::end(workaround.windowManagers),
                           [&desktop](const char *wm) { return wm && namedAs(desktop.windowManagerName, wm); });
    case Selector::windowMakerNoticeboard:
        return desktop.windowMakerNoticeboard;
    case Selector::wine:
        return desktop.wine;
    case Selector::observation:
        return true;
    }
    return false;
}

QList<QByteArray> DesktopWorkarounds::selectedOn(const Desktop &desktop)
{
    QList<QByteArray> names;
    for (const Workaround &w : workarounds) {
        if (selects(w, desktop))
            names.append(w.name);
    }
    return names;
}

QList<QByteArray> DesktopWorkarounds::switchedOffBy(const QByteArray &value, QList<QByteArray> *unknown)
{
    QList<QByteArray> names;
    for (const QByteArray &part : value.split(',')) {
        const QByteArray name = part.trimmed();
        if (name.isEmpty())
            continue;
        if (!find(name) && unknown)
            unknown->append(name);
        names.append(name);
    }
    return names;
}

namespace {

bool switchedOn(const char *name)
{
    static const QList<QByteArray> switchedOff = [] {
        QList<QByteArray> unknown;
        const QList<QByteArray> off = DesktopWorkarounds::switchedOffBy(qgetenv(environmentVariable), &unknown);
        for (const QByteArray &name : unknown)
            qWarning("%s: no desktop workaround is called \"%s\"", environmentVariable, name.constData());
        return off;
    }();
    return !switchedOff.contains(QByteArray(name));
}

} // namespace

bool DesktopWorkarounds::applies(const char *name, const Desktop &desktop)
{
    const Workaround *w = find(name);
    Q_ASSERT_X(w, "DesktopWorkarounds::applies", name);
    return w && selects(*w, desktop) && switchedOn(name);
}

bool DesktopWorkarounds::appliesWhereSeen(const char *name)
{
    // A row selected by a name must not be applied everywhere by a site that skips the name.
    const Workaround *w = find(name);
    Q_ASSERT_X(w && w->by == Selector::observation, "DesktopWorkarounds::appliesWhereSeen", name);
    return w && w->by == Selector::observation && switchedOn(name);
}
