// A child window with WS_BORDER: a one-pixel frame around a client area that is two pixels
// narrower and lower, and everything placed in client coordinates (children, drawing, the
// mapping to the screen) starting inside the frame. Top-level windows keep no frame.
#include <gtest/gtest.h>

#include "gdi/screen.h"
#include "platform/gdi.h"
#include "user_test.h"

namespace platform::testing {
namespace {

void expectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

class FrameTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        top = recorder().create(u"", WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, 0,
                                {0, 20, 176, 200});
        framed =
            recorder().create(u"", WS_CHILD | WS_VISIBLE | WS_BORDER, top, 1, {10, 30, 60, 70});
        inner = recorder().create(u"", WS_CHILD | WS_VISIBLE, framed, 2, {0, 0, 10, 10});
    }
    HWND top = nullptr, framed = nullptr, inner = nullptr;
};

TEST_F(FrameTest, TheClientAreaAndItsCoordinatesStartInsideTheFrame) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(framed, &r));
    expectRect(r, 10, 50, 60, 90);
    ASSERT_TRUE(GetClientRect(framed, &r));
    expectRect(r, 0, 0, 48, 38);
    // A child at (0, 0) of the framed window sits just inside its frame.
    ASSERT_TRUE(GetWindowRect(inner, &r));
    expectRect(r, 11, 51, 21, 61);

    POINT p{0, 0};
    ASSERT_TRUE(ClientToScreen(framed, &p));
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 51);
    ASSERT_TRUE(ScreenToClient(framed, &p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = POINT{10, 50};  // the frame's corner is outside the client area
    ASSERT_TRUE(ScreenToClient(framed, &p));
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);

    POINT points[2] = {{0, 0}, {5, 7}};
    int offset = MapWindowPoints(inner, top, points, 2);
    EXPECT_EQ(offset, MAKELONG(11, 31));
    EXPECT_EQ(points[0].x, 11);
    EXPECT_EQ(points[0].y, 31);
    EXPECT_EQ(points[1].x, 16);
    EXPECT_EQ(points[1].y, 38);
    POINT back{16, 38};
    EXPECT_EQ(MapWindowPoints(top, inner, &back, 1),
              MAKELONG(static_cast<WORD>(-11), static_cast<WORD>(-31)));
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 7);
    POINT onScreen{0, 0};
    MapWindowPoints(inner, nullptr, &onScreen, 1);
    EXPECT_EQ(onScreen.x, 11);
    EXPECT_EQ(onScreen.y, 51);
    EXPECT_EQ(MapWindowPoints(reinterpret_cast<HWND>(0x5554), top, points, 1), 0);
}

TEST_F(FrameTest, OnlyAChildWithABorderHasAFrame) {
    struct Case {
        DWORD style;
        HWND parent;
        LONG frame;
    };
    for (Case c :
         {Case{WS_CHILD | WS_VISIBLE | WS_BORDER, top, 1}, Case{WS_CHILD | WS_VISIBLE, top, 0},
          Case{WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, 0},
          Case{WS_POPUP | WS_VISIBLE | WS_CAPTION, nullptr, 0}}) {
        HWND w = recorder().create(u"", c.style, c.parent, 3, {20, 30, 60, 50});
        RECT client{}, outer{};
        GetClientRect(w, &client);
        GetWindowRect(w, &outer);
        expectRect(client, 0, 0, 40 - 2 * c.frame, 20 - 2 * c.frame);
        EXPECT_EQ(outer.right - outer.left, 40) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin.x, outer.left + c.frame) << std::hex << c.style;
        EXPECT_EQ(origin.y, outer.top + c.frame) << std::hex << c.style;
        DestroyWindow(w);
    }
}

TEST_F(FrameTest, MovingAndSizingReportTheClientArea) {
    recorder().clear();
    MoveWindow(framed, 12, 34, 80, 60, TRUE);
    auto told = recorder().of(framed);
    std::erase_if(told,
                  [](const Received& r) { return r.message != WM_SIZE && r.message != WM_MOVE; });
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].message, WM_SIZE);
    EXPECT_EQ(LOWORD(told[0].lParam), 78);
    EXPECT_EQ(HIWORD(told[0].lParam), 58);
    EXPECT_EQ(told[1].message, WM_MOVE);
    EXPECT_EQ(LOWORD(told[1].lParam), 13);
    EXPECT_EQ(HIWORD(told[1].lParam), 35);
}

// On the screen: the frame in the window-frame colour, the client's drawing inside it and
// never over it, and the frame painted again only when the window is shown or changes size.
TEST_F(FrameTest, TheFrameIsPaintedAroundWhatTheClientDraws) {
    recorder().answer(framed, [](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) {
            return std::nullopt;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT everything{-5, -5, 100, 100};  // past the client area on every side
        FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(w, &ps);
        return 0;
    });
    InvalidateRect(framed, nullptr, TRUE);
    DestroyWindow(inner);
    pump();
    auto pixel = [](int x, int y) { return gdi::colorOf(gdi::screen().pixel(x, y)); };
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), black = RGB(0, 0, 0);
    for (int x = 10; x < 60; ++x) {
        EXPECT_EQ(pixel(x, 50), frame) << x;
        EXPECT_EQ(pixel(x, 89), frame) << x;
    }
    for (int y = 50; y < 90; ++y) {
        EXPECT_EQ(pixel(10, y), frame) << y;
        EXPECT_EQ(pixel(59, y), frame) << y;
    }
    EXPECT_EQ(pixel(11, 51), black);
    EXPECT_EQ(pixel(58, 88), black);

    // A context of the window draws at client coordinates, inside the frame.
    HDC dc = GetDC(framed);
    RECT corner{0, 0, 1, 1};
    FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(framed, dc);
    EXPECT_EQ(pixel(11, 51), RGB(255, 255, 255));
    EXPECT_EQ(pixel(10, 50), frame);

    int framePaints = recorder().count(framed, WM_NCPAINT);
    EXPECT_GE(framePaints, 1);
    InvalidateRect(framed, nullptr, TRUE);
    pump();
    EXPECT_EQ(recorder().count(framed, WM_NCPAINT), framePaints);
    MoveWindow(framed, 10, 30, 70, 50, TRUE);
    pump();
    EXPECT_EQ(recorder().count(framed, WM_NCPAINT), framePaints + 1);
    EXPECT_EQ(pixel(79, 60), frame);
    EXPECT_EQ(pixel(78, 60), black);
}

}  // namespace
}  // namespace platform::testing
