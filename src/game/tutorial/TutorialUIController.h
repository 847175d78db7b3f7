#pragma once
// The tutorial screen's own setup: it counts as the last opened screen, the menu music follows
// the music switch, and the whistle follows the sound switch. The device back key does nothing
// here: leaving goes through the home button's question.

#include "platform/scene/Component.h"

namespace eng {
class AudioSource;
}

namespace sky {

class TutorialUIController : public eng::Component {
public:
    static constexpr const char* SCREEN_NAME = "Tutorial";
    static constexpr const char* WHISTLE_SOUND = "Audio/whistle_middle";
    static constexpr float WHISTLE_VOLUME = 0.15f;
    static constexpr const char* MENU_MUSIC_TAG = "MenuBackgroundMusic";

    explicit TutorialUIController(eng::SceneObject& owner) : eng::Component(owner) {}

    eng::AudioSource* whistle = nullptr;

    void Start() override;
    void OnHardwareBackClick() {}
};

}  // namespace sky
