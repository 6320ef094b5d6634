// The window objects behind HWNDs, kept by the window manager of this process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::gdi {
class DrawnItemSink;
}

namespace platform::user {

struct WindowClass;
class WindowObject;

struct DialogState {
    DLGPROC procedure = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR user = 0;
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;  // the template's DS_SETFONT font, the dialog's own
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;       // children only
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // in creation order, which is also the tab order
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::u16string text;
    RECT rect{};  // relative to the parent's client area; screen coordinates for top-level
    LONG_PTR userData = 0;
    std::vector<BYTE> extraBytes;
    std::unique_ptr<DialogState> dialog;
    std::shared_ptr<WindowObject> object;  // the typed state of a built-in class's window
    bool minimized = false;
    bool hiddenWithOwner = false;  // an owned pop-up hidden while its owner is minimised
    bool redraw = true;
    bool invalid = false;
    bool eraseBackground = false;
    bool frameInvalid = false;  // a child with WS_BORDER: its frame is to be drawn again
    RECT invalidRect{};
    unsigned invalidations = 0;  // counts InvalidateRect calls, to tell a paint that settled
    HWND lastFocus = nullptr;    // top-level windows: the focus to give back on activation
    bool destroying = false;
    // What is drawn through its contexts goes here too (owner-drawn lists keep their rows').
    std::weak_ptr<gdi::DrawnItemSink> drawnItems;
};

}  // namespace platform::user
