// The beeper through the sound card: 48 kHz mono, a 512-frame device buffer
// and as little queued ahead of it as the card's pulls allow (SoundFeed).
// The game's thread renders each retrace's sound a retrace ahead; the
// card's thread takes it from the queue. In the beeper's rests the card is
// held, so that silence costs the sound server nothing.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>

#include "host/common/volume.h"
#include "host/sdl/sdl_host.h"

namespace host::sdl {
namespace {

constexpr int kDeviceFrames = 512;
// Below a 16-bit card's least step: the speaker's rest, however long the
// level takes to settle after a sound.
constexpr float kRestLevel = 1.0f / 65536;
// Only a rest this long holds the card (a second): the short ones between
// a run's steps keep it playing.
constexpr int kRestBeforeHold = 56;

bool at_rest(const std::vector<float>& samples) {
    for (const float s : samples)
        if (std::fabs(s) > kRestLevel) return false;
    return true;
}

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

void no_sound(const char* why) { std::fprintf(stderr, "quindel: no sound: %s; the game plays silent\n", why); }

}  // namespace

void SDLCALL SdlHost::audio_callback(void* self, Uint8* stream, int len) {
    auto* host = static_cast<SdlHost*>(self);
    host->audio_.feed.queue()->read(reinterpret_cast<float*>(stream),
                                    static_cast<std::size_t>(len) / sizeof(float));
}

void SdlHost::audio_open() {
    if (options_.mute || audio_.device) return;
    alsa_quiet();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        no_sound(SDL_GetError());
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
        no_sound(SDL_GetError());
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
    // (Closing waits for the card's thread, which a hold keeps waiting.)
    audio_hold(false, 0);
    SDL_CloseAudioDevice(audio_.device);
    audio_.device = 0;
    audio_.feed.stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlHost::audio_lost() {
    std::fprintf(stderr, "quindel: the sound device went away; the game plays on silent\n");
    audio_close();
    options_.mute = true;
}

// A rest is a retrace whose sound stays at the rest level. Once a rest has
// lasted a second and the card has taken the last sound before it, its
// callback is held (SDL's pause would keep the stream going with silence)
// and the rest goes nowhere; the retrace whose sound ends the rest lets it
// go once that sound is queued, behind a cushion of rest: the sound comes
// no later than it always has, and the card plays nothing that the WAV
// file lacks.
void SdlHost::audio_produce(machine::Clocks until) {
    const std::vector<float>& made = files_.sound_until(until);
    AudioQueue* queue = audio_.feed.queue();
    const bool rest = queue && at_rest(made);
    if (audio_.held && rest) return;
    const std::vector<float>* out = &made;
    if (audio_.card_gain != 1.0f) {
        audio_.for_card = made;
        volume_apply(audio_.for_card, audio_.card_gain);
        out = &audio_.for_card;
    }
    if (audio_.held) {
        // Queued before the card is let go, behind its cushion: it finds
        // the sound there at once. (Not through the feed, which would take
        // the cushion for a card that fell behind and cut the sound's start.)
        rest_settle();
        const std::uint64_t from = queue->written();
        queue->write(out->data(), out->size());
        audio_hold(false, from);
    } else {
        audio_.feed.feed(*out);
    }
    if (!queue || made.empty()) return;
    audio_.rest_retraces = rest ? audio_.rest_retraces + 1 : 0;
    if (!rest) audio_.sound_end = queue->written();
    else if (queue->reads() > 0 && queue->consumed() >= audio_.sound_end && audio_.rest_retraces >= kRestBeforeHold)
        audio_hold(true, queue->written());
}

// What the queue held of the rest when the card stopped is rest too; the
// sound that ends it comes behind a cushion of it, as deep as the card's
// first pulls (it refills its own buffer at once, two device buffers more
// than it takes in steady play) and then one retrace. (The card's thread
// is held meanwhile, so this thread may read.)
void SdlHost::rest_settle() {
    AudioQueue* q = audio_.feed.queue();
    const std::size_t keep = SoundFeed::kCushion + 2 * kDeviceFrames;
    const std::size_t depth = q->depth();
    audio_.rest.assign(depth > keep ? depth - keep : keep - depth, 0.0f);
    if (depth > keep) q->read(audio_.rest.data(), audio_.rest.size());
    else q->write(audio_.rest.data(), audio_.rest.size());
}

void SdlHost::audio_hold(bool hold, std::uint64_t queued) {
    if (!audio_.device || audio_.held == hold) return;
    if (hold) SDL_LockAudioDevice(audio_.device);
    else SDL_UnlockAudioDevice(audio_.device);
    audio_.held = hold;
    timing_.audio_hold(hold, machine::retraces() + 1, wall_now(), queued);
}

}  // namespace host::sdl
