// Image lists kept by this process.
#pragma once

namespace platform::gdi {}  // namespace platform::gdi
