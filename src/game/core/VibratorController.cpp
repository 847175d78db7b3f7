/*
 * Checks the player's setting, then the duration, and hands only 20 or 100 ms on to the engine;
 * another length is silently dropped.
 */
#include "game/core/VibratorController.h"

#include "game/core/PlayerPrefExtension.h"
#include "game/core/SoundSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"

namespace sky {

void VibratorController::Vibrate(int milliseconds) {
    if (!PlayerPrefExtension::GetBool(KEY_SETTINGS_VIBRO, true)) return;
    if (milliseconds != KICK_MILLISECONDS && milliseconds != MATCH_OVER_MILLISECONDS) return;
    eng::Engine::Instance().Haptic().Vibrate(milliseconds);
}

}  // namespace sky
