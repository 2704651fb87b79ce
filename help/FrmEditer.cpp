#include "help/FrmEditer.h"

FrmEditer *FrmEditer::openHelp(FrmEditer *current, const Platform &, Settings &)
{
    // Placeholder until the help viewer lands: the item does nothing yet.
    return current;
}
