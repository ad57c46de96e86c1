// The font a DC draws with.
#pragma once

#include "platform/gdi/font_face.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

// The selected font realised; the system font when it cannot be, and the blank
// stand-in when nothing can.
FontInstance& DcFont(const DcState& state);

}  // namespace platform::gdi
