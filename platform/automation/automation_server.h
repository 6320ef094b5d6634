// The control socket of a running device program: keys and text in, the screen and the
// window tree out. It is "run/automation.sock" in the device root (owner-only; peers are
// checked to be the same user). One request line, one reply: "ok" and the payload, or
// "error: ..." in one line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform::automation {

std::string socketPath(const std::string& deviceRoot);

// The names a "key" request takes, in the order of the keypad: each key's one name in lower
// case, a dash for the space ("action" for the key the keypad and the home screen call
// Action); digits, star and hash show their faces on the keypad instead.
const std::vector<std::string>& keyNames();
// The key a name stands for.
std::optional<UINT> keyCode(const std::string& name);

// Listens unless another live program of the device already does.
bool startAutomation();
void stopAutomation();
bool automationRunning();

}  // namespace platform::automation
