// Text in scripts the default face lacks, drawn through device contexts onto the device
// screen: each character's own glyph from a face that has it, on the default face's cell.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../user/user_test.h"
#include "gdi/screen.h"
#include "platform/gdi.h"

namespace platform::testing {
namespace {

using gdi::screen;

constexpr COLORREF kPaper = RGB(255, 255, 255);

HFONT font(LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::u16string name(u"MS Sans Serif");
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

class FontFallbackTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        window = recorder().create(u"Canvas", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 220});
        pump();
        dc = GetDC(window);
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (HFONT f : fonts) {
            DeleteObject(f);
        }
        ReleaseDC(window, dc);
        UserTest::TearDown();
    }
    void use(LONG height, LONG weight = FW_NORMAL) {
        fonts.push_back(font(height, weight));
        SelectObject(dc, fonts.back());
    }
    void clear() {
        RECT all{0, 0, 176, 200};
        SetBkColor(dc, kPaper);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    }
    // The inked pixels of `text` drawn alone at (10, 10), relative to that point.
    std::set<std::pair<int, int>> inkOf(std::u16string_view text) {
        clear();
        ExtTextOutW(dc, 10, 10, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
        return inkedPixels(-10, -30);
    }
    std::set<std::pair<int, int>> inkedPixels(int dx = 0, int dy = 0) {
        std::set<std::pair<int, int>> ink;
        for (int y = 20; y < 220; ++y) {
            for (int x = 0; x < 176; ++x) {
                if (gdi::colorOf(screen().pixel(x, y)) != kPaper) {
                    ink.insert({x + dx, y + dy});
                }
            }
        }
        return ink;
    }
    std::vector<int> extentsOf(std::u16string_view text, SIZE* size = nullptr) {
        std::vector<int> dx(text.size());
        SIZE ignored;
        EXPECT_TRUE(GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0,
                                          nullptr, dx.data(), size ? size : &ignored));
        return dx;
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    std::vector<HFONT> fonts;
};

// Every character of these has a glyph of its own somewhere on the device.
struct Script {
    const char* name;
    std::u16string sample;
};

const std::vector<Script>& scripts() {
    static const std::vector<Script> all = {
        {"Chinese", u"中文短信"}, {"Japanese", u"ひらがなカタ"}, {"Korean", u"한국어문자"},
        {"Arabic", u"مرحبا"},     {"Hebrew", u"שלום"},           {"Cyrillic", u"Жук"},
        {"Greek", u"Ωμέγα"},
    };
    return all;
}

TEST_F(FontFallbackTest, EveryScriptDrawsItsOwnGlyphsNotMissingBoxes) {
    // U+FFFF is a noncharacter: no font has it, so it draws the face's missing-glyph box.
    for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        use(-13, weight);
        auto box = inkOf(u"\uFFFF");
        ASSERT_FALSE(box.empty());
        for (const Script& script : scripts()) {
            std::set<std::set<std::pair<int, int>>> seen;
            for (char16_t c : script.sample) {
                auto ink = inkOf(std::u16string_view(&c, 1));
                EXPECT_FALSE(ink.empty()) << script.name;
                EXPECT_NE(ink, box) << script.name << " U+" << std::hex << int(c);
                // Boxes would all look alike: distinct characters must not.
                EXPECT_TRUE(seen.insert(ink).second) << script.name << " U+" << std::hex << int(c);
            }
        }
    }
}

TEST_F(FontFallbackTest, TheCellAndTheLatinAdvancesStayTheDefaultFacesOwn) {
    use(14);
    TEXTMETRICW before;
    ASSERT_TRUE(GetTextMetricsW(dc, &before));
    SIZE latin;
    std::vector<int> alone = extentsOf(u"Pia Lund", &latin);
    SIZE mixed;
    std::vector<int> withCjk = extentsOf(u"Pia Lund 中文 Жук مرحبا", &mixed);
    EXPECT_EQ(std::vector<int>(withCjk.begin(), withCjk.begin() + 8), alone);
    EXPECT_EQ(mixed.cy, latin.cy);
    EXPECT_EQ(mixed.cy, 14);
    TEXTMETRICW after;
    ASSERT_TRUE(GetTextMetricsW(dc, &after));
    EXPECT_EQ(after.tmAscent, before.tmAscent);
    EXPECT_EQ(after.tmAveCharWidth, before.tmAveCharWidth);
    // A Chinese character is one em wide, as wide as the em the cell was sized to.
    use(-13);
    std::vector<int> han = extentsOf(u"中");
    EXPECT_GE(han[0], 12);
    EXPECT_LE(han[0], 14);
}

// Drawing a text whole puts every pixel where drawing it in two pieces does, the second
// piece starting at the measured extent of the first: what is measured is what is drawn.
TEST_F(FontFallbackTest, MeasuredAndDrawnTextAgreeAcrossFaces) {
    use(14);
    // Mixed faces, a surrogate pair and a lone high surrogate before a letter.
    for (std::u16string text :
         {std::u16string(u"Ab 中文 Жא مر Ω!"), std::u16string(u"x\U0001D11Ey"),
          std::u16string(u"A\xD800"
                         u"B")}) {
        std::vector<int> dx = extentsOf(text);
        auto whole = inkOf(text);
        for (size_t split = 1; split < text.size(); ++split) {
            // Not inside a surrogate pair.
            if (text[split] >= 0xDC00 && text[split] <= 0xDFFF && text[split - 1] >= 0xD800 &&
                text[split - 1] <= 0xDBFF) {
                continue;
            }
            clear();
            ExtTextOutW(dc, 10, 10, 0, nullptr, text.data(), static_cast<UINT>(split), nullptr);
            ExtTextOutW(dc, 10 + dx[split - 1], 10, 0, nullptr, text.data() + split,
                        static_cast<UINT>(text.size() - split), nullptr);
            EXPECT_EQ(inkedPixels(-10, -30), whole) << "split at " << split;
        }
        RECT calc{0, 0, 0, 0};
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &calc,
                  DT_SINGLELINE | DT_CALCRECT);
        EXPECT_EQ(calc.right, dx.back());
    }
}

}  // namespace
}  // namespace platform::testing
