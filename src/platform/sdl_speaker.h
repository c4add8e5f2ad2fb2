#pragma once
// The speaker of the SDL host: a square wave on SDL audio. Every tone change
// is stamped with the host clock and played at the matching sample, so short
// steps keep their exact length however the audio buffer falls.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace dos::sdl {

// The wave itself: changes at sample positions, rendered in blocks of any
// size, the phase kept across changes so a step in pitch does not click.
class SquareWave {
public:
    SquareWave(int rate, std::int16_t amplitude) : rate_(rate), amplitude_(amplitude) {}

    // From sample `at` on, `hz` (0 or less is silence). Changes come in
    // order; one for a sample already rendered applies at the next sample.
    // Returns the sample it applies at.
    std::uint64_t change(std::uint64_t at, int hz);
    // The next `count` samples.
    void render(std::int16_t* out, std::size_t count);
    // The sample render writes next.
    std::uint64_t position() const { return position_; }

private:
    struct Change {
        std::uint64_t at;
        int hz;
    };
    static constexpr std::size_t MAX_PENDING = 1 << 16;
    int rate_;
    std::int16_t amplitude_;
    std::deque<Change> pending_;
    std::uint64_t last_at_ = 0;
    int hz_ = 0;
    std::uint64_t phase_ = 0;  // place in the period, in 1/rate_ of a period
    std::uint64_t position_ = 0;
};

// Host time to sample position. The first change is put a fixed latency
// ahead of where the audio is; the later ones follow it by their host time
// exactly, so their spacing is kept. Only when the two clocks have drifted
// apart so far that a change would come late, or later than needed, does it
// start afresh.
class ToneClock {
public:
    // latency: samples ahead of the audio; slack: extra delay tolerated.
    ToneClock(int rate, std::uint64_t latency, std::uint64_t slack) : rate_(rate), latency_(latency), slack_(slack) {}

    // The audio side: at host_us it renders `count` samples from `first`.
    void observe(std::uint64_t host_us, std::uint64_t first, std::uint64_t count);
    // The sample of a change stamped host_us.
    std::uint64_t sample_at(std::uint64_t host_us);

private:
    std::uint64_t samples(std::uint64_t us) const { return (us * static_cast<std::uint64_t>(rate_) + 500000) / 1000000; }

    int rate_;
    std::uint64_t latency_, slack_;
    std::uint64_t seen_us_ = 0, seen_first_ = 0, rendered_ = 0;
    bool anchored_ = false;
    std::uint64_t anchor_us_ = 0, anchor_sample_ = 0;
};

// The device. Without an audio device it stays closed and tones are silent.
// SDL's dummy driver, which plays nothing, counts as none. In the page the
// page's own speaker (an audio worklet) is the device where it runs: the
// changes go to it with their samples, and it renders the wave.
class SdlSpeaker {
public:
    SdlSpeaker() = default;
    ~SdlSpeaker() { close(); }
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Starts SDL's audio subsystem and a device; false (and silent) when
    // there is none. What the audio libraries say meanwhile is not shown.
    bool open();
    void close();
    bool is_open() const { return device_ != 0 || worklet_; }

    // A change now, or at a given time of the steady clock (steady_us).
    void tone(int hz) { tone_at(hz, steady_us()); }
    void tone_at(int hz, std::uint64_t host_us);

    // The page's audio rests while the speaker is silent: its audio context
    // is suspended once a silence has lasted REST_MS, and the next tone
    // wakes it. For the host's waits in the page; natively the device plays on.
    void rest_if_silent();
    static constexpr std::uint64_t REST_MS = 250;

    int rate() const { return rate_; }
    // The samples of one audio block.
    int block() const { return block_; }

    static constexpr std::int16_t AMPLITUDE = 6000;
    // 240 samples at 48 kHz: 5 ms a block, so that a tone is rendered
    // within about three blocks of its call.
    static constexpr int BLOCK = 240;
    // The frames of a render quantum of the page's audio worklet.
    static constexpr std::uint64_t WORKLET_BLOCK = 128;

    // For measuring: from now on every tone change is kept with the clock
    // of its call and of the audio callback that renders its first sample.
    void measure();
    struct Measured {
        std::uint64_t call_us;
        int hz;
        std::optional<std::uint64_t> rendered_us;  // none: not rendered (yet)
    };
    std::vector<Measured> measured();

private:
    static void callback(void* self, Uint8* stream, int bytes);

    struct Change {
        std::uint64_t call_us;
        int hz;
        std::uint64_t sample;
    };
    struct Block {
        std::uint64_t us;
        std::uint64_t first;
    };

    // Where the next change's sample is found: the last block rendered, or
    // the page's worklet.
    std::uint64_t audio_position();

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    bool worklet_ = false;
    std::uint64_t worklet_at_ = 0;  // the sample of the last change sent to it
    int worklet_hz_ = 0;            // and its tone
    int rate_ = 0;
    int block_ = 0;
    std::mutex mutex_;  // guards what follows between the program and the audio thread
    SquareWave wave_{48000, AMPLITUDE};
    ToneClock clock_{48000, 0, 0};
    int hz_ = 0;                    // the last tone asked for
    std::uint64_t changed_us_ = 0;  // when it was asked for
    bool resting_ = false;
    bool measuring_ = false;
    std::vector<Change> changes_;
    std::vector<Block> blocks_;  // reserved ahead: the audio thread never allocates
};

}  // namespace dos::sdl
