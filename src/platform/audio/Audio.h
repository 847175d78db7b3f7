#pragma once
// Sound: sources on scene objects and the backend that plays them.
//
// An AudioSource plays a clip by resource path with its volume and loop flag; the backend turns
// that into sound (SDL_mixer with synthesised clips in the window front-end; nothing at all in
// headless runs). A disabled source (`enabled` false, or its object inactive) stays silent.

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts a clip; returns a voice id (0 if nothing plays).
    virtual std::uint32_t Play(const std::string& clipPath, float volume, bool loop) = 0;
    virtual void Stop(std::uint32_t voice) = 0;
    virtual void SetVolume(std::uint32_t voice, float volume) = 0;
    virtual bool IsPlaying(std::uint32_t voice) const = 0;
};

/// Plays nothing; remembers what was asked, for tests.
class NullAudioBackend final : public AudioBackend {
public:
    // Room for any of the game's clip paths from the start: a sound first heard late in a rally
    // must not grow the name then.
    NullAudioBackend() { lastClip.reserve(64); }
    std::uint32_t Play(const std::string& clipPath, float volume, bool loop) override;
    void Stop(std::uint32_t) override {}
    void SetVolume(std::uint32_t, float) override {}
    bool IsPlaying(std::uint32_t) const override { return false; }
    int playCount = 0;
    std::string lastClip;
};

class AudioSource : public Component {
public:
    AudioSource(SceneObject& owner, std::string clipPath = {}, float volume = 1.0f, bool loop = false,
                bool playOnStart = false);
    ~AudioSource() override;

    std::string clip;
    float volume;
    bool loop;
    bool playOnStart;
    bool mute = false;

    void Play();
    /// Plays another clip once on this source, leaving `clip` as it is.
    void PlayOneShot(const std::string& clipPath, float oneShotVolume = 1.0f);
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float v);

    void Start() override;
    void Update() override;

private:
    std::uint32_t voice_ = 0;
    bool wasAudible_ = true;
};

}  // namespace eng
