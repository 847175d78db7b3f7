/*
 * Keeps one music object in the persistent scene, looked up by name, so that a later Instance()
 * call finds the first one instead of making a second. ApplySetting reads the stored preference
 * and hands it to SetOn, which starts or stops the audio source.
 */
#include "game/app/MenuMusic.h"

#include "game/core/PlayerPrefExtension.h"
#include "game/core/SoundSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace sky {

MenuMusic::MenuMusic(eng::SceneObject& owner)
    : eng::Component(owner), source_(owner.GetComponent<eng::AudioSource>()) {}

MenuMusic* MenuMusic::Find() {
    eng::SceneObject* object = eng::Engine::Instance().Scenes().Persistent().Find(OBJECT_NAME);
    return object ? object->GetComponent<MenuMusic>() : nullptr;
}

MenuMusic& MenuMusic::Instance() {
    if (MenuMusic* music = Find()) return *music;
    eng::Engine& engine = eng::Engine::Instance();
    engine.Res().RegisterSound(CLIP);
    eng::SceneObject& object = engine.Scenes().Persistent().CreateObject(OBJECT_NAME);
    object.tag = TAG;
    object.AddComponent<eng::AudioSource>(CLIP, 1.0f, true, false);
    // Must follow the AudioSource, which the constructor looks up once and later calls use without
    // a null check.
    return object.AddComponent<MenuMusic>();
}

void MenuMusic::ApplySetting() {
    source_->SetVolume(1.0f);
    SetOn(PlayerPrefExtension::GetBool(KEY_SETTINGS_MUSIC, true));
}

void MenuMusic::SetOn(bool on) {
    // This flag is also the state IsOn reports, so there is no second copy to keep in step.
    source_->enabled = on;
    if (!on)
        source_->Stop();
    else if (!source_->IsPlaying())
        source_->Play();
}

bool MenuMusic::IsOn() const {
    return source_->enabled;
}

}  // namespace sky
