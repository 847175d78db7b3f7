#pragma once
// The engine's sound backend on SDL2_mixer, playing the synthesised clips.
//
// If no audio device can be opened the backend stays silent (logged once) and every call is a
// no-op, so the game runs the same with or without sound.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"

namespace sky::sdl {

class SdlAudio final : public eng::AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Whether the device opened (false: silent).
    bool IsOpen() const { return open_; }
    /// Holds every sound where it is (the window lost focus), or lets them play on.
    void Hold(bool hold);

    std::uint32_t Play(const std::string& clipPath, float volume, bool loop) override;
    void Stop(std::uint32_t voice) override;
    void SetVolume(std::uint32_t voice, float volume) override;
    bool IsPlaying(std::uint32_t voice) const override;

private:
    int ChannelOf(std::uint32_t voice) const;

    bool open_ = false;
    bool ownsSubsystem_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by normalised path
    std::vector<std::uint32_t> channelVoice_;             // voice playing on each channel
    std::uint32_t nextVoice_ = 1;
    mutable std::unordered_map<std::string, bool> reported_;
};

}  // namespace sky::sdl
