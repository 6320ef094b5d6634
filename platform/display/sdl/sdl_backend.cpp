/*
 * Shows the device screen and the keypad side by side in an SDL window and turns host input into
 * phone input. SDL is called through a function table that open loads, so present and pollInput
 * need a successful open first. The screen's texture is updated by changed rectangle, while the
 * keypad's is filled once. Keys and clicks become phone key codes; other typed characters go in as
 * text.
 */
#include "display/sdl/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "display/sdl/keypad.h"
#include "display/sdl/sdl_library.h"
#include "display/sdl/window_identity.h"
#include "gdi/screen.h"
#include "kernel/device_log.h"
#include "platform/user.h"
#include "user/input.h"

namespace platform::display {
namespace {

// The phone key of a PC key; 0 for none.
UINT phoneKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_F1:
            return VK_TSOFT1;
        case SDLK_F2:
            return VK_TSOFT2;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
            return VK_TBACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_ASTERISK:
        case SDLK_KP_MULTIPLY:
            return VK_TSTAR;
        case SDLK_HASH:
            return VK_TPOUND;
        default:
            break;
    }
    // SDL's digit codes are consecutive, as are the phone's: SDLK_7 gives '0' + 7, which is '7'.
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<UINT>('0' + (key - SDLK_0));
    }
    // SDL places the number pad's 0 after its 9, so 1 to 9 form the range and 0 is tested alone.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<UINT>('1' + (key - SDLK_KP_1));
    }
    if (key == SDLK_KP_0) {
        return '0';
    }
    return 0;
}

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(SdlOptions options) : options_(std::move(options)) {}
    // Also cleans up after an open that stopped halfway: a handle not yet created is still null
    // and is skipped. The order matters, as textures belong to the renderer and the renderer to
    // the window.
    ~SdlBackend() override {
        if (screenTexture_)
            sdl_->DestroyTexture(screenTexture_);
        if (keypadTexture_)
            sdl_->DestroyTexture(keypadTexture_);
        if (renderer_)
            sdl_->DestroyRenderer(renderer_);
        if (window_)
            sdl_->DestroyWindow(window_);
        if (initialised_)
            sdl_->QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A failing return releases nothing itself; the destructor does that.
    bool open() override {
        std::string error;
        sdl_ = loadSdlLibrary(&error);
        if (!sdl_) {
            deviceLog("cannot open a window: " + error);
            return false;
        }
        if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
            deviceLog(std::string("cannot open a window: ") + sdl_->GetError());
            return false;
        }
        initialised_ = true;
        int s = options_.scale;
        screenWidth_ = gdi::kScreenWidth * s;
        // The keypad is not scaled, so at a small zoom it can be the taller part and then sets the
        // window's height.
        int height = std::max(gdi::kScreenHeight * s, kKeypadHeight);
        window_ =
            sdl_->CreateWindow(hostWindowTitle().c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, screenWidth_ + kKeypadWidth, height, 0);
        if (window_) {
            setProgramIcon(*sdl_, window_);
        }
        renderer_ = window_ ? sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer_) {
            deviceLog(std::string("cannot open a window: ") + sdl_->GetError());
            return false;
        }
        // SDL reads this hint when a texture is created, so it must come before CreateTexture.
        // "nearest" keeps enlarged device pixels sharp.
        sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // This format takes 32 bits a pixel as 0x00RRGGBB, the framebuffer's own layout, so pixels
        // are copied unconverted at 4 bytes each.
        screenTexture_ =
            sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                gdi::kScreenWidth, gdi::kScreenHeight);
        keypadTexture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STATIC, kKeypadWidth, kKeypadHeight);
        auto keypad = renderKeypad();
        sdl_->UpdateTexture(keypadTexture_, nullptr, keypad.data(), kKeypadWidth * 4);
        sdl_->StartTextInput();
        return screenTexture_ && keypadTexture_;
    }

    void present(const std::vector<std::uint32_t>& pixels, const RECT& dirty) override {
        // Only the changed rectangle goes to the texture.
        SDL_Rect area{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
        // The source starts at the rectangle's first pixel, but its pitch is that of a full screen
        // row, because the changed rows lie that far apart in the framebuffer.
        sdl_->UpdateTexture(screenTexture_, &area,
                            pixels.data() + dirty.top * gdi::kScreenWidth + dirty.left,
                            gdi::kScreenWidth * 4);
        // The keypad's background colour, so the space below the shorter part blends in with it.
        sdl_->SetRenderDrawColor(renderer_, 0x2B, 0x2F, 0x36, 0xFF);
        // The whole window is composed anew each time, since SDL does not promise that the back
        // buffer survives RenderPresent.
        sdl_->RenderClear(renderer_);
        SDL_Rect screen{0, 0, screenWidth_, gdi::kScreenHeight * options_.scale};
        sdl_->RenderCopy(renderer_, screenTexture_, nullptr, &screen);
        SDL_Rect keypad{screenWidth_, 0, kKeypadWidth, kKeypadHeight};
        sdl_->RenderCopy(renderer_, keypadTexture_, nullptr, &keypad);
        sdl_->RenderPresent(renderer_);
    }

    void pollInput() override {
        SDL_Event event;
        while (sdl_->PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    if (options_.onClose) {
                        options_.onClose();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    // A key with no phone counterpart is dropped here; any character it types
                    // arrives as SDL_TEXTINPUT.
                    if (UINT key = phoneKey(event.key.keysym.sym)) {
                        event.type == SDL_KEYDOWN ? input::keyDown(key, true)
                                                  : input::keyUp(key, true);
                    }
                    break;
                case SDL_TEXTINPUT:
                    typeText(event.text.text);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    click(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        // Nothing is drawn here: the next serviceDisplay finds the screen dirty
                        // and presents it.
                        gdi::screen().markAllDirty();
                    }
                    break;
                default:
                    break;
            }
        }
    }

    int pollInterval() const override { return 10; }

  private:
    // Characters typed on the PC keyboard; the keypad's own characters come with their keys.
    void typeText(const char* utf8) {
        std::u16string text;
        for (const char* p = utf8; *p;) {
            unsigned char c = static_cast<unsigned char>(*p);
            // The lead byte tells how many bytes follow. For C3 A9, extra is 1, C3 & 1F leaves 3,
            // and 3 << 6 joined with 29 gives E9, which is é.
            int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
            char32_t code = extra == 0 ? c : c & (0x3F >> extra);
            for (int k = 1; k <= extra && p[k]; ++k) {
                code = (code << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
            }
            p += extra + 1;
            // These characters have already gone in as keys through phoneKey, so passing them on
            // would enter them twice. A code of 0x10000 or more does not fit one WCHAR and is
            // dropped.
            bool keypadCharacter = (code >= '0' && code <= '9') || code == '*' || code == '#';
            if (!keypadCharacter && code < 0x10000) {
                input::typeCharacter(static_cast<WCHAR>(code));
            }
        }
    }

    void click(int x, int y, bool down) {
        for (const KeypadKey& k : keypadKeys()) {
            RECT r = k.rect;
            // Key rectangles are relative to the keypad, which begins where the scaled screen
            // ends. A click at screenWidth_ + 10, 10 lies within 6 to 66 and 6 to 40, the left
            // soft key.
            if (x >= screenWidth_ + r.left && x < screenWidth_ + r.right && y >= r.top &&
                y < r.bottom) {
                down ? input::keyDown(k.key) : input::keyUp(k.key);
                return;
            }
        }
    }

    SdlOptions options_;
    // Null until open has loaded the library.
    const SdlLibrary* sdl_ = nullptr;
    bool initialised_ = false;
    // In window pixels, zoom included; also the keypad's left edge.
    int screenWidth_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screenTexture_ = nullptr;
    SDL_Texture* keypadTexture_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(SdlOptions options) {
    return std::make_unique<SdlBackend>(std::move(options));
}

}  // namespace platform::display
