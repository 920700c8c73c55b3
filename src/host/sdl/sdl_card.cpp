// The sound card as SDL's audio device, where no PulseAudio server of the
// game's own answers (or SDL_AUDIODRIVER names another driver). SDL's pause
// goes on giving its stream silence, so a rest holds its callback instead:
// the stream stays open, starved. And the choice between the two cards.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "host/sdl/sound_card.h"

namespace host::sdl {
namespace {

// ALSA's own complaints (eight lines without a sound card) go nowhere: the
// one line of ours says it. SDL loads the same library later.
void alsa_error_silent(const char*, int, const char*, int, const char*, ...) {}

void alsa_quiet() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Set = int (*)(Handler);
    if (auto set = reinterpret_cast<Set>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_error_silent);
}

class SdlCard final : public SoundCard {
public:
    explicit SdlCard(CardPull pull) : pull_(std::move(pull)) {}
    ~SdlCard() override {
        if (device_) {
            // (Closing waits for the card's thread, which a hold keeps waiting.)
            hold(false);
            SDL_CloseAudioDevice(device_);
        }
        if (audio_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(int rate, int frames, std::string& why) {
        alsa_quiet();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        audio_up_ = true;
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(frames);
        want.callback = callback;
        want.userdata = this;
        // The device opens paused, and plays once it is here.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, 0);
        if (!device_) {
            why = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    const char* name() const override { return "sdl"; }
    int frames() const override { return have_.samples; }
    int rate() const override { return have_.freq; }
    // Let go, its thread takes the buffer it waited with and refills the
    // stream's at once: three buffers.
    int first_fill() const override { return 3 * have_.samples; }
    void hold(bool held) override {
        if (held == held_) return;
        if (held) SDL_LockAudioDevice(device_);
        else SDL_UnlockAudioDevice(device_);
        held_ = held;
    }
    void pause() override { SDL_PauseAudioDevice(device_, 1); }
    bool lost() const override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len) {
        static_cast<SdlCard*>(self)->pull_(reinterpret_cast<float*>(stream),
                                           static_cast<std::size_t>(len) / sizeof(float));
    }

    CardPull pull_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    bool audio_up_ = false;
    bool held_ = false;
};

// The PulseAudio card is tried where SDL would choose PulseAudio itself:
// SDL_AUDIODRIVER unset, or naming it first.
bool pulse_first() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (!driver || !*driver) return true;
    const char* end = std::strchr(driver, ',');
    const std::size_t length = end ? std::size_t(end - driver) : std::strlen(driver);
    return length == 10 && SDL_strncasecmp(driver, "pulseaudio", length) == 0;
}

}  // namespace

std::unique_ptr<SoundCard> sdl_card_open(int rate, int frames, CardPull pull, std::string& why) {
    auto card = std::make_unique<SdlCard>(std::move(pull));
    if (!card->open(rate, frames, why)) return nullptr;
    return card;
}

std::unique_ptr<SoundCard> sound_card_open(int rate, int frames, CardPull pull, std::string& why,
                                           CardWanted wanted) {
    if (wanted == CardWanted::kPulse || (wanted == CardWanted::kChoose && pulse_first())) {
        std::string pulse_why;
        if (auto card = pulse_card_open(rate, frames, pull, pulse_why)) return card;
        if (wanted == CardWanted::kPulse) {
            why = pulse_why;
            return nullptr;
        }
    }
    return sdl_card_open(rate, frames, std::move(pull), why);
}

}  // namespace host::sdl
