#include "platform/sdl_speaker.h"

#include <algorithm>
#include <iterator>

#include "platform/quiet_stderr.h"
#include "platform/sdl_page.h"

namespace dos::sdl {

std::uint64_t SquareWave::change(std::uint64_t at, int hz) {
    // Never before an earlier change or a sample already rendered. This keeps the queue sorted,
    // and render relies on that by looking only at its front.
    at = std::max({at, last_at_, position_});
    last_at_ = at;
    // A stalled device must not let the queue grow without end: the oldest
    // change is taken as passed.
    if (pending_.size() >= MAX_PENDING) {
        hz_ = pending_.front().hz;
        pending_.pop_front();
    }
    pending_.push_back({at, std::max(hz, 0)});
    return at;
}

void SquareWave::render(std::int16_t* out, std::size_t count) {
    const auto rate = static_cast<std::uint64_t>(rate_);
    const std::uint64_t half = rate / 2;
    for (std::size_t i = 0; i < count; ++i, ++position_) {
        // A loop, since several changes may fall on one sample; the last of them wins.
        while (!pending_.empty() && pending_.front().at <= position_) {
            hz_ = pending_.front().hz;
            pending_.pop_front();
        }
        // The phase stands still during silence, so the next tone resumes where the last one
        // stopped.
        if (hz_ == 0) {
            out[i] = 0;
            continue;
        }
        out[i] = phase_ < half ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
        // At 48000 samples a second, 1000 Hz wraps after 48 samples, 24 high and 24 low. Whole
        // numbers keep rounding errors from adding up.
        phase_ = (phase_ + static_cast<std::uint64_t>(hz_)) % rate;
    }
}

void ToneClock::observe(std::uint64_t host_us, std::uint64_t first, std::uint64_t count) {
    seen_us_ = host_us;
    seen_first_ = first;
    // The first sample a change can still reach.
    rendered_ = first + count;
}

std::uint64_t ToneClock::sample_at(std::uint64_t host_us) {
    // Where the audio is at host_us, as far as the last block tells.
    const std::uint64_t now = seen_first_ + (host_us > seen_us_ ? samples(host_us - seen_us_) : 0);
    if (anchored_ && host_us >= anchor_us_) {
        const std::uint64_t at = anchor_sample_ + samples(host_us - anchor_us_);
        // Neither in a block already rendered nor too far ahead. With blocks of 240 at 48 kHz,
        // latency is 360 and slack 480, so up to 840 samples past now is accepted.
        if (at >= std::max(now, rendered_) && at <= now + latency_ + slack_) return at;
    }
    anchored_ = true;
    anchor_us_ = host_us;
    anchor_sample_ = std::max(now + latency_, rendered_);
    return anchor_sample_;
}

bool SdlSpeaker::open() {
    if (is_open()) return true;
    if (const int rate = page::tone_rate(); rate > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        worklet_ = true;
        worklet_at_ = 0;
        worklet_hz_ = 0;
        rate_ = rate;
        block_ = static_cast<int>(WORKLET_BLOCK);
        // The worklet renders a block of 128 frames at a time, and a change
        // posted to it arrives within a block or so: three blocks ahead, and
        // 10 ms more tolerated, as for SDL's device.
        clock_ = ToneClock(rate_, 3 * WORKLET_BLOCK, std::max(2 * WORKLET_BLOCK, static_cast<std::uint64_t>(rate_) / 100));
        clock_.observe(steady_us(), page::tone_frame(), 0);
        return true;
    }
    {
        const QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || SDL_strcasecmp(driver, "dummy") == 0) {
            close();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = BLOCK;
        want.callback = &SdlSpeaker::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (!device_) {
            close();
            return false;
        }
        rate_ = have.freq;
        block_ = have.samples ? have.samples : BLOCK;
    }
    const auto block = static_cast<std::uint64_t>(block_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wave_ = SquareWave(rate_, AMPLITUDE);
        // A block and a half ahead: the next block is always still to come.
        // Up to two blocks or 10 ms more is tolerated before starting
        // afresh, which keeps a tone within 25 ms of its call.
        clock_ = ToneClock(rate_, block + block / 2, std::max<std::uint64_t>(2 * block, static_cast<std::uint64_t>(rate_) / 100));
        clock_.observe(steady_us(), 0, 0);
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSpeaker::close() {
    worklet_ = false;
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

std::uint64_t SdlSpeaker::audio_position() { return worklet_ ? page::tone_frame() : wave_.position(); }

void SdlSpeaker::tone_at(int hz, std::uint64_t host_us) {
    if (!is_open()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    hz_ = hz;
    changed_us_ = host_us;
    const bool waking = resting_ && hz > 0;
    if (waking) {
        resting_ = false;
        page::resume_audio();
    }
    // No block has come while it rested: the audio is where it stopped. The
    // worklet tells no blocks at all: its frame is asked at each change.
    if (waking || worklet_) clock_.observe(steady_us(), audio_position(), 0);
    std::uint64_t sample = 0;
    if (worklet_) {
        sample = std::max(clock_.sample_at(host_us), worklet_at_);
        // The lap animation sounds each frame's tone again before each of
        // its pauses: only a change of tone is worth a message to the audio
        // thread, which costs the page about as much as drawing a frame.
        if (std::max(hz, 0) != worklet_hz_) {
            worklet_at_ = sample;
            worklet_hz_ = std::max(hz, 0);
            page::tone_change(sample, worklet_hz_);
        }
    } else {
        sample = wave_.change(clock_.sample_at(host_us), hz);
    }
    if (measuring_) changes_.push_back({steady_us(), hz, sample});
}

void SdlSpeaker::rest_if_silent() {
    if (!is_open()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (resting_ || hz_ != 0 || steady_us() - changed_us_ < REST_MS * 1000) return;
    resting_ = true;
    page::suspend_audio();
}

void SdlSpeaker::measure() {
    std::lock_guard<std::mutex> lock(mutex_);
    measuring_ = true;
    // An hour of blocks of 240 samples at 48 kHz; the rest go unmeasured.
    blocks_.reserve(720000);
}

std::vector<SdlSpeaker::Measured> SdlSpeaker::measured() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Measured> out;
    for (const Change& c : changes_) {
        // The last block that starts at or before the change's sample renders it.
        const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), c.sample,
                                            [](std::uint64_t s, const Block& b) { return s < b.first; });
        std::optional<std::uint64_t> rendered;
        // Blocks store no end, so the wave's position bounds the last one. With blocks at 0 and
        // 240 and the position at 480, sample 300 belongs to the second, and 500 is not rendered
        // yet.
        if (after != blocks_.begin() && (after != blocks_.end() || c.sample < wave_.position())) rendered = std::prev(after)->us;
        out.push_back({c.call_us, c.hz, rendered});
    }
    return out;
}

void SdlSpeaker::callback(void* self, Uint8* stream, int bytes) {
    auto* speaker = static_cast<SdlSpeaker*>(self);
    // Taken before the lock, so that waiting for it does not shift the block's time.
    const std::uint64_t now = steady_us();
    const auto count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    std::lock_guard<std::mutex> lock(speaker->mutex_);
    if (speaker->measuring_ && speaker->blocks_.size() < speaker->blocks_.capacity())
        speaker->blocks_.push_back({now, speaker->wave_.position()});
    // Must come before render, which moves the position on to the next block.
    speaker->clock_.observe(now, speaker->wave_.position(), count);
    speaker->wave_.render(reinterpret_cast<std::int16_t*>(stream), count);
}

}  // namespace dos::sdl
