/*
 * Checks the synthesised clips as plain float samples, then the mixer that plays them through SDL.
 * The SynthClips tests need no audio device: they measure the vectors that SynthesizeClip and
 * EncodeWav return. The MixerBackend tests choose a driver through the environment first and only
 * then build an SdlAudio, because SDL looks the driver up when audio is opened. Play returns 0
 * when nothing starts; other handles go on to IsPlaying, SetVolume and Stop.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/Synth.h"
#include "sdl/SdlTestSupport.h"

namespace {

using sky::sdl::SynthesizeClip;

TEST(SynthClips, EveryClipIsAudibleAndNeverClips) {
    ASSERT_EQ(sky::sdl::SynthClipPaths().size(), 7u);
    for (const std::string& path : sky::sdl::SynthClipPaths()) {
        const std::vector<float> s = SynthesizeClip(path);
        // A clip must last longer than a fiftieth of a second, 20 ms at kSynthSampleRate. This
        // also stops an empty result before the division by its size below.
        ASSERT_GT(s.size(), static_cast<std::size_t>(sky::sdl::kSynthSampleRate / 50)) << path;
        float peak = 0;
        double energy = 0;
        for (float v : s) {
            // std::max(peak, NaN) keeps the old peak, so a NaN sample would slip past both peak
            // limits without this check.
            ASSERT_TRUE(std::isfinite(v)) << path;
            peak = std::max(peak, std::fabs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LT(peak, 0.99f) << path << " clips";
        EXPECT_GT(peak, 0.2f) << path << " is too quiet";
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02) << path << " is mostly silence";
    }
}

TEST(SynthClips, OneShotsStartAndEndQuietlyAndLoopsJoin) {
    for (const char* path :
         {"Audio/kick2", "Audio/light_kick", "Audio/whistle_middle", "Audio/cheer", "Audio/click"}) {
        const auto s = SynthesizeClip(path);
        EXPECT_LT(std::fabs(s.front()), 0.02f) << path;
        EXPECT_LT(std::fabs(s.back()), 0.02f) << path;
    }
    for (const char* path : {"Audio/crowd", "Audio/menu_music"}) {
        const auto s = SynthesizeClip(path);
        // Across the loop point the wave moves no more than between neighbouring samples inside it.
        float maxStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), maxStep + 1e-6f) << path;
    }
}

TEST(SynthClips, PathsMatchAnyCaseAndUnknownIsEmpty) {
    // Comparing two separate calls sample by sample also requires repeatable synthesis: noise that
    // differed from call to call would fail here.
    EXPECT_EQ(SynthesizeClip("audio/KICK2"), SynthesizeClip("Audio/kick2"));
    EXPECT_TRUE(SynthesizeClip("Audio/none").empty());
    EXPECT_NE(SynthesizeClip("Audio/kick2"), SynthesizeClip("Audio/light_kick"));
}

TEST(SynthClips, WavHeaderDescribesMono16BitPcm) {
    const std::vector<float> s{0.0f, 1.0f, -1.0f, 0.5f};
    const auto wav = sky::sdl::EncodeWav(s, 22050);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    auto u16 = [&](std::size_t at) { return wav[at] | (wav[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return static_cast<unsigned>(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(u16(22), 1);       // channels
    EXPECT_EQ(u32(24), 22050u);  // sample rate
    EXPECT_EQ(u16(34), 16);      // bits
    EXPECT_EQ(u32(40), 8u);      // data bytes
    // Sample i starts at byte 44 + 2 * i, so 1.0 sits at 46 and -1.0 at 48. The scale is
    // symmetric: -1.0 becomes -32767, not -32768.
    EXPECT_EQ(static_cast<std::int16_t>(u16(46)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(u16(48)), -32767);
}

class MixerBackend : public ::testing::Test {
protected:
    void SetUp() override { test::UseDummySdlDrivers(); }
};

TEST_F(MixerBackend, PlaysStopsAndTracksVoicesOnTheDummyDevice) {
    sky::sdl::SdlAudio audio;
    if (!audio.IsOpen()) GTEST_SKIP() << "no dummy audio driver in this SDL build";
    const auto loop = audio.Play("Audio/crowd", 0.5f, true);
    const auto shot = audio.Play("audio/KICK2", 1.0f, false);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(shot, 0u);
    EXPECT_NE(loop, shot);
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.SetVolume(loop, 0.1f);
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    audio.Stop(loop);  // twice is harmless
    EXPECT_FALSE(audio.IsPlaying(0));
}

TEST_F(MixerBackend, UnknownClipIsLoggedOnceAndPlaysNothing) {
    test::LogCapture log;
    sky::sdl::SdlAudio audio;
    if (!audio.IsOpen()) GTEST_SKIP() << "no dummy audio driver in this SDL build";
    EXPECT_EQ(audio.Play("Audio/nothing_here", 1, false), 0u);
    EXPECT_EQ(audio.Play("audio/NOTHING_HERE", 1, false), 0u);
    EXPECT_EQ(log.Count("nothing_here"), 1);
}

TEST_F(MixerBackend, NoDeviceFallsBackToSilence) {
    // The last argument makes setenv replace the driver chosen in SetUp. The inner scope then
    // destroys the SdlAudio before the name is changed back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        sky::sdl::SdlAudio audio;
        EXPECT_FALSE(audio.IsOpen());
        EXPECT_EQ(audio.Play("Audio/kick2", 1, false), 0u);
        EXPECT_FALSE(audio.IsPlaying(1));
        audio.Stop(1);
    }
    // The environment belongs to the whole process, so the bad name would otherwise outlive this
    // test.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
