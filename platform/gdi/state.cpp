// Device-context state: colours, background mode and selected objects.
#include "gdi/device_context.h"
#include "gdi/objects.h"
#include "gdi/recorder.h"
#include "platform/kernel.h"

using namespace platform::gdi;

namespace {

// Call this after changing the context: the recorder copies the state as it then stands, so the
// entry shows the new value in effect.
void note(const DeviceContext& c, const char* function, COLORREF value) {
    if (recorder().recording()) {
        DrawCall call;
        call.function = function;
        call.value = value;
        recorder().add(c, std::move(call));
    }
}

// Sets one of the context's colours; the previous one, or CLR_INVALID without a context.
COLORREF setColour(HDC dc, COLORREF DeviceContext::*member, const char* function, COLORREF color) {
    DeviceContext* c = requireContext(dc);
    if (!c) {
        return CLR_INVALID;
    }
    // The member pointer lets one body serve both colours, and the old value is read before it is
    // overwritten so the caller can restore it.
    COLORREF previous = c->*member;
    c->*member = color;
    note(*c, function, color);
    return previous;
}

}  // namespace

COLORREF SetBkColor(HDC dc, COLORREF color) {
    return setColour(dc, &DeviceContext::backgroundColor, "SetBkColor", color);
}

COLORREF GetBkColor(HDC dc) {
    DeviceContext* c = requireContext(dc);
    return c ? c->backgroundColor : CLR_INVALID;
}

// Zero reports failure, as it is neither of the two modes. An unknown mode leaves the context
// unchanged and is not recorded.
int SetBkMode(HDC dc, int mode) {
    DeviceContext* c = requireContext(dc);
    if (!c || (mode != OPAQUE && mode != TRANSPARENT)) {
        return 0;
    }
    int previous = c->backgroundMode;
    c->backgroundMode = mode;
    note(*c, "SetBkMode", static_cast<COLORREF>(mode));
    return previous;
}

int GetBkMode(HDC dc) {
    DeviceContext* c = requireContext(dc);
    return c ? c->backgroundMode : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return setColour(dc, &DeviceContext::textColor, "SetTextColor", color);
}

COLORREF GetTextColor(HDC dc) {
    DeviceContext* c = requireContext(dc);
    return c ? c->textColor : CLR_INVALID;
}

// The object's kind decides which slot is replaced, and the previous handle of that same kind is
// returned so it can be selected back. The context stores just the handle and does not keep the
// object alive. An icon fits no slot and is refused like an unknown handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* c = requireContext(dc);
    if (!c) {
        return nullptr;
    }
    HGDIOBJ previous = nullptr;
    if (isKind(object, ObjectKind::Font)) {
        previous = c->font;
        c->font = object;
    } else if (isKind(object, ObjectKind::Brush)) {
        previous = c->brush;
        c->brush = object;
    } else if (isKind(object, ObjectKind::Pen)) {
        previous = c->pen;
        c->pen = object;
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The object is not passed on, so the value is 0. A newly selected font still shows in the
    // entry's font fields; a brush or pen does not.
    note(*c, "SelectObject", 0);
    return previous;
}
