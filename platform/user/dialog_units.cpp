#include <cmath>
#include <string>

#include "gdi/font_engine.h"
#include "user/dialog_manager.h"

namespace platform::user {

// Dialog units follow the template's font: a quarter of its average character width across,
// an eighth of its line height down. The font size is in points at the screen's 96 dpi.
SIZE dialogBaseUnits(const std::u16string& face, int pointSize) {
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(std::lround((pointSize > 0 ? pointSize : 8) * 96.0 / 72.0));
    font.lfWeight = FW_NORMAL;
    std::u16string name = face.empty() ? u"System" : face.substr(0, LF_FACESIZE - 1);
    std::copy(name.begin(), name.end(), font.lfFaceName);
    auto instance = gdi::fontInstanceFor(font);
    if (!instance) {
        return SIZE{6, 13};  // no font at all: the usual base units of an 8-point face
    }
    return SIZE{instance->averageWidth(), instance->cellHeight()};
}

}  // namespace platform::user

LONG GetDialogBaseUnits() {
    SIZE units = platform::user::dialogBaseUnits(u"System", 8);
    return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}
