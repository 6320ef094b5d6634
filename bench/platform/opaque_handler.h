// A handler whose class the calling translation unit never sees: a call through it cannot be
// devirtualised or inlined, so it costs what one indirect call costs.
#pragma once

#include <memory>

#include "platform/types.h"

struct Handler {
    virtual ~Handler() = default;
    virtual LRESULT handle(UINT message, WPARAM wParam) = 0;
};

// Answers WM_USER with wParam + 1, as the benchmarks' window procedure does.
std::unique_ptr<Handler> makeCountingHandler();
