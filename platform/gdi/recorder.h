// The draw-call recorder: while it records, every GDI call made through any device context
// is written down with the context's state, so tests can check what a screen draws.
#pragma once

#include <string>
#include <vector>

#include "gdi/device_context.h"

namespace platform::gdi {

struct DrawCall {
    std::string function;  // "ExtTextOutW", "DrawTextW", "Polyline", "SetBkColor", ...
    HWND window = nullptr;
    RECT rect{};  // in the context's coordinates: client, or the whole window's (GetWindowDC)
    std::vector<POINT> points;  // Polyline; the position of ExtTextOutW and DrawIconEx
    std::u16string text;
    UINT flags = 0;  // options or format
    HICON icon = nullptr;
    COLORREF value = 0;  // the argument of a colour or mode setter
    // The context's state when the call was made.
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    int backgroundMode = 0;
    std::u16string fontFace;
    int fontHeight = 0;
    int fontWeight = 0;
};

class DrawRecorder {
  public:
    static DrawRecorder& instance();
    void start();
    void stop();
    bool recording() const { return recording_; }
    const std::vector<DrawCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    void add(const DeviceContext& dc, DrawCall call);

  private:
    bool recording_ = false;
    std::vector<DrawCall> calls_;
};

inline DrawRecorder& recorder() {
    return DrawRecorder::instance();
}

}  // namespace platform::gdi
