#include "controls/edit/edit_control.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/control_windows.h"
#include "gdi/font_engine.h"
#include "gdi/objects.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "user/window_class.h"

namespace platform::controls {
namespace {

constexpr int kMargin = 2;

class Edit {
  public:
    Edit(HWND window, DWORD style) : window_(window), multiline_(style & ES_MULTILINE) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    struct Line {
        size_t start;
        size_t length;  // without the line break
    };

    std::vector<Line> layout() const;
    size_t lineOf(size_t index) const;
    void replace(size_t from, size_t to, std::u16string_view with);
    void changed();
    void moveVertically(int step);
    void paint();
    int width(std::u16string_view text) const;

    HWND window_;
    bool multiline_;
    std::u16string text_;
    size_t anchor_ = 0, caret_ = 0;  // the selection runs between them
    size_t limit_ = 30000;
    size_t topLine_ = 0;
};

gdi::FontInstance* systemFontInstance() {
    const gdi::Font* f = gdi::fontOf(gdi::systemFont());
    return f ? f->instance.get() : nullptr;
}

int Edit::width(std::u16string_view text) const {
    gdi::FontInstance* font = systemFontInstance();
    return font ? gdi::measure(*font, text, nullptr) : static_cast<int>(text.size()) * 7;
}

// Lines as shown: broken at line breaks and, when multi-line, wrapped at the last space
// that fits (a word longer than the line is broken where it must be).
std::vector<Edit::Line> Edit::layout() const {
    RECT client;
    GetClientRect(window_, &client);
    int room = std::max<int>(8, client.right - 2 * kMargin);
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t end = multiline_ ? text_.find(u"\r\n", start) : std::u16string::npos;
        size_t paragraphEnd = end == std::u16string::npos ? text_.size() : end;
        size_t at = start;
        do {
            size_t fit = at;
            while (multiline_ && fit < paragraphEnd &&
                   width(std::u16string_view(text_).substr(at, fit + 1 - at)) <= room) {
                ++fit;
            }
            if (!multiline_ || fit >= paragraphEnd) {
                lines.push_back(Line{at, paragraphEnd - at});
                at = paragraphEnd;
                break;
            }
            size_t space = text_.rfind(u' ', fit);
            size_t cut =
                (space != std::u16string::npos && space > at) ? space + 1 : std::max(fit, at + 1);
            lines.push_back(Line{at, cut - at});
            at = cut;
        } while (at < paragraphEnd);
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 2;
    }
    return lines;
}

size_t Edit::lineOf(size_t index) const {
    auto lines = layout();
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (index < lines[i + 1].start) {
            return i;
        }
    }
    return lines.size() - 1;
}

void Edit::changed() {
    DefWindowProcW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
    InvalidateRect(window_, nullptr, TRUE);
}

// Replaces [from, to) with as much of `with` as the limit lets in; the caret ends after it.
void Edit::replace(size_t from, size_t to, std::u16string_view with) {
    size_t room = limit_ > text_.size() - (to - from) ? limit_ - (text_.size() - (to - from)) : 0;
    std::u16string inserted(with.substr(0, std::min(room, with.size())));
    if (!inserted.empty() && inserted.back() == u'\r' && inserted.size() < with.size()) {
        inserted.pop_back();  // never half a line break
    }
    text_.replace(from, to - from, inserted);
    anchor_ = caret_ = from + inserted.size();
    changed();
}

void Edit::moveVertically(int step) {
    auto lines = layout();
    size_t line = lineOf(caret_);
    if ((step < 0 && line == 0) || (step > 0 && line + 1 >= lines.size())) {
        return;
    }
    int x = width(std::u16string_view(text_).substr(lines[line].start, caret_ - lines[line].start));
    const Line& to = lines[line + static_cast<size_t>(step)];
    size_t column = 0;
    while (column < to.length &&
           width(std::u16string_view(text_).substr(to.start, column + 1)) <= x) {
        ++column;
    }
    anchor_ = caret_ = to.start + column;
    InvalidateRect(window_, nullptr, TRUE);
}

void Edit::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client;
    GetClientRect(window_, &client);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    if (GetWindowLongW(window_, GWL_STYLE) & WS_BORDER) {
        POINT frame[5] = {{0, 0},
                          {client.right - 1, 0},
                          {client.right - 1, client.bottom - 1},
                          {0, client.bottom - 1},
                          {0, 0}};
        Polyline(dc, frame, 5);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    auto lines = layout();
    gdi::FontInstance* font = systemFontInstance();
    int lineHeight = font ? font->cellHeight() : 14;
    size_t caretLine = lineOf(caret_);
    for (size_t i = topLine_; i < lines.size(); ++i) {
        int y = kMargin + static_cast<int>(i - topLine_) * lineHeight;
        if (y >= client.bottom) {
            break;
        }
        RECT r{kMargin, y, client.right - kMargin, y + lineHeight};
        std::u16string line = text_.substr(lines[i].start, lines[i].length);
        DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
        if (i == caretLine && GetFocus() == window_) {
            int x = kMargin + width(std::u16string_view(text_).substr(lines[i].start,
                                                                      caret_ - lines[i].start));
            POINT caret[2] = {{x, y}, {x, y + lineHeight}};
            Polyline(dc, caret, 2);
        }
    }
    EndPaint(window_, &ps);
}

LRESULT Edit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    switch (message) {
        case WM_NCCREATE: {
            DefWindowProcW(window_, message, wParam, lParam);
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            if (create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
                handle(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(create->lpszName));
            }
            return TRUE;
        }
        case WM_SETTEXT:
            text_ = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            anchor_ = caret_ = 0;
            topLine_ = 0;
            changed();
            return TRUE;
        case EM_LIMITTEXT:
            limit_ = wParam ? wParam : 0x7FFFFFFE;
            return 0;
        case EM_SETSEL: {
            auto start = static_cast<long long>(static_cast<LONG_PTR>(wParam));
            auto end = static_cast<long long>(lParam);
            if (start < 0) {
                anchor_ = caret_;
                return 0;
            }
            auto clamp = [&](long long v) {
                return v < 0 || v > static_cast<long long>(text_.size()) ? text_.size()
                                                                         : static_cast<size_t>(v);
            };
            anchor_ = clamp(start);
            caret_ = clamp(end);
            InvalidateRect(window_, nullptr, TRUE);
            return 0;
        }
        case EM_GETSEL:
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(lo);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(hi);
            return MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi));
        case EM_REPLACESEL:
            replace(lo, hi, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
            return 0;
        case EM_SCROLLCARET: {
            RECT client;
            GetClientRect(window_, &client);
            gdi::FontInstance* font = systemFontInstance();
            size_t shown = std::max<size_t>(
                1, static_cast<size_t>(client.bottom / (font ? font->cellHeight() : 14)));
            size_t line = lineOf(caret_);
            topLine_ = line < topLine_            ? line
                       : line >= topLine_ + shown ? line - shown + 1
                                                  : topLine_;
            InvalidateRect(window_, nullptr, TRUE);
            return TRUE;
        }
        case EM_LINEFROMCHAR:
            return static_cast<LRESULT>(lineOf(static_cast<LONG_PTR>(wParam) < 0
                                                   ? caret_
                                                   : std::min<size_t>(wParam, text_.size())));
        case EM_LINEINDEX: {
            auto lines = layout();
            size_t line = static_cast<LONG_PTR>(wParam) < 0 ? lineOf(caret_) : wParam;
            return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
        }
        case EM_LINELENGTH: {
            auto lines = layout();
            size_t index =
                static_cast<LONG_PTR>(wParam) < 0 ? caret_ : std::min<size_t>(wParam, text_.size());
            return static_cast<LRESULT>(lines[lineOf(index)].length);
        }
        case WM_CHAR: {
            char16_t c = static_cast<char16_t>(wParam);
            if (c == u'\r') {
                if (multiline_)
                    replace(lo, hi, u"\r\n");
            } else if (c >= 0x20) {
                replace(lo, hi, std::u16string_view(&c, 1));
            }
            return 0;
        }
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_TBACK:
                    if (lo != hi) {
                        replace(lo, hi, u"");
                    } else if (caret_ > 0) {
                        size_t from = caret_ >= 2 && text_.compare(caret_ - 2, 2, u"\r\n") == 0
                                          ? caret_ - 2
                                          : caret_ - 1;
                        replace(from, caret_, u"");
                    }
                    return 0;
                case VK_LEFT:
                    if (caret_ > 0)
                        caret_ -= caret_ >= 2 && text_.compare(caret_ - 2, 2, u"\r\n") == 0 ? 2 : 1;
                    anchor_ = caret_;
                    InvalidateRect(window_, nullptr, TRUE);
                    return 0;
                case VK_RIGHT:
                    if (caret_ < text_.size())
                        caret_ += text_.compare(caret_, 2, u"\r\n") == 0 ? 2 : 1;
                    anchor_ = caret_;
                    InvalidateRect(window_, nullptr, TRUE);
                    return 0;
                case VK_UP:
                case VK_DOWN:
                    moveVertically(wParam == VK_UP ? -1 : 1);
                    return 0;
                default:
                    return 0;
            }
        case WM_GETDLGCODE: {
            // Up in the first line and Down in the last are left to the dialog.
            auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN) {
                size_t line = lineOf(caret_);
                bool last = line + 1 >= layout().size();
                if ((msg->wParam == VK_UP && line == 0) || (msg->wParam == VK_DOWN && last)) {
                    return DLGC_WANTCHARS | DLGC_HASSETSEL;
                }
                if (msg->wParam == VK_TBACK) {
                    return DLGC_WANTALLKEYS;
                }
            }
            return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window_, nullptr, TRUE);
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

}  // namespace

void registerEditClass() {
    user::WindowClass c;
    c.name = u"EDIT";
    c.procedure = ControlWindows<Edit>::procedure;
    user::registerSystemClass(c);
}

}  // namespace platform::controls
