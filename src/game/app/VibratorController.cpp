/*
 * Passes a vibration to the device only if the player's setting, on by default, allows it and the
 * length is one of two known constants.
 */
#include "game/app/VibratorController.h"

#include "game/app/SoundSettings.h"
#include "game/profile/PlayerPrefExtension.h"
#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"

namespace sky {

void VibratorController::Vibrate(int milliseconds) {
    if (!PlayerPrefExtension::GetBool(KEY_SETTINGS_VIBRO, true)) return;
    if (milliseconds != KICK_MILLISECONDS && milliseconds != MATCH_OVER_MILLISECONDS) return;
    eng::Engine::Instance().Haptic().Vibrate(milliseconds);
}

}  // namespace sky
