// MessageBoxW, phone style: the caption in the title bar, the text with its line breaks,
// wrapped to the box, a question mark for MB_ICONQUESTION, and the answers on the soft keys.
#include <string>
#include <vector>

#include "automation/window_tree.h"
#include "gdi/screen.h"
#include "kernel/utf.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "shell/soft_key_bar.h"
#include "user/modal_loop.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_manager.h"
#include "user/window_object.h"

namespace platform::shell {
namespace {

// The low four bits of the type hold the button set, so MB_YESNO | MB_ICONQUESTION (0x24) masks to
// 4 and counts as a question. Every other button set is shown with a single OK key.
bool yesNo(UINT type) {
    return (type & 0xF) == MB_YESNO;
}

// What Back, closing the box and closing the program answer: No to a question.
int safeAnswer(UINT type) {
    return yesNo(type) ? IDNO : IDOK;
}

// Measures with the font selected in dc, so it must be the same dc that draws the text.
int widthOf(HDC dc, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Splits at line feeds first, then breaks each piece at the last space whose prefix still fits.
// Empty text gives one empty line.
std::vector<std::u16string> wrappedLines(HDC dc, const std::u16string& text, int width) {
    std::vector<std::u16string> out;
    size_t start = 0;
    // The test is <= so that text ending in a line feed yields a last empty line: "a\n" gives "a"
    // and "". The final piece sets start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string line = text.substr(start, end - start);
        // Text with CR LF breaks leaves the CR at the end of the piece, where it would be measured
        // and drawn.
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        start = end + 1;
        while (widthOf(dc, line) > width) {
            size_t cut = line.size();
            // Walks back one space at a time until the part before it fits. With room for ten
            // equal characters, "Delete this file?" tries the space at 11, finds it too far, takes
            // the one at 6, and gives "Delete" and "this file?". The cut > 0 test keeps cut - 1
            // from wrapping round.
            do {
                cut = line.rfind(u' ', cut - 1);
            } while (cut != std::u16string::npos && cut > 0 &&
                     widthOf(dc, line.substr(0, cut)) > width);
            // No usable space is left, so the rest goes out whole and is cut by its rectangle when
            // drawn. Without this break the outer loop would never end.
            if (cut == std::u16string::npos || cut == 0) {
                break;
            }
            out.push_back(line.substr(0, cut));
            line = line.substr(cut + 1);
        }
        out.push_back(line);
    }
    return out;
}

// State of one open box. The handlers only record an answer; the loop in MessageBoxW notices it
// and destroys the window. WM_CLOSE is therefore kept from DefWindowProcW, which would destroy the
// window before its answer was read.
class Box : public user::WindowObject {
  public:
    Box(HWND window, DWORD) : window_(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                return onPaint();
            case WM_COMMAND:
                return onCommand(LOWORD(wParam));
            case WM_KEYDOWN:
                return onKeyDown(static_cast<UINT>(wParam));
            case WM_CLOSE:
                return onClose();
            default:
                return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

    std::u16string text;
    UINT type = 0;
    // Zero also means still open, which works because IDOK, IDYES and IDNO are all nonzero.
    int result = 0;  // the answer, once there is one

  private:
    // The box's own soft-key bar sends the chosen key's command here, so the command id is already
    // the return value.
    LRESULT onCommand(WORD answer) {
        result = answer;
        return 0;
    }

    LRESULT onKeyDown(UINT key) {
        if (key == VK_TBACK) {
            result = safeAnswer(type);
        }
        return 0;
    }

    LRESULT onClose() {
        result = safeAnswer(type);
        return 0;
    }

    LRESULT onPaint() {
        PAINTSTRUCT ps;
        RECT client;
        HDC dc = user::beginFilledPaint(window_, ps, client, GetSysColor(COLOR_WINDOW));
        int left = 6;
        if ((type & 0xF0) == MB_ICONQUESTION) {
            RECT icon{6, 8, 30, 32};
            SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &icon, nullptr, 0, nullptr);
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, u"?", 1, &icon, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            // The icon ends at x = 30, and the text starts 6 pixels after it.
            left = 36;
        }
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(dc, TRANSPARENT);
        // One line per line break, an empty line keeping its place; a line wider than the box
        // wraps at its spaces (a word wider than the box is cut).
        int y = 10;
        // Must equal the width of the rectangle used below, or lines measured as fitting would be
        // cut.
        int width = client.right - 4 - left;
        for (const std::u16string& line : wrappedLines(dc, text, width)) {
            RECT r{left, y, client.right - 4, y + 16};
            // DT_NOPREFIX draws an ampersand as it is, which matches how the line was measured.
            DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &r,
                      DT_SINGLELINE | DT_NOPREFIX);
            y += 16;
        }
        EndPaint(window_, &ps);
        return 0;
    }

    HWND window_;
};

using Boxes = user::WindowObjects<Box>;

void describe(HWND window, const automation::DescribeOptions&,
              automation::WindowDescription& description) {
    if (const Box* box = Boxes::of(window)) {
        description.message = toUtf8(box->text);
    }
}

}  // namespace
}  // namespace platform::shell

using namespace platform::shell;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // The class and its describer are registered by the first call and found by later ones.
    if (!platform::user::findClass(u"MessageBox")) {
        platform::user::WindowClass c;
        c.name = u"MessageBox";
        c.procedure = Boxes::procedure;
        platform::user::registerSystemClass(c);
        platform::automation::registerDescriber(u"MessageBox", describe);
    }
    // The owner may be a child control; the top-level window around it is the one to own the box
    // and be disabled.
    HWND ownerTop = owner ? platform::user::windows().topLevelOf(owner) : nullptr;
    int top = platform::gdi::kTitleBarHeight;
    int height = platform::gdi::kScreenHeight - kSoftKeyBarHeight - top;
    HWND window =
        CreateWindowExW(0, u"MessageBox", caption ? caption : u"", WS_POPUP, 0, top,
                        platform::gdi::kScreenWidth, height, ownerTop, nullptr, nullptr, nullptr);
    // Held: the box is destroyed with its owner should that end while it is open.
    std::shared_ptr<Box> box = Boxes::held(window);
    if (!box) {
        return 0;
    }
    // Text and type are set before the window is shown, since painting and the Back answer read
    // them.
    box->text = text ? text : u"";
    box->type = type;
    std::vector<SoftKey> keys = yesNo(type) ? std::vector<SoftKey>{{IDYES, u"Yes"}, {IDNO, u"No"}}
                                            : std::vector<SoftKey>{{IDOK, u"OK"}};
    createSoftKeyBar(window, std::move(keys), nullptr);
    // Only an owner that was enabled is disabled here and enabled again later. One already
    // disabled, by an outer box for example, stays as it was.
    bool disabledOwner = ownerTop && IsWindowEnabled(ownerTop);
    if (disabledOwner) {
        EnableWindow(ownerTop, FALSE);
    }
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    // Modal, and timers keep firing for the windows behind it.
    auto end = platform::user::runModalLoop([&] { return !IsWindow(window) || box->result != 0; });
    // If the box went away with its owner there is no answer, and the call returns 0 unless the
    // loop reports Closed.
    int result = IsWindow(window) ? box->result : 0;
    if (end == platform::user::LoopEnd::Closed) {
        result = safeAnswer(type);
    }
    // The owner is enabled before the box is destroyed, because a disabled window could not take
    // the activation back.
    if (disabledOwner && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
    }
    DestroyWindow(window);
    return result;
}
