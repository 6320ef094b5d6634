#include <cmath>
#include <string>

#include "user/dialog_manager.h"

namespace platform::user {

// The line height is the font's cell height at the screen's 96 dpi plus leading; the average
// character width follows the 6 : 13 proportion of the device's sans-serif faces.
SIZE dialogBaseUnits(const std::u16string&, int pointSize) {
    int size = pointSize > 0 ? pointSize : 8;
    LONG cy = static_cast<LONG>(std::lround(size * 96.0 / 72.0)) + 2;
    LONG cx = (cy * 6 + 6) / 13;
    return SIZE{cx, cy};
}

}  // namespace platform::user

LONG GetDialogBaseUnits() {
    SIZE units = platform::user::dialogBaseUnits(u"System", 8);
    return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}
