// Texts that the platform copies into a caller's buffer are cut to it on a whole character:
// the two units of a character beyond the basic plane go together or not at all.
#include <gtest/gtest.h>

#include <string>

#include "../user/user_test.h"
#include "platform/controls.h"
#include "platform/user.h"

namespace platform::testing {
namespace {

// "ab" and U+1F600 (a smiling face): four units, the last two one character.
const std::u16string kText = u"ab\U0001F600";

using WholeCharacterTest = UserTest;

TEST_F(WholeCharacterTest, AListCellAndAWindowTextAreCutOnAWholeCharacter) {
    INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    HWND parent =
        recorder().create(u"Screen", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, kText.c_str(), WS_CHILD | WS_VISIBLE | LVS_REPORT,
                                0, 0, 176, 160, parent, nullptr, nullptr, nullptr);
    LVCOLUMNW column{LVCF_WIDTH, 0, 176, nullptr, 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.pszText = const_cast<LPWSTR>(kText.c_str());
    ASSERT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)), 0);

    struct Case {
        int room;  // units with the terminator
        std::u16string copied;
    };
    for (const Case& c : {Case{5, kText}, Case{4, u"ab"}, Case{3, u"ab"}, Case{2, u"a"}}) {
        WCHAR cell[8];
        LVITEMW item{};
        item.pszText = cell;
        item.cchTextMax = c.room;
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item)),
                  static_cast<LRESULT>(c.copied.size()));
        EXPECT_EQ(std::u16string(cell), c.copied) << "cell in " << c.room;

        WCHAR text[8];
        EXPECT_EQ(GetWindowTextW(list, text, c.room), static_cast<int>(c.copied.size()));
        EXPECT_EQ(std::u16string(text), c.copied) << "window text in " << c.room;
    }
    DestroyWindow(parent);
}

}  // namespace
}  // namespace platform::testing
