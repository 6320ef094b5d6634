// The edit control ("EDIT"): text with a caret, word-wrapped when multi-line, a limit that
// typed and replaced text never passes, and the Back key deleting before the caret.
#pragma once

namespace platform::controls {

void registerEditClass();

}  // namespace platform::controls
