// Resources bound to a module instance: lookup by type and number, strings, templates.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/module.h"
#include "testing/dialog_template_builder.h"
#include "user_test.h"

namespace platform::testing {
namespace {

// A string-table block: 16 length-prefixed strings, empty ones as a zero length.
std::vector<BYTE> stringBlock(const std::vector<std::u16string>& strings) {
    std::vector<BYTE> out;
    // A block has 16 slots whatever the list's length, because a string is found by counting slots
    // from the start.
    for (size_t i = 0; i < 16; ++i) {
        std::u16string s = i < strings.size() ? strings[i] : u"";
        // The length counts UTF-16 units, not bytes, and is written as a low byte and a zero high
        // byte, so a string must stay under 256 units.
        out.push_back(static_cast<BYTE>(s.size()));
        out.push_back(0);
        for (char16_t c : s) {
            out.push_back(static_cast<BYTE>(c & 0xFF));
            out.push_back(static_cast<BYTE>(c >> 8));
        }
    }
    return out;
}

class ResourcesTest : public UserTest {
  protected:
    // String n sits in block n / 16 + 1 at slot n % 16. So 9 is slot 9 of block 1 and 16 is slot 0
    // of block 2.
    void SetUp() override {
        UserTest::SetUp();
        // Strings 6 to 10 live in block 1, string 16 in block 2.
        block1 = stringBlock(
            {u"", u"", u"", u"", u"", u"", u"Exit", u"Menu", u"OK", u"Cancel", u"OK\U0001F600"});
        block2 = stringBlock({u"Add"});
        entries = {
            ResourceEntry{6, 1, block1.data(), static_cast<DWORD>(block1.size())},
            ResourceEntry{6, 2, block2.data(), static_cast<DWORD>(block2.size())},
            ResourceEntry{10, 1, softKeys, sizeof softKeys},
            ResourceEntry{5, 103, reinterpret_cast<const BYTE*>(dialog.get()),
                          static_cast<DWORD>(dialog.size())},
        };
        // The table and its entries hold raw pointers into the blocks, the bytes and the template.
        // These are members so that they last as long as the test, and they must not be resized
        // once the pointers are taken.
        table = ResourceTable{entries.data(), entries.size()};
        module = RegisterModuleResources(&table);
    }

    std::vector<BYTE> block1, block2;
    const BYTE softKeys[4] = {2, 0, 2, 0};
    DialogTemplateBuilder dialog{
        WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 102, 86, u"Vantrelo", 10, u"System"};
    std::vector<ResourceEntry> entries;
    ResourceTable table{};
    HINSTANCE module = nullptr;
};

TEST_F(ResourcesTest, FoundByTypeAndNumber) {
    HRSRC bar = FindResourceW(module, MAKEINTRESOURCEW(1), RT_RCDATA);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SizeofResource(module, bar), 4u);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, bar)));
    EXPECT_EQ(bytes[0], 2);

    // The three failures are told apart: a known type without that number, a type the module
    // lacks, and an instance that was never registered.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(99), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceW(reinterpret_cast<HINSTANCE>(0x1234), MAKEINTRESOURCEW(1), RT_RCDATA),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ResourcesTest, StringsByNumberWithinTheBuffer) {
    struct Case {
        UINT id;
        int size;
        const char16_t* text;
        int length;
    };
    // The size includes the terminator, so 4 leaves room for "Can". String 5 is an empty slot of
    // block 1 and 40 would be in block 3, which is absent; both give length 0. String 10 has four
    // units: size 5 holds them all, while size 4 has room for three, and half a pair is dropped,
    // leaving "OK".
    for (const Case& c :
         {Case{6, 32, u"Exit", 4}, Case{9, 32, u"Cancel", 6}, Case{16, 32, u"Add", 3},
          Case{9, 4, u"Can", 3}, Case{5, 32, u"", 0}, Case{40, 32, u"", 0},
          // Cut on a whole character: the face's two units go together.
          Case{10, 5, u"OK\U0001F600", 4}, Case{10, 4, u"OK", 2}}) {
        WCHAR buffer[32];
        EXPECT_EQ(LoadStringW(module, c.id, buffer, c.size), c.length) << c.id;
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
}

TEST_F(ResourcesTest, ATemplateFromTheResourcesRunsAsADialog) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(103), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LoadResource(module, found));
    // The step is queued before the dialog opens because the call below does not return until the
    // dialog ends.
    script().then([] { EndDialog(FindWindowW(u"Dialog", u"Vantrelo"), 2); });
    // The dialog procedure handles nothing, so the 2 can only come from EndDialog.
    EXPECT_EQ(
        DialogBoxIndirectParamW(
            module, tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0),
        2);
}

}  // namespace
}  // namespace platform::testing
