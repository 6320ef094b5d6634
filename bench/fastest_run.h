// The fastest of several runs of some work, for a figure and its reference measured alike on
// a busy machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

// The fastest of `times` runs of `work`, in milliseconds.
inline double fastestMs(const std::function<void()>& work, int times) {
    double fastest = 0;
    for (int i = 0; i < times; ++i) {
        auto started = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        fastest = i == 0 ? took.count() : std::min(fastest, took.count());
    }
    return fastest;
}
