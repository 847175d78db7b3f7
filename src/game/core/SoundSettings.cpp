/*
 * Reads the sound and music switches from the store; an unset one counts as on.
 */
#include "game/core/SoundSettings.h"

#include "game/core/PlayerPrefExtension.h"

namespace sky {

bool IsSoundOn() {
    return PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true);
}
bool IsMusicOn() {
    return PlayerPrefExtension::GetBool(KEY_SETTINGS_MUSIC, true);
}

}  // namespace sky
