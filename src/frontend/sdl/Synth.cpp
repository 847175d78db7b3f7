/*
 * Turns a clip path into mono float samples, and float samples into the bytes of a WAV file.
 * SynthesizeClip normalises the path and hands over to one clip function, which adds up
 * oscillators and filtered noise sample by sample. Each clip function builds its own seeded noise
 * and filters, so clips share no state and can be rendered in any order. Mixing ignores the level
 * until the end, where Normalize sets the peak; one-shots then get FadeEnds, while the two loops
 * close their seam by crossfading or by wrapping notes round.
 */
#include "frontend/sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/resources/Resources.h"

namespace sky::sdl {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSynthSampleRate);

// A xorshift generator: the sequence depends only on the seed and on how many values were drawn,
// so adding or reordering a draw changes everything rendered after it.
class Noise {
public:
    // Zero is replaced because xor and shifts of zero give zero again, which would leave the
    // output stuck at -1.
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1u) {}
    /// White noise in -1..1.
    float Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // Dividing the 32-bit state by 2^31 gives 0..2, and the subtraction centres it on zero.
        return static_cast<float>(s_) / 2147483648.0f - 1.0f;
    }
    // Rescales one draw from -1..1 to lo..hi: with 4 and 7, a draw of 0 gives 5.5.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

private:
    std::uint32_t s_;
};

/// RBJ biquad band-pass (constant peak gain).
class BandPass {
public:
    BandPass(float freq, float q) { Set(freq, q); }
    void Set(float freq, float q) {
        // The centre frequency in radians per sample, so 2400 Hz at 44100 becomes about 0.342.
        const float w = kTwoPi * freq / kRate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        // The coefficients are stored already divided by a0, which saves a division per sample.
        // The x1 coefficient of this filter is zero, so it has no field and no term in Process.
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0f * std::cos(w) / a0;
        a2_ = (1.0f - alpha) / a0;
    }
    float Process(float x) {
        const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value has to move first, or both history slots would end up holding the newest
        // sample.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A first-order smoother. High is the input minus the smoothed value and advances the same state
// as Low, so one instance should serve one signal and be called once per sample.
class OnePole {
public:
    // The fraction of the gap to the input closed on each sample: a 5000 Hz cutoff gives about
    // 0.51.
    explicit OnePole(float cutoff) { k_ = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
    float Low(float x) { return y_ += k_ * (x - y_); }
    float High(float x) { return x - Low(x); }

private:
    float k_;
    float y_ = 0;
};

// Rounds down to whole samples, so 0.75 s is 33075. The argument must not be negative, as the
// result is unsigned.
std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

/// Attack-release envelope: linear attack, exponential decay.
float Env(float t, float attack, float decayRate) {
    // The ramp reaches 1 exactly where the decay starts from 1, so the two parts join without a
    // step. A decay rate of 17 means falling to about 37% in 1/17 s.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) * decayRate);
}

// Scales the buffer so its largest absolute sample equals peak, raising quiet clips as well as
// lowering loud ones.
void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty buffer is left alone, since the gain would divide by nearly zero.
    if (m <= 1e-9f) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

/// Gentle fade at both ends so a one-shot never starts or stops on a click.
void FadeEnds(std::vector<float>& s, float seconds = 0.004f) {
    // Capping at half the buffer keeps the two fades from overlapping on very short clips. The
    // usual 4 ms is 176 samples.
    const std::size_t n = std::min(Samples(seconds), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        // Starts at 0, so the first and last samples become exactly zero. With n at 0 the loop
        // does not run and nothing is divided.
        const float k = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz.
float MidiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// --- clips -------------------------------------------------------------------------------------

std::vector<float> Kick(bool light) {
    const float len = light ? 0.2f : 0.32f;
    std::vector<float> s(Samples(len));
    // Fixed seeds, one for each variant, give the two kicks different but repeatable slaps.
    Noise noise(light ? 17u : 29u);
    BandPass slapFilter(light ? 2400.0f : 1600.0f, 0.9f);
    float phase = 0, pokPhase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A pitch-dropping body (the ball's air) under a leather slap and a short mid "pok".
        const float f = light ? 95.0f + 170.0f * std::exp(-t * 36.0f) : 55.0f + 120.0f * std::exp(-t * 26.0f);
        // Phase is summed step by step because f changes: the pitch falls from 175 towards 55 Hz,
        // or from 265 towards 95 for the light kick. Computing sin(2*pi*f*t) from the current f
        // would bend the pitch wrongly.
        phase += kTwoPi * f / kRate;
        pokPhase += kTwoPi * (light ? 620.0f : 430.0f) / kRate;
        const float body = std::sin(phase) * Env(t, 0.002f, light ? 17.0f : 10.5f);
        // The slap decays several times faster than the body, so it colours only the first few
        // hundredths of a second.
        const float slap = slapFilter.Process(noise.Next()) * Env(t, 0.0008f, light ? 85.0f : 60.0f) * 1.6f;
        const float pok = std::sin(pokPhase) * Env(t, 0.001f, 48.0f) * (light ? 0.35f : 0.28f);
        s[i] = body + slap + pok;
    }
    // The differing peaks keep the light kick quieter than the full one after both are normalised.
    Normalize(s, light ? 0.62f : 0.9f);
    FadeEnds(s);
    return s;
}

std::vector<float> Whistle() {
    std::vector<float> s(Samples(0.75f));
    Noise noise(41u);
    OnePole breath(5000.0f);
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pea rattling in the chamber: a fast trill in pitch and loudness.
        const float trill = std::sin(kTwoPi * 27.0f * t);
        // The trill and a slower 5 Hz drift together keep the pitch between 2700 and 3000 Hz.
        const float f = 2850.0f + 110.0f * trill + 40.0f * std::sin(kTwoPi * 5.0f * t);
        phase += kTwoPi * f / kRate;
        const float tone = std::sin(phase) + 0.18f * std::sin(2.0f * phase);
        // Uses the same trill as the pitch, so loudness peaks with it, moving between 0.44 and 1.
        const float am = 0.72f + 0.28f * trill;
        float env = 1.0f;
        if (t < 0.025f) env = t / 0.025f;
        // The release takes the last 90 ms, from 0.66 s to the end of the clip at 0.75 s.
        const float rel = 0.75f - 0.09f;
        if (t > rel) env *= std::max(0.0f, 1.0f - (t - rel) / 0.09f);
        const float air = breath.High(noise.Next()) * 0.12f;
        s[i] = (tone * am + air) * env;
    }
    Normalize(s, 0.55f);
    FadeEnds(s);
    return s;
}

/// Many voices of band-passed noise and gliding "woo"s: a crowd.
void CrowdLayer(std::vector<float>& s, Noise& noise, float gain, float vowelLow, float vowelHigh, int voices,
                const std::vector<float>& envelope) {
    // Four fixed bands filter the same noise sample and are summed by weight, giving the hiss a
    // voice-like colour. Each band keeps its own history.
    std::vector<BandPass> bands{{450.0f, 0.8f}, {950.0f, 0.9f}, {1900.0f, 1.1f}, {3000.0f, 1.4f}};
    const float weights[] = {0.9f, 1.0f, 0.55f, 0.22f};
    OnePole rumble(260.0f);
    struct Voice {
        // Phase is in radians, pitch and vib in Hz, start and dur in seconds; glide is the
        // fraction by which the pitch has moved at the end of the voice.
        float phase, pitch, glide, vib, amp, start, dur;
    };
    std::vector<Voice> vs;
    const float total = static_cast<float>(s.size()) / kRate;
    // Braced initialisers are evaluated left to right, so the draws land in a fixed order. The
    // buffer must last longer than 0.625 s, or the upper limit for dur drops below its lower one.
    // A voice may outlast the buffer and is then cut by its end, which the envelope or crossfade
    // covers.
    for (int v = 0; v < voices; ++v)
        vs.push_back({noise.Uniform(0, kTwoPi), noise.Uniform(vowelLow, vowelHigh),
                      noise.Uniform(-0.25f, 0.35f), noise.Uniform(4.0f, 7.0f), noise.Uniform(0.3f, 1.0f),
                      noise.Uniform(0.0f, total * 0.6f), noise.Uniform(0.5f, total * 0.8f)});
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = noise.Next();
        float hiss = rumble.Low(n) * 2.2f;
        for (std::size_t b = 0; b < bands.size(); ++b) hiss += bands[b].Process(n) * weights[b];
        float woo = 0;
        // Taken by reference because each voice's phase has to carry over to the next sample.
        for (Voice& v : vs) {
            const float local = t - v.start;
            if (local < 0 || local > v.dur) continue;
            // Half a sine over the voice's life, so it enters and leaves at zero level.
            const float shape = std::sin(std::numbers::pi_v<float> * local / v.dur);
            // Glide and a 2% vibrato multiply the base pitch: 400 Hz with a glide of 0.35 ends
            // near 540 Hz.
            const float f =
                v.pitch * (1.0f + v.glide * local / v.dur) * (1.0f + 0.02f * std::sin(kTwoPi * v.vib * t));
            v.phase += kTwoPi * f / kRate;
            // A soft, slightly buzzy vowel: fundamental plus a few harmonics.
            woo += (std::sin(v.phase) + 0.45f * std::sin(2 * v.phase) + 0.2f * std::sin(3 * v.phase)) *
                   shape * v.amp;
        }
        // Adds to what is already in the buffer. The envelope is indexed alongside it and must be
        // at least as long.
        s[i] += (hiss * 0.8f + woo * 0.05f) * gain * envelope[i];
    }
}

std::vector<float> Cheer() {
    const float len = 2.4f;
    std::vector<float> s(Samples(len), 0.0f);
    std::vector<float> env(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Swells for 0.22 s, holds until 0.9 s, then decays to about 4% by the end at 2.4 s.
        env[i] = std::min(1.0f, t / 0.22f) * (t < 0.9f ? 1.0f : std::exp(-(t - 0.9f) * 2.2f));
    }
    // The claps below continue this same sequence, so changing the number of voices also moves the
    // claps.
    Noise noise(73u);
    CrowdLayer(s, noise, 1.0f, 280.0f, 620.0f, 22, env);
    // Hand claps: short bright bursts scattered through the swell.
    BandPass clapBand(1800.0f, 1.2f);
    // Raw bursts are gathered here first so that overlapping claps pass through one filter in a
    // single run.
    std::vector<float> claps(s.size(), 0.0f);
    for (int c = 0; c < 70; ++c) {
        const std::size_t at = static_cast<std::size_t>(noise.Uniform(0.05f, len * 0.75f) * kRate);
        const float amp = noise.Uniform(0.3f, 1.0f);
        // A burst lasts 882 samples and has decayed to under 1% by then; the second test guards
        // the end of the buffer.
        for (std::size_t k = 0; k < Samples(0.02f) && at + k < claps.size(); ++k)
            claps[at + k] += noise.Next() * amp * std::exp(-static_cast<float>(k) / kRate * 260.0f);
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += clapBand.Process(claps[i]) * 0.9f * env[i];
    Normalize(s, 0.75f);
    FadeEnds(s, 0.02f);
    return s;
}

std::vector<float> Crowd() {
    const float len = 4.0f, overlap = 0.5f;
    std::vector<float> raw(Samples(len + overlap), 0.0f);
    Noise noise(91u);
    std::vector<float> env(raw.size());
    // Slow swells, as a crowd murmurs between rallies.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The two slow sines keep the level between 0.5 and 1.
        env[i] = 0.75f + 0.15f * std::sin(kTwoPi * 0.37f * t) + 0.1f * std::sin(kTwoPi * 0.83f * t + 1.3f);
    }
    CrowdLayer(raw, noise, 0.6f, 180.0f, 420.0f, 26, env);
    // Crossfade the extra tail into the head so the loop has no seam.
    const std::size_t n = Samples(len), o = raw.size() - n;
    // The loop is the first 4 s of the 4.5 s rendered; the remaining half second is the tail
    // blended in below.
    std::vector<float> s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < o; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(o);
        // At i = 0 this is raw[n], the sample that follows the loop's last one, so the jump back
        // is continuous. The weight then moves to the head's own samples.
        s[i] = s[i] * k + raw[n + i] * (1.0f - k);
    }
    // No FadeEnds here, as a dip at both ends would be heard on each repeat.
    Normalize(s, 0.5f);
    return s;
}

std::vector<float> Click() {
    std::vector<float> s(Samples(0.05f));
    Noise noise(5u);
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += kTwoPi * (1900.0f - 500.0f * t / 0.05f) / kRate;
        // The noise dies away within a few milliseconds, leaving a tap in front of a tone that
        // slides from 1900 to 1400 Hz.
        s[i] = std::sin(phase) * Env(t, 0.0005f, 110.0f) + noise.Next() * Env(t, 0.0002f, 900.0f) * 0.4f;
    }
    Normalize(s, 0.5f);
    FadeEnds(s, 0.002f);
    return s;
}

std::vector<float> MenuMusic() {
    constexpr float bpm = 128.0f;
    const float eighth = 60.0f / bpm / 2.0f;
    constexpr int kBars = 8;
    // An eighth lasts 0.234375 s at this tempo, so 64 of them make exactly 15 s, or 661500
    // samples.
    const std::size_t total = Samples(eighth * 8 * kBars);
    std::vector<float> s(total, 0.0f);
    // -1 rest, -2 hold the previous note.
    const int lead[kBars][8] = {{72, -1, 76, 79, 84, -1, 79, 76}, {74, -1, 79, 83, 86, -1, 83, 79},
                                {76, -1, 81, 84, 88, -1, 84, 81}, {77, 76, 74, 72, 74, -2, -2, -1},
                                {72, -1, 76, 79, 84, 86, 84, 79}, {83, -1, 79, -1, 74, 76, 79, -1},
                                {81, 79, 77, 76, 77, -1, 81, -1}, {79, -1, 83, -1, 86, -2, -2, -1}};
    const int roots[kBars] = {48, 43, 45, 41, 48, 43, 41, 43};
    const int chords[kBars][4] = {{60, 64, 67, 72}, {55, 59, 62, 67}, {57, 60, 64, 69}, {53, 57, 60, 65},
                                  {60, 64, 67, 72}, {55, 59, 62, 67}, {53, 57, 60, 65}, {55, 59, 62, 67}};

    // Every note is rendered with wrap-around, so tails past the end land at the start of the loop.
    auto addNote = [&](float startSec, float durSec, float hz, float gain, int wave, float decay) {
        const std::size_t start = Samples(startSec);
        // The extra 30 ms is room for the release, which starts at durSec.
        const std::size_t len = Samples(durSec + 0.03f);
        float phase = 0;
        for (std::size_t k = 0; k < len; ++k) {
            const float t = static_cast<float>(k) / kRate;
            phase += hz / kRate;
            // Phase counts cycles here, not radians, and is kept in 0..1 so the waveforms can
            // compare it with fixed thresholds.
            phase -= std::floor(phase);
            float v;
            if (wave == 0)
                v = phase < 0.25f ? 1.0f : -1.0f;  // 25% pulse
            else if (wave == 1)
                v = phase < 0.5f ? 1.0f : -1.0f;  // square
            else
                v = 4.0f * std::fabs(phase - 0.5f) - 1.0f;  // triangle
            float env = std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
            if (t > durSec) env *= std::max(0.0f, 1.0f - (t - durSec) / 0.03f);
            s[(start + k) % total] += v * env * gain;
        }
    };
    // Shared by the drum hits in playing order, so repeated hits use different noise.
    Noise noise(113u);
    auto addDrum = [&](float startSec, int kind) {
        const std::size_t start = Samples(startSec);
        const float len = kind == 0 ? 0.22f : kind == 1 ? 0.16f : kind == 2 ? 0.04f : 0.12f;
        // A fresh filter for each hit keeps one drum's tail out of the next.
        OnePole hp(kind == 1 ? 900.0f : 5000.0f);
        float phase = 0;
        for (std::size_t k = 0; k < Samples(len); ++k) {
            const float t = static_cast<float>(k) / kRate;
            float v = 0;
            if (kind == 0) {  // kick
                phase += kTwoPi * (48.0f + 110.0f * std::exp(-t * 40.0f)) / kRate;
                v = std::sin(phase) * std::exp(-t * 16.0f) * 0.9f;
            } else if (kind == 1) {  // snare
                phase += kTwoPi * 190.0f / kRate;
                v = (hp.High(noise.Next()) * 0.7f + std::sin(phase) * 0.3f) * std::exp(-t * 22.0f) * 0.55f;
            } else {  // closed / open hat
                v = hp.High(noise.Next()) * std::exp(-t * (kind == 2 ? 110.0f : 30.0f)) * 0.22f;
            }
            s[(start + k) % total] += v;
        }
    };

    for (int bar = 0; bar < kBars; ++bar) {
        for (int e = 0; e < 8; ++e) {
            const float t = eighth * static_cast<float>(bar * 8 + e);
            const int note = lead[bar][e];
            if (note >= 0) {
                int holds = 0;
                // Each following -2 lengthens the note by an eighth. In the fourth bar, 74 has two
                // holds and lasts 2.85 eighths. The search stops at the bar line, so a hold cannot
                // cross it.
                for (int k = e + 1; k < 8 && lead[bar][k] == -2; ++k) ++holds;
                addNote(t, eighth * (0.85f + static_cast<float>(holds)), MidiHz(static_cast<float>(note)),
                        0.16f, 0, holds > 0 ? 1.6f : 3.0f);
            }
            // Octave-bouncing bass on eighths.
            addNote(t, eighth * 0.7f, MidiHz(static_cast<float>(roots[bar] + (e % 2 ? 12 : 0))), 0.22f, 2,
                    4.0f);
            // A quiet arpeggio on sixteenths.
            for (int h = 0; h < 2; ++h) {
                // Steps run 0, 1, 2, 3 over two eighths, so the four chord notes are played
                // through four times a bar.
                const int step = (e * 2 + h) % 4;
                addNote(t + eighth * 0.5f * static_cast<float>(h), eighth * 0.4f,
                        MidiHz(static_cast<float>(chords[bar][step] + 12)), 0.05f, 1, 9.0f);
            }
            // Kicks fall on the first and third beats, with an extra one on the last eighth of
            // every second bar.
            if (e == 0 || e == 4 || (bar % 2 == 1 && e == 7)) addDrum(t, 0);
            if (e == 2 || e == 6) addDrum(t, 1);
            addDrum(t, e == 7 ? 3 : 2);
        }
    }
    // Take the fizz off the naive square waves.
    OnePole soften(7000.0f);
    // Two passes steepen the roll-off. The second begins with the filter state left by the loop's
    // last samples, not from zero.
    for (int pass = 0; pass < 2; ++pass)
        for (float& v : s) v = soften.Low(v);
    Normalize(s, 0.6f);
    return s;
}

}  // namespace

// Built on the first call and kept until exit, so the returned reference stays valid. A new clip
// needs an entry here and a branch in SynthesizeClip.
const std::vector<std::string>& SynthClipPaths() {
    static const std::vector<std::string> paths{"Audio/kick2",     "Audio/light_kick", "Audio/whistle_middle",
                                                "Audio/cheer",     "Audio/crowd",      "Audio/click",
                                                "Audio/menu_music"};
    return paths;
}

std::vector<float> SynthesizeClip(std::string_view path) {
    // The branches below compare with lower-case paths, so a new one must be written in lower case
    // too. Nothing is cached: each call renders the clip again.
    const std::string p = eng::Resources::Normalize(path);
    if (p == "audio/kick2") return Kick(false);
    if (p == "audio/light_kick") return Kick(true);
    if (p == "audio/whistle_middle") return Whistle();
    if (p == "audio/cheer") return Cheer();
    if (p == "audio/crowd") return Crowd();
    if (p == "audio/click") return Click();
    if (p == "audio/menu_music") return MenuMusic();
    return {};
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& mono, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(mono.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    // Bytes are pushed lowest first by shifting, so the result does not depend on the byte order
    // of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. One
    // second at 44100 gives 88236.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, at two bytes for each mono sample.
    u32(static_cast<std::uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : mono) {
        // Clamping comes before the narrowing cast, as louder samples would not fit 16 bits. 0.5
        // becomes 16384 and -1 becomes -32767.
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(q));
    }
    return out;
}

}  // namespace sky::sdl
