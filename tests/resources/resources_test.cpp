// The program's resources as the platform serves them from the module instance.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/icons.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "testing/device_fixture.h"
#include "user/dialog_template.h"
#include "user/menus.h"

namespace {

using platform::testing::DeviceTest;

// Runs against the table built into the program instead of one made up for the test, so a changed
// resource shows up here.
class ResourcesTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        module = RegisterModuleResources(resources::programResources());
    }
    // Copies a resource's bytes out of the module. A missing resource gives an empty vector, so
    // the callers' size or parse checks fail instead of reading through a null pointer.
    std::vector<BYTE> bytes(int name, LPCWSTR type) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(name), type);
        if (!found) {
            return {};
        }
        auto* data = static_cast<const BYTE*>(LoadResource(module, found));
        // The data has no end mark of its own; SizeofResource supplies the length of the copy.
        return std::vector<BYTE>(data, data + SizeofResource(module, found));
    }
    HINSTANCE module = nullptr;
};

// Writes each word low byte first, as resource data is stored: 0xFFFE becomes FE FF. This lets
// expected data be listed as words and compared byte for byte.
std::vector<BYTE> words(std::initializer_list<WORD> values) {
    std::vector<BYTE> out;
    for (WORD w : values) {
        out.push_back(static_cast<BYTE>(w & 0xFF));
        out.push_back(static_cast<BYTE>(w >> 8));
    }
    return out;
}

TEST_F(ResourcesTest, SoftKeyBarsAreTheExact32Bytes) {
    struct Case {
        int bar;
        std::vector<BYTE> expected;
    };
    // Each list has 16 words, which makes the 32 bytes checked below. The comparison is exact, so
    // a change to one word of a bar must be repeated here.
    const Case cases[] = {
        {1, words({2, 2, 0xFFFE, 3, 4, 0x10, 6, 0, 0xFFFF, 0xFFFE, 4, 4, 0x18, 7, 0, 0})},
        {11, words({2, 2, 0xFFFE, 3, 4, 0x10, 8, 0, 0xFFFF, 0xFFFE, 4, 4, 0x18, 7, 0, 1})},
        {15, words({2, 2, 0xFFFE, 12, 4, 0x10, 16, 0, 0xFFFF, 0xFFFE, 13, 4, 0x10, 9, 0, 0xFFFF})},
    };
    for (const Case& c : cases) {
        // Names the bar in a failure message, since the checks in the loop look alike for all
        // cases.
        SCOPED_TRACE(c.bar);
        std::vector<BYTE> bar = bytes(c.bar, RT_RCDATA);
        EXPECT_EQ(bar.size(), 32u);
        EXPECT_EQ(bar, c.expected);
    }
}

TEST_F(ResourcesTest, TheStringTableHoldsExactlyTheFiveLabels) {
    const std::pair<UINT, std::u16string> labels[] = {{IDS_EXIT, u"Exit"},
                                                      {IDS_MENU, u"Menu"},
                                                      {IDS_OK, u"OK"},
                                                      {IDS_CANCEL, u"Cancel"},
                                                      {IDS_ADD, u"Add"}};
    for (const auto& [id, text] : labels) {
        WCHAR buffer[32];
        EXPECT_EQ(LoadStringW(module, id, buffer, 32), static_cast<int>(text.size()));
        EXPECT_EQ(std::u16string(buffer), text);
    }
    // Ids 0 to 47 cover three blocks of 16 strings, so a stray string next to the labels or in the
    // block after them is noticed.
    for (UINT id = 0; id < 48; ++id) {
        // The label ids are written as numbers. If a constant moved to another id in this range,
        // the loop above would still pass, but its new place would be reported here.
        if (id == 6 || id == 7 || id == 8 || id == 9 || id == 16) {
            continue;
        }
        WCHAR buffer[32];
        EXPECT_EQ(LoadStringW(module, id, buffer, 32), 0) << id;
    }
}

// One menu entry flattened for comparison. A submenu is noted just as present or not; its contents
// are compared separately.
struct ExpectedItem {
    UINT id;
    std::u16string text;
    bool separator;
    bool popup;
};

// Lists one level of a menu from the platform's own menu structure, separators included. It does
// not descend into submenus, so a test fetches those with GetSubMenu and lists them in turn.
std::vector<ExpectedItem> itemsOf(HMENU menu) {
    std::vector<ExpectedItem> out;
    for (const auto& item : platform::user::menuOf(menu)->items) {
        out.push_back({item.id, item.text, item.separator, item.popup != nullptr});
    }
    return out;
}

// Needed by EXPECT_EQ to compare the vectors element by element. A new field has to be added here
// as well, or differences in it go unnoticed.
bool operator==(const ExpectedItem& a, const ExpectedItem& b) {
    return a.id == b.id && a.text == b.text && a.separator == b.separator && a.popup == b.popup;
}

// GoogleTest finds this by its name and argument type and uses it to print items in failures. Each
// UTF-16 unit is narrowed to one char, which is enough for the plain ASCII texts expected here.
void PrintTo(const ExpectedItem& item, std::ostream* out) {
    *out << item.id << " '" << std::string(item.text.begin(), item.text.end()) << "'"
         << (item.separator ? " separator" : "") << (item.popup ? " popup" : "");
}

TEST_F(ResourcesTest, MenuTwoHoldsFileAndDataEntry) {
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDR_MAIN_MENU));
    ASSERT_NE(menu, nullptr);
    // Entries that open a submenu are expected with id 0, as separators are, so the text and the
    // two flags tell them apart.
    EXPECT_EQ(itemsOf(menu), (std::vector<ExpectedItem>{{0, u"File", false, true},
                                                        {0, u"DataEntry", false, true}}));
    EXPECT_EQ(itemsOf(GetSubMenu(menu, 0)), (std::vector<ExpectedItem>{
                                                {40001, u"New Schedule", false, false},
                                                {40002, u"Edit", false, false},
                                                {40003, u"Delete", false, false},
                                                {40006, u"Details", false, false},
                                                {0, u"", true, false},
                                                {40004, u"About", false, false},
                                                {0, u"", true, false},
                                                {40005, u"Exit", false, false},
                                            }));
    // GetSubMenu counts positions from 0, not ids, so DataEntry is 1.
    HMENU dataEntry = GetSubMenu(menu, 1);
    EXPECT_EQ(itemsOf(dataEntry), (std::vector<ExpectedItem>{
                                      {0, u"Add Recipient", false, true},
                                      {40010, u"Delete Recipient", false, false},
                                      {0, u"Repeat", false, true},
                                      {0, u"", true, false},
                                      {40011, u"Cancel", false, false},
                                  }));
    EXPECT_EQ(itemsOf(GetSubMenu(dataEntry, 0)),
              (std::vector<ExpectedItem>{{40008, u"Individual", false, false},
                                         {40009, u"Group", false, false}}));
    // Repeat is at position 2, after Add Recipient at 0 and Delete Recipient at 1. An entry
    // inserted before it would shift this index.
    EXPECT_EQ(itemsOf(GetSubMenu(dataEntry, 2)),
              (std::vector<ExpectedItem>{{IDM_REPEAT_NEVER, u"Never", false, false},
                                         {IDM_REPEAT_DAY, u"Every day", false, false},
                                         {IDM_REPEAT_WEEK, u"Every week", false, false},
                                         {IDM_REPEAT_MONTH, u"Every month", false, false},
                                         {IDM_REPEAT_YEAR, u"Every year", false, false}}));
    // Destroying a menu takes its submenus along, so the handles from GetSubMenu are not destroyed
    // on their own.
    DestroyMenu(menu);
}

TEST_F(ResourcesTest, DialogTemplates) {
    struct Case {
        int id;
        DWORD style;
        short cx, cy;
        std::u16string caption;
        WORD pointSize;
        size_t controls;
    };
    const Case cases[] = {
        {IDD_SCHEDULE_LIST, 0x00C00040, 102, 86, u"Vantrelo", 10, 0},
        {IDD_SCHEDULE_EDITOR, 0x80C00040, 108, 90, u"", 8, 6},
        {IDD_RECIPIENT_PICKER, 0x80C00040, 110, 95, u"Add Recipient", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<BYTE> data = bytes(c.id, RT_DIALOG);
        auto parsed = platform::user::parseDialogTemplate(data.data(), data.size());
        // An assertion, not an expectation, because the lines below read through the result. An
        // absent template also ends here, as its bytes are empty.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->style, c.style);
        EXPECT_EQ(parsed->exStyle, 0u);
        EXPECT_EQ(parsed->x, 0);
        EXPECT_EQ(parsed->y, 0);
        EXPECT_EQ(parsed->cx, c.cx);
        EXPECT_EQ(parsed->cy, c.cy);
        EXPECT_EQ(parsed->caption, c.caption);
        EXPECT_EQ(parsed->className, u"");
        EXPECT_EQ(parsed->fontFace, u"System");
        EXPECT_EQ(parsed->pointSize, c.pointSize);
        // Only the number of controls is compared here. The editor is the one template with
        // controls, and the next test goes through them singly.
        EXPECT_EQ(parsed->items.size(), c.controls);
    }
}

TEST_F(ResourcesTest, TheEditorTemplateControlsInOrder) {
    struct Item {
        std::u16string className;
        WORD id;
        std::u16string text;
        short x, y, cx, cy;
        DWORD style;
    };
    // The four labels share the id 0xFFFF, so an id cannot pick one of them out. The items are
    // therefore matched by their position in the template, and the order of this list matters.
    const Item expected[] = {
        {u"SysDateTimePick32", 1004, u"DateTimePicker2", 1, 35, 41, 10, 0x50010000},
        {u"SysDateTimePick32", 1005, u"DateTimePicker3", 57, 35, 47, 9, 0x50010009},
        {u"STATIC", 0xFFFF, u"Message:", 3, 46, 48, 8, 0x50020000},
        {u"STATIC", 0xFFFF, u"Date:", 3, 28, 23, 8, 0x50020000},
        {u"STATIC", 0xFFFF, u"Time:", 59, 28, 21, 8, 0x50020000},
        {u"STATIC", 0xFFFF, u"To:", 3, 1, 13, 8, 0x50020000},
    };
    std::vector<BYTE> data = bytes(IDD_SCHEDULE_EDITOR, RT_DIALOG);
    auto parsed = platform::user::parseDialogTemplate(data.data(), data.size());
    ASSERT_TRUE(parsed);
    // The loop indexes both lists up to 6, so a different count must stop the test before it
    // starts.
    ASSERT_EQ(parsed->items.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& item = parsed->items[i];
        EXPECT_EQ(item.className, expected[i].className);
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.text, expected[i].text);
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.exStyle, 0u);
    }
}

// An icon group's images as the ICO directory lists them: width and colour depth.
std::vector<std::pair<int, int>> imagesOf(const std::vector<BYTE>& ico) {
    std::vector<std::pair<int, int>> out;
    // The directory starts with a 6-byte header whose last word, low byte first, is the number of
    // images. The caller must pass at least these 6 bytes.
    int count = ico[4] | (ico[5] << 8);
    for (int i = 0; i < count; ++i) {
        // Entries of 16 bytes follow the header, so the second one starts at 6 + 16 = 22.
        const BYTE* entry = ico.data() + 6 + 16 * i;
        // The width has a single byte, in which 0 stands for 256. The colour depth is the word at
        // offset 6 of the entry.
        out.push_back({entry[0] ? entry[0] : 256, entry[6] | (entry[7] << 8)});
    }
    return out;
}

TEST_F(ResourcesTest, IconGroupsHaveTheirSizesAndDepthsAndLoad) {
    using Images = std::vector<std::pair<int, int>>;
    const std::pair<int, Images> cases[] = {
        {IDI_APP, {{32, 4}, {16, 4}}}, {IDI_SENT, {{16, 8}}},   {IDI_GROUP, {{16, 8}}},
        {IDI_CONTACT, {{16, 8}}},      {IDI_SIM, {{16, 8}}},    {IDI_FAILED, {{16, 8}}},
        {IDI_PENDING, {{16, 8}}},      {IDI_MISSED, {{16, 8}}}, {IDI_REPEAT, {{16, 8}}},
    };
    for (const auto& [id, images] : cases) {
        SCOPED_TRACE(id);
        std::vector<BYTE> ico = bytes(id, RT_GROUP_ICON);
        // Guards the header read in imagesOf: a missing group comes back as an empty vector.
        ASSERT_GE(ico.size(), 6u);
        EXPECT_EQ(imagesOf(ico), images);
        // The directory alone says nothing about the image data, so the icon is loaded as well.
        HICON icon = LoadIconW(module, MAKEINTRESOURCEW(id));
        EXPECT_NE(icon, nullptr);
        DestroyIcon(icon);
    }
}

// How many pixels of an icon are near a colour, and how many are transparent.
struct Census {
    // A pixel is counted in one field at most, and one that is neither clear, red nor white is
    // left out, so the three need not add up to the size of the image.
    int red = 0;
    int white = 0;
    int transparent = 0;
};

// Looks at the first image of the group only. If the data cannot be read as an icon, the loop does
// not run and all counts stay 0.
Census censusOf(const std::vector<BYTE>& ico) {
    auto icon = platform::gdi::iconFromIco(ico.data(), ico.size());
    Census c;
    for (size_t i = 0; icon && i < icon->images[0].pixels.size(); ++i) {
        std::uint32_t p = icon->images[0].pixels[i];
        // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Transparency is tested first, so the colour stored under a clear pixel is not counted.
        // Of the rest, (200, 60, 60) is red and (240, 240, 240) white, while (200, 100, 50) is
        // neither because its green is not below 80.
        if (icon->images[0].transparent[i]) {
            ++c.transparent;
        } else if (r > 180 && g < 80 && b < 80) {
            ++c.red;
        } else if (r >= 235 && g >= 235 && b >= 235) {
            ++c.white;
        }
    }
    return c;
}

TEST_F(ResourcesTest, OnlyTheFailedStatusCarriesARedDisc) {
    Census pending = censusOf(bytes(IDI_PENDING, RT_GROUP_ICON));
    Census sent = censusOf(bytes(IDI_SENT, RT_GROUP_ICON));
    Census failed = censusOf(bytes(IDI_FAILED, RT_GROUP_ICON));
    // A missing icon would also have no red pixels; the lower bounds at the end of the test rule
    // that out.
    EXPECT_EQ(pending.red, 0);
    EXPECT_EQ(sent.red, 0);
    EXPECT_GT(failed.red, 20);
    // Every status icon leaves its corners clear so the row's colour shows.
    for (const Census& c : {pending, sent, failed}) {
        // The bounds are loose on purpose of the check: they ask for a clear area and a white
        // part, not for an exact drawing, so small changes to an icon pass.
        EXPECT_GT(c.transparent, 16);
        EXPECT_GT(c.white, 20);
    }
}

}  // namespace
