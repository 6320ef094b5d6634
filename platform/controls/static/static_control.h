// The static text control ("STATIC"): one line of left-aligned text.
#pragma once

namespace platform::controls {

void registerStaticClass();

}  // namespace platform::controls
