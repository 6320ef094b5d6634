// Window classes: the device's built-in ones and those a program registers.
#pragma once

#include <memory>
#include <string>

#include "platform/user.h"

namespace platform::user {

struct WindowClass {
    std::u16string name;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
    bool dialog = false;
    // Its windows take the keypad's digit, star and hash keys as text entry of their own:
    // those keys make no characters for them.
    bool keypadText = false;
};

// Classes compare case-insensitively (ASCII), as the device's do.
std::shared_ptr<WindowClass> findClass(std::u16string_view name);
bool registerSystemClass(const WindowClass& windowClass);

constexpr char16_t kDialogClass[] = u"Dialog";

}  // namespace platform::user
