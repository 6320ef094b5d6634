/*
 * Collects draw calls in memory while recording is on. The caller fills in what is special to its
 * call, and add stamps the context's state on it at that moment, so later changes to the context
 * do not alter earlier entries.
 */
#include "gdi/recorder.h"

#include "gdi/objects.h"
#include "kernel/device_services.h"

namespace platform::gdi {

DrawRecorder& DrawRecorder::instance() {
    return device().get<DrawRecorder>();
}

// Starting drops the calls of the previous run, whereas stop keeps them for reading.
void DrawRecorder::start() {
    calls_.clear();
    recording_ = true;
}

void DrawRecorder::stop() {
    recording_ = false;
}

void DrawRecorder::add(const DeviceContext& dc, DrawCall call) {
    // The device's own chrome (contexts of no window) is not what programs draw.
    if (!recording_ || !dc.window) {
        return;
    }
    call.window = dc.window;
    call.textColor = dc.textColor;
    call.backgroundColor = dc.backgroundColor;
    call.backgroundMode = dc.backgroundMode;
    if (const Font* font = fontOf(dc.font)) {
        size_t length = 0;
        // A face name may fill the whole array without a terminator, so the length is bounded as
        // well.
        while (length < LF_FACESIZE && font->logical.lfFaceName[length]) {
            ++length;
        }
        call.fontFace.assign(font->logical.lfFaceName, length);
        call.fontHeight = font->logical.lfHeight;
        call.fontWeight = font->logical.lfWeight;
    }
    calls_.push_back(std::move(call));
}

}  // namespace platform::gdi
