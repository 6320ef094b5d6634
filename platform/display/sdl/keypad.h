// The keypad drawn beside the screen: where each key is and what it says.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform::display {

struct KeypadKey {
    UINT key;
    const char16_t* label;
    RECT rect;  // in window pixels, relative to the keypad's top left
};

constexpr int kKeypadWidth = 204;
constexpr int kKeypadHeight = 292;

const std::vector<KeypadKey>& keypadKeys();
// The keypad as 0x00RRGGBB pixels, kKeypadWidth x kKeypadHeight.
std::vector<std::uint32_t> renderKeypad();

}  // namespace platform::display
