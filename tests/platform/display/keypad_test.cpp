// The keypad beside the screen names each key as the device tool and the home screen do.
#include "display/sdl/keypad.h"

#include <gtest/gtest.h>

#include <cctype>

#include "automation/automation_request.h"
#include "kernel/utf.h"

namespace platform::testing {
namespace {

TEST(Keypad, EveryNamedButtonSaysTheNameTheDeviceToolGivesItsKey) {
    int named = 0;
    for (const display::KeypadKey& k : display::keypadKeys()) {
        std::string label = toUtf8(k.label);
        if (!std::isalpha(static_cast<unsigned char>(label[0]))) {
            continue;  // a digit with its letters, star or hash: the key's face
        }
        std::string name;
        for (char c : label) {
            name += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(automation::keyCode(name), std::optional<UINT>(k.key)) << label;
        ++named;
    }
    EXPECT_EQ(named, 8);  // the soft keys, the arrows, Action and Back
}

}  // namespace
}  // namespace platform::testing
