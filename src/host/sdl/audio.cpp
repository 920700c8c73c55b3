// The beeper through the sound card: 48 kHz mono, a 512-frame device buffer
// and as little queued ahead of it as the card's pulls allow (SoundFeed).
// The game's thread renders each retrace's sound a retrace ahead; the
// card's thread takes it from the queue. In the beeper's rests the card is
// held, so that silence costs the sound server nothing.
#include <cmath>

#include "host/common/volume.h"
#include "host/sdl/sdl_host.h"

namespace host::sdl {
namespace {

constexpr int kDeviceFrames = 512;
// Below a 16-bit card's least step: the speaker's rest, however long the
// level takes to settle after a sound.
constexpr float kRestLevel = 1.0f / 65536;

bool at_rest(const std::vector<float>& samples) {
    for (const float s : samples)
        if (std::fabs(s) > kRestLevel) return false;
    return true;
}

}  // namespace

void SDLCALL SdlHost::audio_callback(void* self, Uint8* stream, int len) {
    auto* host = static_cast<SdlHost*>(self);
    host->audio_.feed.queue()->read(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
}

void SdlHost::audio_open() {
    if (options_.mute || audio_.device) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "quindel: no sound (%s); the game plays silent\n", SDL_GetError());
        options_.mute = true;
        return;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(machine::kSampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device opens paused: its callback runs only once the feed stands.
    audio_.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_.device) {
        std::fprintf(stderr, "quindel: no sound (%s); the game plays silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        options_.mute = true;
        return;
    }
    if (std::FILE* timing = files_.timing_log()) std::fprintf(timing, "audio-device %d %d\n", have.samples, have.freq);
    audio_.feed.start();
    SDL_PauseAudioDevice(audio_.device, 0);
}

void SdlHost::audio_close() {
    if (!audio_.device) return;
    // (Closing waits for the card's thread, which a hold keeps waiting.)
    audio_hold(false);
    SDL_CloseAudioDevice(audio_.device);
    audio_.device = 0;
    audio_.feed.stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A rest is a retrace whose sound stays at the rest level. Once the card
// has taken the last sound before it, its callback is held (SDL's pause
// would keep the stream going with silence) and the rest goes nowhere; the
// retrace whose sound ends the rest lets it go before that sound is queued,
// behind what the queue held when it stopped: the sound comes at the delay
// it always has, and the card plays nothing that the WAV file lacks.
void SdlHost::audio_produce(machine::Clocks until) {
    const std::vector<float>& made = files_.sound_until(until);
    AudioQueue* queue = audio_.feed.queue();
    const bool rest = queue && at_rest(made);
    if (audio_.held && rest) return;
    audio_hold(false);
    if (audio_.card_gain == 1.0f) {
        audio_.feed.feed(made);
    } else {
        audio_.for_card = made;
        volume_apply(audio_.for_card, audio_.card_gain);
        audio_.feed.feed(audio_.for_card);
    }
    if (!queue || made.empty()) return;
    if (!rest) audio_.sound_end = queue->written();
    else if (queue->reads() > 0 && queue->consumed() >= audio_.sound_end) audio_hold(true);
}

void SdlHost::audio_hold(bool hold) {
    if (!audio_.device || audio_.held == hold) return;
    if (hold) SDL_LockAudioDevice(audio_.device);
    else SDL_UnlockAudioDevice(audio_.device);
    audio_.held = hold;
    if (std::FILE* timing = files_.timing_log()) {
        const AudioQueue* q = audio_.feed.queue();
        std::fprintf(timing, "audio-%s %llu %lld %llu\n", hold ? "hold" : "resume",
                     static_cast<unsigned long long>(machine::retraces() + 1), static_cast<long long>(wall_now()),
                     static_cast<unsigned long long>(q ? q->written() : 0));
    }
}

}  // namespace host::sdl
