#pragma once
// Runs engine frames until a condition holds, for answers that come from another thread.
// Bounded: gives up after `maxMillis` of wall time (the caller then asserts on the condition).

#include <chrono>
#include <functional>
#include <thread>

#include "platform/loop/Loop.h"

namespace test {

inline bool PumpFramesUntil(const std::function<bool()>& done, int maxMillis = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMillis);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        eng::FrameLoop::RunFrame();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace test
