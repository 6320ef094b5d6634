#include "controls/edit/edit_control.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/edit/multi_tap.h"
#include "gdi/font_engine.h"
#include "gdi/objects.h"
#include "kernel/utf.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_object.h"

namespace platform::controls {
namespace {

constexpr int kMargin = 2;

class Edit : public user::WindowObject {
  public:
    Edit(HWND window, DWORD style)
        : window_(window), multiline_(style & ES_MULTILINE), multiTap_(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    const MultiTap& keypadEntry() const { return multiTap_; }
    const std::u16string& modeNote() const { return modeNote_; }

  private:
    struct Line {
        size_t start;
        size_t length;  // without the line break
    };

    // One handler per message, its parameters cracked.
    LRESULT onCreate(const CREATESTRUCTW* create);
    LRESULT onSetText(LPCWSTR text);
    LRESULT onLimitText(size_t limit);
    LRESULT onSetSel(long long start, long long end);
    LRESULT onGetSel(DWORD* start, DWORD* end) const;
    LRESULT onReplaceSel(LPCWSTR text);
    LRESULT onScrollCaret();
    LRESULT onLineFromChar(LONG_PTR index) const;
    LRESULT onLineIndex(LONG_PTR line) const;
    LRESULT onLineLength(LONG_PTR index) const;
    LRESULT onChar(char16_t c);
    LRESULT onKeyDown(UINT key, LPARAM flags);
    LRESULT onKeypadText(UINT key);
    LRESULT onTimer(WPARAM timerId);
    LRESULT onGetDlgCode(const MSG* msg) const;
    LRESULT onFocusChange();
    LRESULT onPaint();

    size_t selectionStart() const { return std::min(anchor_, caret_); }
    size_t selectionEnd() const { return std::max(anchor_, caret_); }
    std::vector<Line> layout() const;
    size_t lineOf(size_t index) const;
    size_t roomFor(size_t from, size_t to) const;
    void replace(size_t from, size_t to, std::u16string_view with);
    bool takesUnit(char16_t c) const;
    size_t unitsBefore(size_t at) const;
    size_t unitsAfter(size_t at) const;
    void changed();
    void moveVertically(int step);
    int width(std::u16string_view text) const;
    int lineHeight() const;
    size_t linesShown() const;
    void keepCaretInView();
    void drawPendingLetter(HDC dc, const Line& line, int y) const;

    HWND window_;
    bool multiline_;
    std::u16string text_;
    size_t anchor_ = 0, caret_ = 0;  // the selection runs between them
    size_t limit_ = 30000;
    size_t topLine_ = 0;
    MultiTap multiTap_;
    size_t keypadCaret_ = 0;  // where the last keypad letter left the caret
    std::u16string modeNote_;
};

gdi::FontInstance* systemFontInstance() {
    const gdi::Font* f = gdi::fontOf(gdi::systemFont());
    return f ? f->instance.get() : nullptr;
}

int Edit::width(std::u16string_view text) const {
    gdi::FontInstance* font = systemFontInstance();
    return font ? gdi::measure(*font, text, nullptr) : static_cast<int>(text.size()) * 7;
}

int Edit::lineHeight() const {
    gdi::FontInstance* font = systemFontInstance();
    return font ? font->cellHeight() : 14;
}

// The whole lines that fit below the top margin; a line that would be cut is not shown.
size_t Edit::linesShown() const {
    RECT client;
    GetClientRect(window_, &client);
    return std::max<size_t>(
        1, static_cast<size_t>(std::max<LONG>(0, client.bottom - kMargin) / lineHeight()));
}

// Scrolls by whole lines so the caret's line shows, without empty lines below the text's end.
void Edit::keepCaretInView() {
    size_t count = layout().size(), shown = linesShown(), line = lineOf(caret_);
    size_t top = std::min(topLine_, count > shown ? count - shown : 0);
    topLine_ = line < top ? line : line >= top + shown ? line - shown + 1 : top;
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
                   width(std::u16string_view(text_).substr(at, fit + unitsAfter(fit) - at)) <=
                       room) {
                fit += unitsAfter(fit);
            }
            if (!multiline_ || fit >= paragraphEnd) {
                lines.push_back(Line{at, paragraphEnd - at});
                at = paragraphEnd;
                break;
            }
            size_t space = text_.rfind(u' ', fit);
            size_t cut = (space != std::u16string::npos && space > at)
                             ? space + 1
                             : std::max(fit, at + unitsAfter(at));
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
    keepCaretInView();
    InvalidateRect(window_, nullptr, TRUE);
}

// Replaces [from, to) with as much of `with` as the limit lets in; the caret ends after it.
size_t Edit::roomFor(size_t from, size_t to) const {
    size_t kept = text_.size() - (to - from);
    return limit_ > kept ? limit_ - kept : 0;
}

void Edit::replace(size_t from, size_t to, std::u16string_view with) {
    std::u16string inserted(with.substr(0, std::min(roomFor(from, to), with.size())));
    if (!inserted.empty() && inserted.size() < with.size() &&
        (inserted.back() == u'\r' || isHighSurrogate(inserted.back()))) {
        inserted.pop_back();  // never half a line break or half a character
    }
    text_.replace(from, to - from, inserted);
    anchor_ = caret_ = from + inserted.size();
    changed();
    SendMessageW(GetParent(window_), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window_)), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window_));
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
    while (column < to.length && width(std::u16string_view(text_).substr(
                                     to.start, column + unitsAfter(to.start + column))) <= x) {
        column += unitsAfter(to.start + column);
    }
    anchor_ = caret_ = to.start + column;
    keepCaretInView();
    InvalidateRect(window_, nullptr, TRUE);
}

// The caret shows only while the edit has the focus.
LRESULT Edit::onFocusChange() {
    multiTap_.commit();
    InvalidateRect(window_, nullptr, TRUE);
    return 0;
}

LRESULT Edit::onPaint() {
    PAINTSTRUCT ps;
    RECT client;
    HDC dc = user::beginFilledPaint(window_, ps, client, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    auto lines = layout();
    int height = lineHeight();
    size_t caretLine = lineOf(caret_);
    size_t end = std::min(lines.size(), topLine_ + linesShown());
    for (size_t i = topLine_; i < end; ++i) {
        int y = kMargin + static_cast<int>(i - topLine_) * height;
        RECT r{kMargin, y, client.right - kMargin, y + height};
        std::u16string line = text_.substr(lines[i].start, lines[i].length);
        DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
        drawPendingLetter(dc, lines[i], y);
        if (i == caretLine && GetFocus() == window_) {
            int x = kMargin + width(std::u16string_view(text_).substr(lines[i].start,
                                                                      caret_ - lines[i].start));
            POINT caret[2] = {{x, y}, {x, y + height}};
            Polyline(dc, caret, 2);
        }
    }
    EndPaint(window_, &ps);
    return 0;
}

// The letter a keypad press may still change stands just before the caret (on the line
// before it when the line wrapped there), drawn inverted so the user sees which one the next
// press replaces.
void Edit::drawPendingLetter(HDC dc, const Line& line, int y) const {
    size_t letter = caret_ - 1;
    if (!multiTap_.pending() || caret_ != keypadCaret_ || caret_ == 0 || letter < line.start ||
        letter >= line.start + line.length) {
        return;
    }
    std::u16string_view text(text_);
    int left = kMargin + width(text.substr(line.start, letter - line.start));
    int right = kMargin + width(text.substr(line.start, letter + 1 - line.start));
    RECT cell{left, y, right, y + lineHeight()};
    COLORREF textColor = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    COLORREF background = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    ExtTextOutW(dc, left, y, ETO_OPAQUE, &cell, &text_[letter], 1, nullptr);
    SetBkColor(dc, background);
    SetTextColor(dc, textColor);
}

LRESULT Edit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            return onCreate(reinterpret_cast<const CREATESTRUCTW*>(lParam));
        case WM_SETTEXT:
            return onSetText(reinterpret_cast<LPCWSTR>(lParam));
        case EM_LIMITTEXT:
            return onLimitText(wParam);
        case EM_SETSEL:
            return onSetSel(static_cast<LONG_PTR>(wParam), static_cast<long long>(lParam));
        case EM_GETSEL:
            return onGetSel(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
        case EM_REPLACESEL:
            return onReplaceSel(reinterpret_cast<LPCWSTR>(lParam));
        case EM_SCROLLCARET:
            return onScrollCaret();
        case EM_LINEFROMCHAR:
            return onLineFromChar(static_cast<LONG_PTR>(wParam));
        case EM_LINEINDEX:
            return onLineIndex(static_cast<LONG_PTR>(wParam));
        case EM_LINELENGTH:
            return onLineLength(static_cast<LONG_PTR>(wParam));
        case EM_SETMODENOTE:
            modeNote_ = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            return 0;
        case WM_CHAR:
            return onChar(static_cast<char16_t>(wParam));
        case WM_KEYDOWN:
            return onKeyDown(static_cast<UINT>(wParam), lParam);
        case WM_TIMER:
            return onTimer(wParam);
        case WM_GETDLGCODE:
            return onGetDlgCode(reinterpret_cast<const MSG*>(lParam));
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return onFocusChange();
        case WM_PAINT:
            return onPaint();
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT Edit::onCreate(const CREATESTRUCTW* create) {
    DefWindowProcW(window_, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(create));
    if (create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
        onSetText(create->lpszName);
    }
    return TRUE;
}

LRESULT Edit::onSetText(LPCWSTR text) {
    text_ = text ? text : u"";
    anchor_ = caret_ = 0;
    topLine_ = 0;
    changed();
    return TRUE;
}

// 0 lifts the limit to the largest the control takes.
LRESULT Edit::onLimitText(size_t limit) {
    limit_ = limit ? limit : 0x7FFFFFFE;
    return 0;
}

// A start below 0 drops the selection, keeping the caret; an end below 0 or past the text
// means the end of the text.
LRESULT Edit::onSetSel(long long start, long long end) {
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
    keepCaretInView();
    InvalidateRect(window_, nullptr, TRUE);
    return 0;
}

LRESULT Edit::onGetSel(DWORD* start, DWORD* end) const {
    size_t lo = selectionStart(), hi = selectionEnd();
    if (start)
        *start = static_cast<DWORD>(lo);
    if (end)
        *end = static_cast<DWORD>(hi);
    return MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi));
}

LRESULT Edit::onReplaceSel(LPCWSTR text) {
    replace(selectionStart(), selectionEnd(), text ? text : u"");
    return 0;
}

LRESULT Edit::onScrollCaret() {
    keepCaretInView();
    InvalidateRect(window_, nullptr, TRUE);
    return TRUE;
}

// -1 (any index below 0) stands for the caret in the three line queries.
LRESULT Edit::onLineFromChar(LONG_PTR index) const {
    return static_cast<LRESULT>(
        lineOf(index < 0 ? caret_ : std::min<size_t>(static_cast<size_t>(index), text_.size())));
}

LRESULT Edit::onLineIndex(LONG_PTR line) const {
    auto lines = layout();
    size_t wanted = line < 0 ? lineOf(caret_) : static_cast<size_t>(line);
    return wanted < lines.size() ? static_cast<LRESULT>(lines[wanted].start) : -1;
}

LRESULT Edit::onLineLength(LONG_PTR index) const {
    auto lines = layout();
    size_t at = index < 0 ? caret_ : std::min<size_t>(static_cast<size_t>(index), text_.size());
    return static_cast<LRESULT>(lines[lineOf(at)].length);
}

// Action breaks the line of a multi-line edit; control characters are not text.
LRESULT Edit::onChar(char16_t c) {
    multiTap_.commit();
    if (c == u'\r') {
        if (multiline_)
            replace(selectionStart(), selectionEnd(), u"\r\n");
    } else if (c >= 0x20 && takesUnit(c)) {
        replace(selectionStart(), selectionEnd(), std::u16string_view(&c, 1));
    }
    return 0;
}

// A character beyond the basic plane comes as two units, one message each: its first goes in
// only with room for both, and its second only right after a first, so no half of one is
// ever left in the text.
bool Edit::takesUnit(char16_t c) const {
    if (isHighSurrogate(c)) {
        return roomFor(selectionStart(), selectionEnd()) >= 2;
    }
    if (isLowSurrogate(c)) {
        size_t at = selectionStart();
        return at > 0 && isHighSurrogate(text_[at - 1]);
    }
    return true;
}

// Units of the character before and after `at`: a line break and a character of two units
// each count as one.
size_t Edit::unitsBefore(size_t at) const {
    if (at >= 2 && (text_.compare(at - 2, 2, u"\r\n") == 0 ||
                    (isHighSurrogate(text_[at - 2]) && isLowSurrogate(text_[at - 1])))) {
        return 2;
    }
    return at > 0 ? 1 : 0;
}

size_t Edit::unitsAfter(size_t at) const {
    if (at + 2 <= text_.size() && (text_.compare(at, 2, u"\r\n") == 0 ||
                                   (isHighSurrogate(text_[at]) && isLowSurrogate(text_[at + 1])))) {
        return 2;
    }
    return at < text_.size() ? 1 : 0;
}

// Back deletes the selection or the character before the caret (a line break as one);
// the arrows move the caret and drop the selection.
LRESULT Edit::onKeyDown(UINT key, LPARAM flags) {
    if (MultiTap::takes(key, flags)) {
        return onKeypadText(key);
    }
    multiTap_.commit();
    switch (key) {
        case VK_TBACK:
            if (anchor_ != caret_) {
                replace(selectionStart(), selectionEnd(), u"");
            } else if (caret_ > 0) {
                replace(caret_ - unitsBefore(caret_), caret_, u"");
            }
            return 0;
        case VK_LEFT:
            caret_ -= unitsBefore(caret_);
            anchor_ = caret_;
            keepCaretInView();
            InvalidateRect(window_, nullptr, TRUE);
            return 0;
        case VK_RIGHT:
            caret_ += unitsAfter(caret_);
            anchor_ = caret_;
            keepCaretInView();
            InvalidateRect(window_, nullptr, TRUE);
            return 0;
        case VK_UP:
        case VK_DOWN:
            moveVertically(key == VK_UP ? -1 : 1);
            return 0;
        default:
            return 0;
    }
}

// The keypad's digit keys type letters. A press runs on through the letters of the one
// before only where that one left the caret; one that inserts nothing (the limit is
// reached) leaves nothing to run on from.
LRESULT Edit::onKeypadText(UINT key) {
    if (anchor_ != caret_ || caret_ != keypadCaret_) {
        multiTap_.commit();
    }
    auto letter = multiTap_.press(key, std::u16string_view(text_).substr(0, caret_));
    if (letter) {
        size_t from = letter->replacesPrevious ? caret_ - 1 : selectionStart();
        replace(from, selectionEnd(), std::u16string_view(&letter->character, 1));
        keypadCaret_ = caret_;
        if (caret_ == from) {
            multiTap_.commit();
        }
    }
    return 0;
}

LRESULT Edit::onTimer(WPARAM timerId) {
    return multiTap_.onTimer(timerId) ? 0 : DefWindowProcW(window_, WM_TIMER, timerId, 0);
}

// Up in the first line and Down in the last are left to the dialog; Back stays here.
LRESULT Edit::onGetDlgCode(const MSG* msg) const {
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

}  // namespace

const MultiTap* keypadEntryOf(HWND window) {
    const Edit* edit = user::WindowObjects<Edit>::of(window);
    return edit ? &edit->keypadEntry() : nullptr;
}

std::u16string titleModeOf(HWND window) {
    const Edit* edit = user::WindowObjects<Edit>::of(window);
    if (!edit) {
        return u"";
    }
    std::u16string mode = edit->keypadEntry().indicator();
    return edit->modeNote().empty() ? mode : mode + u" " + edit->modeNote();
}

void registerEditClass() {
    user::WindowClass c;
    c.name = u"EDIT";
    c.procedure = user::WindowObjects<Edit>::procedure;
    c.keypadText = true;
    user::registerSystemClass(c);
}

}  // namespace platform::controls
