#pragma once
// The menu music: one looping player for the whole run, kept across scene changes (the first
// one made is the only one). The screens around the match switch it on or off as
// "KEY_SETTINGS_MUSIC" says; the match switches it off while it plays and on again for its
// result (it finds it by the tag "MenuBackgroundMusic").

#include "platform/scene/Component.h"

namespace eng {
class AudioSource;
}

namespace sky {

class MenuMusic : public eng::Component {
public:
    static constexpr const char* OBJECT_NAME = "MenuMusic";
    static constexpr const char* TAG = "MenuBackgroundMusic";
    static constexpr const char* CLIP = "Audio/menu_music";

    /// On an object that has the music's eng::AudioSource (Instance() makes both).
    explicit MenuMusic(eng::SceneObject& owner);

    /// The player of the current engine, made in the persistent scene on first use.
    static MenuMusic& Instance();
    /// The player, or null while none has been made.
    static MenuMusic* Find();

    /// Volume 1, and playing exactly when "KEY_SETTINGS_MUSIC" (default on) is on.
    void ApplySetting();
    /// Plays (a stopped loop starts again) or falls silent at once.
    void SetOn(bool on);
    bool IsOn() const;
    eng::AudioSource& Source() const { return *source_; }

private:
    eng::AudioSource* source_;
};

}  // namespace sky
