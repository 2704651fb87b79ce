#pragma once

#include <QPixmap>

#include <memory>

// A picture is shared by reference: a control that shows a holder's picture holds the very
// same object, so the frame in use can be told by identity.
using Picture = std::shared_ptr<const QPixmap>;

namespace Pictures {

enum class Name { frameSilver, frameBlack, frameRed, frameGreen, frameBlue, frameYellow,
                  lampLit, lampUnlit, aboutPlate, icon16, icon32 };

// A new picture object on every call.
Picture load(Name name);

} // namespace Pictures
