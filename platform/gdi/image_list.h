// Image lists kept by this process.
#pragma once

namespace platform::gdi {

void resetImageLists();

}  // namespace platform::gdi
