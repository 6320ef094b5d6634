// The control socket of a running device program: keys and text in, the screen and the
// window tree out. It is "run/automation.sock" in the device root (owner-only; peers are
// checked to be the same user). One request line, one reply: "ok" and the payload, or
// "error: ..." in one line.
#pragma once

#include <string>

namespace platform::automation {

std::string socketPath(const std::string& deviceRoot);

// Listens unless another live program of the device already does.
bool startAutomation();
void stopAutomation();
bool automationRunning();

}  // namespace platform::automation
