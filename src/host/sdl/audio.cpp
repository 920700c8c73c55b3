// The beeper through the sound card: 48 kHz mono, a 512-frame device buffer
// and as little queued ahead of it as the card's pulls allow (SoundFeed).
// The game's thread renders each retrace's sound a retrace ahead; the
// card's thread takes it from the queue.
#include "host/common/volume.h"
#include "host/sdl/sdl_host.h"

namespace host::sdl {
namespace {

constexpr int kDeviceFrames = 512;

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
    timing_.audio_device(have.samples, have.freq);
    audio_.feed.start();
    SDL_PauseAudioDevice(audio_.device, 0);
}

void SdlHost::audio_close() {
    if (!audio_.device) return;
    SDL_CloseAudioDevice(audio_.device);
    audio_.device = 0;
    audio_.feed.stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlHost::audio_produce(machine::Clocks until) {
    const std::vector<float>& made = files_.sound_until(until);
    if (audio_.card_gain == 1.0f) {
        audio_.feed.feed(made);
        return;
    }
    audio_.for_card = made;
    volume_apply(audio_.for_card, audio_.card_gain);
    audio_.feed.feed(audio_.for_card);
}

}  // namespace host::sdl
