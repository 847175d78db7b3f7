#pragma once
// Short vibrations: kicks (20 ms) and the match-is-over banner (100 ms).

namespace sky {

class VibratorController {
public:
    static constexpr int KICK_MILLISECONDS = 20;
    static constexpr int MATCH_OVER_MILLISECONDS = 100;

    /// Does nothing unless "KEY_SETTINGS_VIBRO" (default on) is 1. The desktop has two fixed
    /// patterns, so only 20 and 100 ms do anything there (through eng::Engine::Haptic()).
    static void Vibrate(int milliseconds);
};

}  // namespace sky
