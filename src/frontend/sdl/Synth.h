#pragma once
// The game's sounds, synthesised at start-up: kicks as filtered thumps, the referee's pea
// whistle, crowd cheer and murmur from shaped noise, an interface click and a short chiptune
// loop for the menus. Pure DSP with its own noise source: the same samples every run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sky::sdl {

inline constexpr int kSynthSampleRate = 44100;

/// Clip paths the synthesiser knows, as the catalogue writes them.
const std::vector<std::string>& SynthClipPaths();

/// Mono samples in -1..1 at kSynthSampleRate for a clip path (matched case-insensitively);
/// empty for an unknown path. Looping clips ("Audio/crowd", "Audio/menu_music") join seamlessly.
std::vector<float> SynthesizeClip(std::string_view path);

/// 16-bit PCM WAV file bytes of mono samples (what SDL_mixer loads and converts).
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& mono, int sampleRate = kSynthSampleRate);

}  // namespace sky::sdl
