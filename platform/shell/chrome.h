// The device chrome around the programs: the title bar with the foreground window's caption
// and the clock, the wait indicator, and the home screen while no window is in front.
#pragma once

namespace platform::shell {

// Redraws what changed since the last call (caption, minute, wait cursor, home screen).
void refreshChrome();

// Action on the home screen brings back the most recently minimised window.
void installHomeScreenKeys();

}  // namespace platform::shell
