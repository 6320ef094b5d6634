// The main screen's drawing: its four fonts, the header panel with the clock, and the
// owner-drawn rows of the schedule table.
#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "screens/list/schedule_list_dialog.h"
#include "ui/owner_draw.h"

namespace {

constexpr WCHAR kStampTemplate[] = u"MM/DD/YYYY hh:mm";

HFONT createFont(LONG height, LONG weight) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
    lstrcpynW(font.lfFaceName, u"MS Sans Serif", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

void drawLine(HDC dc, LONG left, LONG right, LONG y) {
    POINT points[2] = {{left, y}, {right, y}};
    Polyline(dc, points, 2);
}

void drawText(HDC dc, LPCWSTR text, RECT rect) {
    DrawTextW(dc, text, -1, &rect, DT_SINGLELINE);
}

// One row: its status icon, the recipient's name, the message and the due date and time (with
// the repeat mark when the row repeats), ending in a separator line. The list's redraw is off
// while the row is drawn.
class ScheduleRowPainter final : public RowPainter {
  public:
    explicit ScheduleRowPainter(const ScheduleListDialog& screen) : screen_(screen) {}

    void beginRow(const DRAWITEMSTRUCT& item) override {
        SendMessageW(item.hwndItem, WM_SETREDRAW, FALSE, 0);
        SelectObject(item.hDC, screen_.rowNameFont);
        int row = static_cast<int>(item.itemID);
        if (row < screen_.table.count()) {
            record_ = screen_.table.record(row);
        }
        lstrcpynW(date_, kStampTemplate, 17);
        ScheduleListDialog::formatDueStamp(date_, record_.dueStamp);
        std::int32_t code = record_.status;
        // A record marked as being sent (its send cut short) may or may not have gone out:
        // it shows as failed, for the user to send again by an edit.
        if (code == kStatusSent) {
            icon_ = screen_.iconSent;
        } else if (code == kStatusFailed || code == kStatusSending) {
            icon_ = screen_.iconFailed;
        } else if (code == kStatusWaiting) {
            icon_ = screen_.iconWaiting;
        } else if (code == kStatusDelivered) {
            icon_ = screen_.iconDelivered;
        } else if (code == kStatusNotDelivered) {
            icon_ = screen_.iconNotDelivered;
        } else if (code == kStatusPending && screen_.dispatcher.missed(record_.dueStamp)) {
            icon_ = screen_.iconMissed;
        } else {
            icon_ = screen_.iconPending;
        }
        repeats_ = repeatRuleOf(record_) != RepeatRule::Never;
    }
    void drawRowContents(const DRAWITEMSTRUCT& item, COLORREF textColour) override {
        const RECT& r = item.rcItem;
        DrawIconEx(item.hDC, r.left + 2, r.top + 8, icon_, 0, 0, 0, nullptr, DI_NORMAL);
        SetTextColor(item.hDC, textColour);
        SelectObject(item.hDC, screen_.rowNameFont);
        drawText(item.hDC, record_.recipientName,
                 {r.left + 25, r.top - 1, r.left + 150, r.top + 14});
        SelectObject(item.hDC, screen_.rowTextFont);
        drawText(item.hDC, record_.messageText,
                 {r.left + 25, r.top + 12, r.left + 170, r.top + 24});
        drawText(item.hDC, date_, {r.left + 25, r.top + 23, r.left + 170, r.top + 34});
        if (repeats_) {
            // The mark stands a few pixels after the due time, its art level with the text.
            SIZE date{};
            GetTextExtentPoint32W(item.hDC, date_, lstrlenW(date_), &date);
            DrawIconEx(item.hDC, r.left + 25 + date.cx + 3, r.top + 22, screen_.iconRepeat, 0, 0, 0,
                       nullptr, DI_NORMAL);
        }
    }
    void endRow(const DRAWITEMSTRUCT& item) override {
        drawLine(item.hDC, item.rcItem.left, item.rcItem.right, item.rcItem.top + 35);
        SendMessageW(item.hwndItem, WM_SETREDRAW, TRUE, 0);
    }

  private:
    const ScheduleListDialog& screen_;
    ScheduleRecord record_{};
    WCHAR date_[17] = {};
    HICON icon_ = nullptr;
    bool repeats_ = false;
};

}  // namespace

void ScheduleListDialog::createFonts() {
    rowNameFont = createFont(14, FW_SEMIBOLD);
    rowTextFont = createFont(12, FW_THIN);
    headerTitleFont = createFont(17, FW_SEMIBOLD);
    headerClockFont = createFont(15, FW_THIN);
}

void ScheduleListDialog::drawHeaderPanel() {
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    const LONG left = client.left, top = client.top;
    drawLine(dc, left, client.right, 35);

    SYSTEMTIME now;
    GetLocalTime(&now);
    WCHAR clockText[40];
    wnsprintfW(clockText, 40, u"%02d/%02d/%04d   %02d:%02d", now.wMonth, now.wDay, now.wYear,
               now.wHour, now.wMinute);

    RECT panel = client;
    panel.bottom = 35;
    SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &panel, nullptr, 0, nullptr);
    SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
    SelectObject(dc, headerTitleFont);
    drawText(dc, u"Current Date and Time", {left + 12, top + 1, left + 170, top + 17});
    SelectObject(dc, headerClockFont);
    drawText(dc, clockText, {left + 25, top + 18, left + 150, top + 34});
    ReleaseDC(window, dc);
}

// Drawn through the window's context, not a paint cycle; the platform settles the pending
// paint request when the handler returns.
LRESULT ScheduleListDialog::onPaint() {
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    drawHeaderPanel();
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    return 1;
}

LRESULT ScheduleListDialog::drawScheduleRow(const DRAWITEMSTRUCT& item) {
    ScheduleRowPainter painter(*this);
    return drawOwnerDrawnRow(item, painter);
}

LPWSTR ScheduleListDialog::formatDueStamp(LPWSTR text, LPCWSTR dueStamp) {
    if (lstrlenW(dueStamp) < 12) {
        return nullptr;
    }
    if (lstrcmpW(text, kStampTemplate) != 0) {
        return text;
    }
    const WCHAR* s = dueStamp;
    const WCHAR display[17] = {s[4], s[5], u'/', s[6], s[7], u'/',  s[0],  s[1], s[2],
                               s[3], u' ', s[8], s[9], u':', s[10], s[11], 0};
    lstrcpynW(text, display, 17);
    return text;
}
