/*
 * Connects scene objects to the engine's audio backend. Each source tracks at most one voice, in
 * voice_, where 0 means none; Play, Stop and SetVolume act on that voice.
 */
#include "platform/audio/Audio.h"

#include "platform/core/Engine.h"
#include "platform/scene/SceneObject.h"

namespace eng {

std::uint32_t NullAudioBackend::Play(const std::string& clipPath, float, bool) {
    ++playCount;
    lastClip = clipPath;
    return 0;
}

AudioSource::AudioSource(SceneObject& owner, std::string clipPath, float vol, bool looping, bool playAtStart)
    : Component(owner), clip(std::move(clipPath)), volume(vol), loop(looping), playOnStart(playAtStart) {}

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || mute || clip.empty()) return;
    // Ends the previous voice first, because its id is about to be overwritten and could no longer
    // be stopped.
    Stop();
    voice_ = Engine::Instance().Audio().Play(clip, volume, loop);
}

// The voice id is dropped, so Stop and later volume changes do not reach a one-shot.
void AudioSource::PlayOneShot(const std::string& clipPath, float oneShotVolume) {
    if (!IsActiveAndEnabled() || mute || clipPath.empty()) return;
    Engine::Instance().Audio().Play(clipPath, volume * oneShotVolume, false);
}

void AudioSource::Stop() {
    // The destructor also comes through here, possibly when the engine no longer exists.
    if (voice_ && Engine::Exists()) Engine::Instance().Audio().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    return voice_ && Engine::Instance().Audio().IsPlaying(voice_);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (voice_) Engine::Instance().Audio().SetVolume(voice_, v);
}

void AudioSource::Start() {
    if (playOnStart) Play();
}

void AudioSource::Update() {
    // A looping source that is muted or switched off goes quiet; it resumes when allowed again.
    const bool audible = !mute;
    if (audible != wasAudible_) {
        wasAudible_ = audible;
        if (!audible)
            Stop();
        else if (loop && playOnStart)
            Play();
    }
}

}  // namespace eng
