#include "about/FormZorvikVersion.h"

void FormZorvikVersion::showAbout(QWidget *, ColorRef::Value, ColorRef::Value, const Platform &)
{
    // Placeholder until the about box lands: the item does nothing yet.
}
