/*
 * Synthesises the clips once in the constructor and plays them through SDL2_mixer, giving each
 * started sound a voice number. Play records that number against its mixer channel, and Stop,
 * SetVolume and IsPlaying find the channel again through ChannelOf. When the device does not open,
 * the channel table stays empty and no voice resolves.
 */
#include "frontend/sdl/SdlAudio.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "frontend/sdl/Synth.h"
#include "platform/core/Math.h"
#include "platform/resources/Resources.h"

namespace sky::sdl {

namespace {
constexpr int kChannels = 32;

// Out-of-range volumes are clamped first; 0.3 gives 38 of the mixer's 128.
int MixVolume(float v) {
    return static_cast<int>(std::lround(eng::Clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        spdlog::warn("audio: no audio device ({}); playing silence", SDL_GetError());
        return;
    }
    // Set before the mixer opens, so the destructor gives the subsystem back even when
    // Mix_OpenAudio fails.
    ownsSubsystem_ = true;
    if (Mix_OpenAudio(kSynthSampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        spdlog::warn("audio: cannot open the mixer ({}); playing silence", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channelVoice_.assign(kChannels, 0);
    // A clip that fails to load is left out, and Play then reports it as unknown.
    for (const std::string& path : SynthClipPaths()) {
        const std::vector<std::uint8_t> wav = EncodeWav(SynthesizeClip(path));
        // The mixer converts the mono 16-bit clip to the device's format and keeps its own copy.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            spdlog::warn("audio: cannot load synthesised '{}': {}", path, Mix_GetError());
            continue;
        }
        chunks_[eng::Resources::Normalize(path)] = chunk;
    }
    spdlog::info("audio: {} clips synthesised", chunks_.size());
}

SdlAudio::~SdlAudio() {
    if (open_) {
        // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint32_t SdlAudio::Play(const std::string& clipPath, float volume, bool loop) {
    if (!open_) return 0;
    auto it = chunks_.find(eng::Resources::Normalize(clipPath));
    if (it == chunks_.end()) {
        if (!reported_[eng::Resources::Normalize(clipPath)]) {
            reported_[eng::Resources::Normalize(clipPath)] = true;
            spdlog::warn("audio: unknown clip '{}'", clipPath);
        }
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    // The mixer returns -1 when no channel is free; the sound is dropped and the caller gets voice
    // 0.
    if (channel < 0 || channel >= static_cast<int>(channelVoice_.size())) return 0;
    Mix_Volume(channel, MixVolume(volume));
    const std::uint32_t voice = nextVoice_++;
    // Overwriting the entry retires the voice that used this channel before, so a late Stop for it
    // cannot cut off the new sound.
    channelVoice_[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

int SdlAudio::ChannelOf(std::uint32_t voice) const {
    // Idle channels hold 0, so without this check voice 0 would match one of them.
    if (voice == 0) return -1;
    for (std::size_t c = 0; c < channelVoice_.size(); ++c)
        if (channelVoice_[c] == voice) return static_cast<int>(c);
    return -1;
}

void SdlAudio::Stop(std::uint32_t voice) {
    const int c = ChannelOf(voice);
    // To the mixer -1 means every channel, so a voice that was not found must stop here.
    if (c < 0) return;
    Mix_HaltChannel(c);
    channelVoice_[static_cast<std::size_t>(c)] = 0;
}

void SdlAudio::SetVolume(std::uint32_t voice, float volume) {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlAudio::IsPlaying(std::uint32_t voice) const {
    const int c = ChannelOf(voice);
    // A voice that ended by itself keeps its entry until the channel is reused, so the mixer is
    // asked as well.
    return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudio::Hold(bool hold) {
    if (!open_) return;
    if (hold)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace sky::sdl
