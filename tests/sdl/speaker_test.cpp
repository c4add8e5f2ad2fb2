// The square-wave speaker: changes on their samples with the phase kept, the
// host clock mapped onto the audio clock, and tones through SDL's disk audio
// driver found in the written samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/sdl_host.h"
#include "platform/sdl_speaker.h"
#include "support/test_support.h"

namespace {

using dos::sdl::SdlSpeaker;
using dos::sdl::SquareWave;
using dos::sdl::ToneClock;

constexpr int RATE = 48000;

dos::SdlHostOptions options_in(const std::string& dir) {
    dos::SdlHostOptions options;
    options.screenshot_dir = dir;
    return options;
}
constexpr std::int16_t A = 5000;

std::vector<std::int16_t> render(SquareWave& wave, std::size_t count, std::size_t block) {
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; i += block) wave.render(out.data() + i, std::min(block, count - i));
    return out;
}

// Sign changes in [from, to).
int crossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        if ((s[i] > 0) != (s[i - 1] > 0) && s[i] != 0 && s[i - 1] != 0) ++n;
    return n;
}

TEST(SquareWave, ChangesLandOnTheirSampleInBlocksOfAnySize) {
    std::vector<std::int16_t> first;
    for (std::size_t block : {1u, 7u, 240u, 4096u}) {
        SquareWave wave(RATE, A);
        wave.change(100, 1000);
        wave.change(340, 0);
        wave.change(580, 2000);
        wave.change(700, 1500);
        wave.change(1000, 0);
        const auto out = render(wave, 1200, block);
        if (first.empty()) first = out;
        EXPECT_EQ(out, first) << "block " << block;
    }
    for (int i = 0; i < 1200; ++i) {
        const bool sounding = (i >= 100 && i < 340) || (i >= 580 && i < 1000);
        ASSERT_EQ(first[i] != 0, sounding) << "sample " << i;
        if (sounding) {
            ASSERT_TRUE(first[i] == A || first[i] == -A) << "sample " << i;
        }
    }
    EXPECT_EQ(crossings(first, 100, 340), 9);  // 1000 Hz: a sign change every 24 samples
}

TEST(SquareWave, PitchChangeKeepsThePhase) {
    SquareWave wave(RATE, A);
    wave.change(0, 1000);  // 48 samples a period
    wave.change(1000, 2000);
    const auto out = render(wave, 1100, 64);
    // Sample 1000 is 40/48 through a 1000 Hz period, in its low half. At
    // 2000 Hz that half ends 4 samples later; restarting the period would
    // go high at once.
    for (int i = 992; i < 1004; ++i) EXPECT_EQ(out[i], -A) << i;
    for (int i = 1004; i < 1016; ++i) EXPECT_EQ(out[i], A) << i;
    for (int i = 1016; i < 1028; ++i) EXPECT_EQ(out[i], -A) << i;
}

TEST(SquareWave, ALateChangeSoundsAtTheNextSample) {
    SquareWave wave(RATE, A);
    render(wave, 100, 100);
    wave.change(50, 1000);
    const auto out = render(wave, 10, 10);
    for (auto s : out) EXPECT_NE(s, 0);
}

TEST(ToneClock, KeepsTheSpacingAndStartsAfreshOnlyWhenTheClocksDriftApart) {
    ToneClock clock(RATE, 768, 1920);
    clock.observe(1'000'000, 0, 512);
    EXPECT_EQ(clock.sample_at(1'000'000), 768u);        // a latency ahead
    EXPECT_EQ(clock.sample_at(1'005'000), 768u + 240);  // 5 ms later: exactly 240 samples
    clock.observe(1'010'667, 512, 512);                 // the audio on pace
    EXPECT_EQ(clock.sample_at(1'020'000), 768u + 960);
    // The audio ran ahead: the spaced sample was already rendered.
    clock.observe(1'100'000, 6000, 512);
    EXPECT_EQ(clock.sample_at(1'100'000), 6768u);
    EXPECT_EQ(clock.sample_at(1'105'000), 6768u + 240);
    // The audio fell behind beyond the slack: no longer delay than needed.
    clock.observe(2'000'000, 45000, 512);
    EXPECT_EQ(clock.sample_at(2'000'000), 45768u);
    // A stamp before the anchor starts afresh too, never before the audio.
    EXPECT_GE(clock.sample_at(1'990'000), 45512u);
}

// SDL's disk audio driver writes what the speaker plays into a file. Its
// default pace rounds a block down to whole milliseconds and so runs ahead
// of the clock; a block's length rounded up keeps it just behind, as a
// device is.
class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        const int block_ms = (SdlSpeaker::BLOCK * 1000 + RATE - 1) / RATE;
        setenv("SDL_DISKAUDIODELAY", std::to_string(block_ms).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    }
    std::vector<std::int16_t> samples() const {
        const std::string bytes = test::read_file(file);
        std::vector<std::int16_t> s(bytes.size() / 2);
        std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }
    static std::size_t first_sound(const std::vector<std::int16_t>& s) {
        std::size_t i = 0;
        while (i < s.size() && s[i] == 0) ++i;
        return i;
    }

    test::TempDir dir;
    std::string file = dir / "audio.raw";
};

TEST_F(DiskAudio, ToneOfTheHostIsFoundAtItsFrequency) {
    int rate = 0;
    {
        dos::SdlHost host(options_in(dir.path()));
        std::string error;
        ASSERT_TRUE(host.start_graphics(error)) << error;
        ASSERT_TRUE(host.speaker().is_open());
        rate = host.speaker().rate();
        host.wait_ms(50);
        host.tone(1000);
        host.wait_ms(300);
        host.tone(0);
        host.wait_ms(100);
        host.stop_graphics(dos::Framebuffer{});
    }
    const auto s = samples();
    const std::size_t on = first_sound(s);
    ASSERT_LT(on, s.size()) << "no tone in " << s.size() << " samples";
    std::size_t off = s.size();
    while (off > on && s[off - 1] == 0) --off;
    std::size_t first = 0, last = 0;
    int n = 0;
    for (std::size_t i = on + 1; i < off; ++i)
        if ((s[i] > 0) != (s[i - 1] > 0)) {
            if (n++ == 0) first = i;
            last = i;
        }
    ASSERT_GT(n, 100);
    const double hz = (n - 1) / 2.0 * rate / static_cast<double>(last - first);
    EXPECT_NEAR(hz, 1000.0, 2.0);
    EXPECT_NEAR((off - on) * 1000.0 / rate, 300.0, 50.0);
    int peak = 0;
    for (auto v : s) peak = std::max(peak, std::abs(int{v}));
    EXPECT_EQ(peak, SdlSpeaker::AMPLITUDE);
    EXPECT_LE(peak, 32767 / 4);  // moderate
}

TEST_F(DiskAudio, FiveMillisecondStepsLandOnTheirSamples) {
    // Twenty 5 ms steps, every other one silent so each edge shows to the
    // sample, stamped ahead of time as the program's waits would space them.
    int rate = 0;
    {
        SdlSpeaker speaker;
        ASSERT_TRUE(speaker.open());
        rate = speaker.rate();
        const std::uint64_t t0 = dos::steady_us() + 20'000;
        for (int k = 0; k < 20; ++k) speaker.tone_at(k % 2 == 0 ? 1000 + 100 * k : 0, t0 + 5'000u * k);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        speaker.close();
    }
    const auto s = samples();
    const std::size_t on = first_sound(s);
    auto edge = [&](int k) { return on + (static_cast<std::uint64_t>(5'000) * k * rate + 500'000) / 1'000'000; };
    ASSERT_GT(s.size(), edge(20));
    for (int k = 0; k < 20; ++k) {
        for (std::size_t i = edge(k); i < edge(k + 1); ++i)
            ASSERT_EQ(s[i] != 0, k % 2 == 0) << "step " << k << ", sample " << i - on;
        if (k % 2 == 0) {
            // f Hz for 5 ms changes sign about f/100 times.
            const int hz = 1000 + 100 * k;
            EXPECT_NEAR(crossings(s, edge(k), edge(k + 1)), hz / 100.0, 1.0) << "step " << k;
        }
    }
    for (std::size_t i = edge(20); i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST(NoAudio, TheWindowStartsAndTonesAreSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    test::TempDir dir;
    {
        dos::SdlHost host(options_in(dir.path()));
        std::string error;
        EXPECT_TRUE(host.start_graphics(error)) << error;
        EXPECT_FALSE(host.speaker().is_open());
        host.tone(440);
        host.wait_ms(5);
        host.tone(0);
        host.stop_graphics(dos::Framebuffer{});
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
