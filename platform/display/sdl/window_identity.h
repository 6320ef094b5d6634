// What the host window says it is, as a desktop shows a program: the caption of the
// program's window that opened it, and the program's own icon.
#pragma once

#include <string>

#include "display/sdl/sdl_library.h"

namespace platform::display {

// The caption of the device's foreground window, "Vantrelo" when it has none.
std::string hostWindowTitle();

// Gives the window the program's icon: the first icon group of the program's resources (the
// one with the lowest number), in its largest image. A program without icons keeps SDL's.
void setProgramIcon(const SdlLibrary& sdl, SDL_Window* window);

}  // namespace platform::display
