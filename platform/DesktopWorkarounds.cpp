#include "platform/DesktopWorkarounds.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <iterator>

namespace {

const char *const environmentVariable = "VIRELTA_WITHOUT_WORKAROUNDS";

// Every workaround's name, for telling a misspelt one in the variable.
const char *const known[] = {
    DesktopWorkarounds::fluxboxFocusesNewWindows,
    DesktopWorkarounds::awesomeFocusesNewClients,
    DesktopWorkarounds::swayFocusesNewXWindows,
    DesktopWorkarounds::userTimeOnTheWindow,
    DesktopWorkarounds::attentionMarkAtStart,
    DesktopWorkarounds::westonCrashesOnTransientsOfUtilities,
    DesktopWorkarounds::activeWithoutKeyboard,
    DesktopWorkarounds::openedWindowLeftUnfocused,
    DesktopWorkarounds::placeForcedAtMap,
    DesktopWorkarounds::placeChangedAtMap,
    DesktopWorkarounds::frameFromParent,
    DesktopWorkarounds::onTopStateFixedAtMap,
    DesktopWorkarounds::focusedWithoutKeyboard,
    DesktopWorkarounds::onTopStateDroppedAtMap,
    DesktopWorkarounds::wineAutomationDeadlock,
    DesktopWorkarounds::fixedSizePerLook,
    DesktopWorkarounds::clippedToLook,
    DesktopWorkarounds::moveNotTaken,
    DesktopWorkarounds::focusedAtStart,
    DesktopWorkarounds::focusBouncesOffModalBox,
};

QList<QByteArray> readSwitchedOff()
{
    QList<QByteArray> names;
    for (const QByteArray &part : qgetenv(environmentVariable).split(',')) {
        const QByteArray name = part.trimmed();
        if (name.isEmpty())
            continue;
        if (std::none_of(std::begin(known), std::end(known), [&name](const char *k) { return name == k; }))
            qWarning("%s: no desktop workaround is called \"%s\"", environmentVariable, name.constData());
        names.append(name);
    }
    return names;
}

} // namespace

bool DesktopWorkarounds::enabled(const char *name)
{
    static const QList<QByteArray> switchedOff = readSwitchedOff();
    return !switchedOff.contains(QByteArray(name));
}
