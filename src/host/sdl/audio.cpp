// The beeper through the sound card: 48 kHz mono, a 512-frame device buffer
// and about one and a half retraces queued ahead of it. The game's thread
// renders each retrace's sound a retrace ahead; the card's thread takes it
// from the queue.
#include <algorithm>

#include "host/sdl/sdl_host.h"

namespace host::sdl {
namespace {

constexpr int kDeviceFrames = 512;
constexpr std::size_t kQueueCapacity = 16384;
// About one retrace of sound (850.7 samples at 2.4576 MHz and at 1.9968 MHz).
constexpr std::size_t kRetraceSamples = 851;
// Queued just before a retrace's sound is added: the queue then swings
// between one and two retraces, one and a half on average.
constexpr std::size_t kTargetBefore = kRetraceSamples;
// Beyond this the card started late or the game caught up after a stall,
// more than the rate matching can take up: the queue is cut back.
constexpr std::size_t kHighAfter = 3 * kRetraceSamples;

}  // namespace

void SDLCALL SdlHost::audio_callback(void* self, Uint8* stream, int len) {
    auto* host = static_cast<SdlHost*>(self);
    host->audio_.queue->read(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
}

void SdlHost::audio_open() {
    if (options_.mute || audio_.device) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "quindel: no sound (%s); the game plays silent\n", SDL_GetError());
        options_.mute = true;
        return;
    }
    audio_.queue = std::make_unique<AudioQueue>(kQueueCapacity);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(machine::kSampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    audio_.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_.device) {
        std::fprintf(stderr, "quindel: no sound (%s); the game plays silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_.queue.reset();
        options_.mute = true;
        return;
    }
    const std::vector<float> rest(kTargetBefore, 0.0f);
    audio_.queue->write(rest.data(), rest.size());
    SDL_PauseAudioDevice(audio_.device, 0);
}

void SdlHost::audio_close() {
    if (!audio_.device) return;
    SDL_CloseAudioDevice(audio_.device);
    audio_.device = 0;
    audio_.queue.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlHost::audio_produce(machine::Clocks until) {
    const std::vector<float>& samples = files_.sound_until(until);
    if (!audio_.queue || samples.empty()) return;

    const std::size_t depth = audio_.queue->depth();
    // Only once the card plays: before, its clock says nothing yet.
    if (audio_.queue->reads() > 0) audio_.rate.observe(depth, kTargetBefore);
    std::vector<float>& out = audio_.resampled;
    out.clear();
    audio_.rate.process(samples.data(), samples.size(), out);
    if (out.empty()) return;
    std::size_t skip = 0;
    if (depth + out.size() > kHighAfter) {
        // Far more than the rate can make up (the card started late, or
        // the game caught up after a stall): leave out the oldest.
        skip = std::min(out.size(), depth + out.size() - (kTargetBefore + kRetraceSamples));
        audio_.dropped += skip;
        audio_.rate.depth_reset();
    } else if (audio_.queue->starved() != audio_.starved_seen && depth < kTargetBefore) {
        // The card ran short (it has held its level meanwhile): put the
        // cushion back, at the level the new sound starts from. (A card
        // that takes its sound in bursts may empty the queue for a moment
        // without running short: that needs nothing.)
        const std::vector<float> pad(kTargetBefore - depth, out.front());
        audio_.queue->write(pad.data(), pad.size());
        audio_.padded += pad.size();
        audio_.rate.depth_reset();
    }
    audio_.queue->write(out.data() + skip, out.size() - skip);
    audio_.starved_seen = audio_.queue->starved();
}

}  // namespace host::sdl
