/*
 * Applies the music and sound switches to the tutorial's audio, reading each once in Start, so a
 * later change is not picked up here.
 */
#include "game/tutorial/TutorialUIController.h"

#include "game/core/SharedTypes.h"
#include "game/core/SoundSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace sky {

void TutorialUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    // Without a tagged object or its audio source, only the music step is skipped.
    if (eng::SceneObject* object = eng::Engine::Instance().Scenes().FindWithTag(MENU_MUSIC_TAG)) {
        if (auto* music = object->GetComponent<eng::AudioSource>()) {
            music->volume = 1.0f;
            music->enabled = IsMusicOn();
            if (!music->enabled) music->Stop();
        }
    }
    whistle = &gameObject().AddComponent<eng::AudioSource>(WHISTLE_SOUND, WHISTLE_VOLUME, false, false);
    whistle->enabled = IsSoundOn();
}

}  // namespace sky
