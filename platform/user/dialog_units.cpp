#include <cmath>
#include <memory>
#include <string>

#include "gdi/font_engine.h"
#include "platform/wide_string.h"
#include "user/dialog_manager.h"

namespace platform::user {
namespace {

// The phone's screen is 176 × 220 pixels on 2.2 inches: 128 dots per inch. Its system face
// is a condensed one, taller for its width than the face that stands in for it here.
constexpr double kScreenDotsPerInch = 128.0;
constexpr double kCondensedDotsPerInch = 96.0;

LOGFONTW faceAtDpi(const std::u16string& face, int pointSize, double dpi) {
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(std::lround((pointSize > 0 ? pointSize : 8) * dpi / 72.0));
    font.lfWeight = FW_NORMAL;
    std::u16string name = face.empty() ? u"System" : face;
    if (name.size() > LF_FACESIZE - 1) {
        name.resize(static_cast<size_t>(WholeCharacterUnits(name.c_str(), LF_FACESIZE - 1)));
    }
    std::copy(name.begin(), name.end(), font.lfFaceName);
    return font;
}

std::shared_ptr<gdi::FontInstance> faceAt(const std::u16string& face, int pointSize, double dpi) {
    return gdi::fontInstanceFor(faceAtDpi(face, pointSize, dpi));
}

}  // namespace

// The face at the width the units across are measured with: a control laid out in dialog
// units then holds as many characters as it was laid out for on the phone.
LOGFONTW dialogFont(const std::u16string& face, int pointSize) {
    return faceAtDpi(face, pointSize, kCondensedDotsPerInch);
}

// Dialog units follow the template's font: a quarter of its average character width across,
// an eighth of its line height down, as the phone's condensed system face has them. (Measured
// on the stand-in face at one size, the program's templates, laid out for the phone, either
// do not fit across the screen or have their labels slide under the controls below them.)
SIZE dialogBaseUnits(const std::u16string& face, int pointSize) {
    auto across = faceAt(face, pointSize, kCondensedDotsPerInch);
    auto down = faceAt(face, pointSize, kScreenDotsPerInch);
    if (!across || !down) {
        return SIZE{6, 16};  // no font at all: the base units of the phone's 8-point face
    }
    return SIZE{across->averageWidth(), down->cellHeight()};
}

}  // namespace platform::user

LONG GetDialogBaseUnits() {
    SIZE units = platform::user::dialogBaseUnits(u"System", 8);
    return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}
