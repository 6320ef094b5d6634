// The paint cycle: invalid areas accumulate into one WM_PAINT, sent when no posted message
// waits; WM_SETREDRAW and visibility hold painting back.
#include <gtest/gtest.h>

#include "user_test.h"

namespace platform::testing {
namespace {

class PaintTest : public UserTest {
  protected:
    // Each test starts with a shown window whose first messages are already delivered and with
    // empty lists, so what is counted later comes from the test's own steps.
    void SetUp() override {
        UserTest::SetUp();
        window = recorder().create(u"", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 0, 176, 200});
        // Everything but WM_PAINT gets nullopt and goes on to DefWindowProcW, so WM_ERASEBKGND and
        // WM_SETREDRAW keep their default handling.
        recorder().answer(window, [this](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_PAINT) {
                PAINTSTRUCT ps;
                BeginPaint(w, &ps);
                // The rectangle is known only once BeginPaint has filled the structure. BeginPaint
                // also validates the area; without it the window would stay invalid and be asked
                // to paint again.
                painted.push_back(ps.rcPaint);
                erased.push_back(ps.fErase == FALSE);
                EndPaint(w, &ps);
                return 0;
            }
            return std::nullopt;
        });
        // Pump before clearing: the first paint of the new window would otherwise land in the
        // test's counts.
        pump();
        painted.clear();
        erased.clear();
        recorder().clear();
    }

    HWND window = nullptr;
    std::vector<RECT> painted;
    std::vector<bool> erased;
};

TEST_F(PaintTest, InvalidAreasBecomeOnePaintAfterPostedMessages) {
    RECT a{10, 10, 20, 20}, b{50, 5, 60, 40};
    InvalidateRect(window, &a, FALSE);
    PostMessageW(window, WM_USER, 0, 0);
    InvalidateRect(window, &b, FALSE);
    InvalidateRect(window, &a, FALSE);
    pump();
    // WM_USER comes first although one area was invalid before it was posted.
    EXPECT_EQ(recorder().messagesOf(window), (std::vector<UINT>{WM_USER, WM_PAINT}));
    ASSERT_EQ(painted.size(), 1u);
    // The paint rectangle is the bounding box of both areas: left min(10, 50) = 10, top min(10, 5)
    // = 5, right max(20, 60) = 60, bottom max(20, 40) = 40. Adding the first area twice changes
    // nothing.
    EXPECT_EQ(painted[0].left, 10);
    EXPECT_EQ(painted[0].top, 5);
    EXPECT_EQ(painted[0].right, 60);
    EXPECT_EQ(painted[0].bottom, 40);
}

TEST_F(PaintTest, EraseIsAskedForOnlyWhenRequested) {
    InvalidateRect(window, nullptr, FALSE);
    pump();
    EXPECT_EQ(recorder().count(window, WM_ERASEBKGND), 0);
    InvalidateRect(window, nullptr, TRUE);
    pump();
    // The count runs on from the first half, so this 1 belongs to the second invalidation alone.
    EXPECT_EQ(recorder().count(window, WM_ERASEBKGND), 1);
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1].right, 176);
    EXPECT_EQ(painted[1].bottom, 200);
}

TEST_F(PaintTest, RedrawOffHoldsPaintingUntilItIsOnAgain) {
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(window, nullptr, FALSE);
    pump();
    EXPECT_TRUE(painted.empty());
    // No InvalidateRect follows, so switching redraw on must by itself lead to the paint.
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    pump();
    EXPECT_EQ(painted.size(), 1u);
}

TEST_F(PaintTest, HiddenWindowsAndChildrenOfHiddenWindowsAreNotPainted) {
    HWND child = recorder().create(u"", WS_CHILD | WS_VISIBLE, window, 1, {0, 0, 20, 20});
    pump();
    // The child has no handler, so DefWindowProcW answers its WM_PAINT and has to validate it, or
    // the count would pass 1.
    EXPECT_EQ(recorder().count(child, WM_PAINT), 1);
    ShowWindow(window, SW_HIDE);
    // The child keeps its own visible style here; it is held back because its parent is hidden.
    InvalidateRect(child, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    pump();
    EXPECT_EQ(recorder().count(child, WM_PAINT), 1);
    ShowWindow(window, SW_SHOW);
    pump();
    EXPECT_EQ(recorder().count(child, WM_PAINT), 2);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndValidates) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    // The paint has arrived without a pump, since UpdateWindow sends WM_PAINT straight to the
    // window procedure.
    EXPECT_EQ(painted.size(), 1u);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(window, &r, FALSE));
    pump();
    EXPECT_EQ(painted.size(), 1u);
}

// A window that goes leaves its pixels on the screen: what it covered is painted again, and
// only that.
TEST_F(PaintTest, WhatAWindowThatGoesHadCoveredIsPaintedAgain) {
    // This window starts at y = 200, where the fixture's window ends. They touch but share no
    // pixel, so the destroyed cover concerns just one of them.
    HWND elsewhere = recorder().create(u"", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 200, 176, 220});
    HWND cover = recorder().create(u"", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    pump();
    painted.clear();
    recorder().clear();
    DestroyWindow(cover);
    pump();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].bottom, 200);
    EXPECT_EQ(recorder().count(elsewhere, WM_PAINT), 0);
    DestroyWindow(elsewhere);
}

}  // namespace
}  // namespace platform::testing
