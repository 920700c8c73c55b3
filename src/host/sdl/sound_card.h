// The sound card the window host plays through, whichever it is: a stream
// of its own on a PulseAudio server where one answers (pulse_card.cpp), else
// SDL's audio device (sdl_card.cpp). Either takes whole buffers of samples
// on a thread of its own; sound_card_open chooses, and nothing else of the
// host knows which it has.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace host::sdl {

// Fills `out` with `count` samples, on the card's thread.
using CardPull = std::function<void(float* out, std::size_t count)>;

class SoundCard {
public:
    virtual ~SoundCard() = default;
    // "pulse" or "sdl".
    virtual const char* name() const = 0;
    // Its own buffer, in frames, and its rate.
    virtual int frames() const = 0;
    virtual int rate() const = 0;
    // What it takes at once when let go after a hold, in frames (its own
    // buffers, emptied meanwhile, filled again): rest queued ahead of the
    // sound that ends a rest.
    virtual int first_fill() const = 0;
    // Held, it pulls nothing (the queue it pulls from is then the caller's
    // alone) and gives its sound server nothing to do; let go, it pulls at
    // once.
    virtual void hold(bool held) = 0;
    // Pulls nothing more, for good (the game hurries to its end).
    virtual void pause() = 0;
    // True once its device or sound server went away.
    virtual bool lost() const = 0;
};

// Which card a caller asks for: kChoose, as the game does, or one of the two.
enum class CardWanted { kChoose, kPulse, kSdl };

// A card playing mono at `rate`, pulling `frames` at a time through `pull`:
// the PulseAudio one when a server answers at once (SDL_AUDIODRIVER unset or
// "pulseaudio"), else SDL's. Null, and `why`, when neither opens.
std::unique_ptr<SoundCard> sound_card_open(int rate, int frames, CardPull pull, std::string& why,
                                           CardWanted wanted = CardWanted::kChoose);

// The buffer the PulseAudio card's stream asks for while corked in a rest:
// what the sound server's latency follows, and so how seldom it wakes then,
// and how late it may start again. A tenth of a second: a sink that has
// rendered silence ahead and rewinds only as far as its new latency when
// let go (PulseAudio's null sink) starts the sound after a rest up to about
// a quarter of it late; a shorter one costs the server more in every rest
// (the benchmarks weigh the two), and with two seconds the server all but
// sleeps, but that sound comes up to a second late.
inline constexpr double kPulseRestBufferS = 0.1;

// Each card alone; null and `why` when it does not open.
std::unique_ptr<SoundCard> pulse_card_open(int rate, int frames, CardPull pull, std::string& why,
                                           double rest_buffer_s = kPulseRestBufferS);
std::unique_ptr<SoundCard> sdl_card_open(int rate, int frames, CardPull pull, std::string& why);

}  // namespace host::sdl
