// Drawing speed: a full repaint with ten lines of text beside a copy of the whole
// framebuffer, one DrawTextW of 30 characters with a warm glyph cache, and measuring the
// same text; the first measuring of characters the default face lacks (each one asks
// fontconfig for a face), and of the same ones again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/screen.h"

#include "platform/gdi.h"
#include "platform/user.h"
#include "testing/scoped_device.h"

namespace {

constexpr char16_t kLine[] = u"Meeting moved to 18:30, Room 4";  // 30 characters

class Canvas {
  public:
    Canvas() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"canvas";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"canvas", u"", WS_POPUP | WS_VISIBLE, 0, 20, 176, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        LOGFONTW lf{};
        lf.lfHeight = 12;
        lf.lfWeight = FW_THIN;
        std::u16string face = u"MS Sans Serif";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        font = CreateFontIndirectW(&lf);
    }
    ~Canvas() { DeleteObject(font); }
    HWND window = nullptr;
    HFONT font = nullptr;

  private:
    platform::testing::ScopedDevice device_;
};

void FullRepaintWithTenLines(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state) {
        HDC dc = GetDC(canvas.window);
        RECT all{0, 0, 176, 200};
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        SelectObject(dc, canvas.font);
        SetBkMode(dc, TRANSPARENT);
        for (int line = 0; line < 10; ++line) {
            RECT r{4, line * 20, 172, line * 20 + 14};
            DrawTextW(dc, kLine, 30, &r, DT_SINGLELINE);
        }
        ReleaseDC(canvas.window, dc);
    }
}
BENCHMARK(FullRepaintWithTenLines)->Unit(benchmark::kMicrosecond);

// What a repaint is held to: every pixel of the screen copied once with memcpy.
void ReferenceFramebufferMemcpy(benchmark::State& state) {
    Canvas canvas;
    const std::vector<std::uint32_t>& pixels = platform::gdi::screen().pixels();
    std::vector<std::uint32_t> copy(pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), pixels.data(), pixels.size() * sizeof pixels[0]);
        benchmark::DoNotOptimize(copy.data());  // the copy is seen, so it is made
    }
}
BENCHMARK(ReferenceFramebufferMemcpy)->Unit(benchmark::kMicrosecond);

void DrawTextOfThirtyCharacters(benchmark::State& state) {
    Canvas canvas;
    HDC dc = GetDC(canvas.window);
    SelectObject(dc, canvas.font);
    SetBkMode(dc, TRANSPARENT);
    RECT r{4, 20, 172, 34};
    DrawTextW(dc, kLine, 30, &r, DT_SINGLELINE);  // warms the glyph cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawTextW(dc, kLine, 30, &r, DT_SINGLELINE));
    }
    ReleaseDC(canvas.window, dc);
}
BENCHMARK(DrawTextOfThirtyCharacters);

void MeasureThirtyCharacters(benchmark::State& state) {
    Canvas canvas;
    HDC dc = GetDC(canvas.window);
    SelectObject(dc, canvas.font);
    int extents[30];
    int fit = 0;
    SIZE size;
    GetTextExtentExPointW(dc, kLine, 30, 125, &fit, extents, &size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTextExtentExPointW(dc, kLine, 30, 125, &fit, extents, &size));
    }
    ReleaseDC(canvas.window, dc);
}
BENCHMARK(MeasureThirtyCharacters);

// Ten Chinese characters no text has used before: the fallback face is looked up and the
// glyphs rendered for each.
void MeasureTenNewHanCharacters(benchmark::State& state) {
    Canvas canvas;
    HDC dc = GetDC(canvas.window);
    SelectObject(dc, canvas.font);
    char16_t next = 0x4E00;
    SIZE size;
    for (auto _ : state) {
        char16_t text[10];
        for (char16_t& c : text) {
            c = next++;
        }
        benchmark::DoNotOptimize(GetTextExtentPoint32W(dc, text, 10, &size));
        if (next > 0x9F00) {
            state.SkipWithError("ran out of unseen characters");
            break;
        }
    }
    ReleaseDC(canvas.window, dc);
}
BENCHMARK(MeasureTenNewHanCharacters)->Unit(benchmark::kMicrosecond)->Iterations(500);

void MeasureThirtyHanCharactersAgain(benchmark::State& state) {
    Canvas canvas;
    HDC dc = GetDC(canvas.window);
    SelectObject(dc, canvas.font);
    std::u16string text;
    for (char16_t c = 0x6000; c < 0x6000 + 30; ++c) {
        text += c;
    }
    SIZE size;
    GetTextExtentPoint32W(dc, text.data(), 30, &size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTextExtentPoint32W(dc, text.data(), 30, &size));
    }
    ReleaseDC(canvas.window, dc);
}
BENCHMARK(MeasureThirtyHanCharactersAgain);

}  // namespace

BENCHMARK_MAIN();
