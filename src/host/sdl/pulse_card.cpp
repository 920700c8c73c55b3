// The sound card as a PulseAudio (or PipeWire) stream of the game's own,
// shaped as SDL 2's own stream (float mono, a target of one device buffer,
// the latency adjusted to it), so that the feed's policy holds alike; but
// written as the server asks, not a whole buffer at a time. What
// SDL cannot do, this can: in a rest the stream is corked and asks for a
// deeper buffer meanwhile, so that the sound server seldom wakes for it.
#include <SDL.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "host/sdl/sound_card.h"

namespace host::sdl {
namespace {

// How long a server may take to answer before the card is SDL's: a server
// on this machine answers in milliseconds.
constexpr pa_usec_t kConnectWaitUs = 500'000;

class PulseCard final : public SoundCard {
public:
    PulseCard(int rate, int frames, CardPull pull, double rest_buffer_s)
        : rate_(rate),
          frames_(frames),
          first_fill_(frames),
          rest_buffer_s_(rest_buffer_s),
          pull_(std::move(pull)),
          chunk_(std::size_t(frames)) {}
    ~PulseCard() override;

    bool open(std::string& why);
    const char* name() const override { return "pulse"; }
    int frames() const override { return frames_; }
    int rate() const override { return rate_; }
    // Let go (its stream emptied), it is asked for the stream's buffer at
    // once: what the server made of the one asked for.
    int first_fill() const override { return first_fill_; }
    void hold(bool held) override;
    void pause() override;
    bool lost() const override { return lost_.load(std::memory_order_acquire); }

private:
    bool connect(std::string& why);
    bool stream_start(std::string& why);
    // What the stream takes in steady play, or in a rest.
    pa_buffer_attr attributes(bool rest) const;
    // What the server asks for, pulled a device buffer at a time and
    // written (its lock held).
    void write_what_is_asked();
    // Waits (the lock held) until `done` or the time runs out.
    template <typename Done>
    bool wait_for(Done done);
    void op_drop(pa_operation* op) {
        if (op) pa_operation_unref(op);
    }

    static void on_context(pa_context* c, void* self);
    static void on_stream(pa_stream* s, void* self);
    static void on_write(pa_stream* s, std::size_t, void* self);
    static void on_timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    int rate_;
    int frames_;
    int first_fill_;
    double rest_buffer_s_;
    CardPull pull_;
    std::vector<float> chunk_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // The mainloop lock guards these two: while held (or paused) the
    // stream is corked and nothing is pulled.
    bool held_ = false;
    bool paused_ = false;
    bool prioritised_ = false;  // its thread's priority raised
    bool timed_out_ = false;
    std::atomic<bool> lost_{false};
};

PulseCard::~PulseCard() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

template <typename Done>
bool PulseCard::wait_for(Done done) {
    timed_out_ = false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    timeval until{};
    pa_timeval_add(pa_gettimeofday(&until), kConnectWaitUs);
    pa_time_event* timer = api->time_new(api, &until, on_timeout, this);
    while (!done() && !timed_out_) pa_threaded_mainloop_wait(loop_);
    api->time_free(timer);
    return done();
}

bool PulseCard::open(std::string& why) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        why = "no PulseAudio mainloop";
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    const bool ok = pa_threaded_mainloop_start(loop_) == 0 && connect(why) && stream_start(why);
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

bool PulseCard::connect(std::string& why) {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Quindel");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "quindel");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Quindel", props);
    pa_proplist_free(props);
    if (!context_) {
        why = "no PulseAudio context";
        return false;
    }
    pa_context_set_state_callback(context_, on_context, this);
    // No server of its own started for the game: none answering means SDL's card.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        why = pa_strerror(pa_context_errno(context_));
        return false;
    }
    const auto settled = [this] {
        return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
               pa_context_get_state(context_) == PA_CONTEXT_READY;
    };
    if (!wait_for(settled) || pa_context_get_state(context_) != PA_CONTEXT_READY) {
        why = timed_out_ ? "the PulseAudio server does not answer" : pa_strerror(pa_context_errno(context_));
        return false;
    }
    return true;
}

pa_buffer_attr PulseCard::attributes(bool rest) const {
    pa_buffer_attr a{};
    a.maxlength = static_cast<std::uint32_t>(-1);
    a.tlength = rest ? static_cast<std::uint32_t>(rest_buffer_s_ * rate_) * sizeof(float)
                     : static_cast<std::uint32_t>(frames_) * std::uint32_t(sizeof(float));
    a.prebuf = static_cast<std::uint32_t>(-1);
    a.minreq = static_cast<std::uint32_t>(-1);
    a.fragsize = static_cast<std::uint32_t>(-1);
    return a;
}

bool PulseCard::stream_start(std::string& why) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(rate_), 1};
    stream_ = pa_stream_new(context_, "Beeper", &spec, nullptr);
    if (!stream_) {
        why = pa_strerror(pa_context_errno(context_));
        return false;
    }
    pa_stream_set_state_callback(stream_, on_stream, this);
    pa_stream_set_write_callback(stream_, on_write, this);
    const pa_buffer_attr attr = attributes(false);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        why = pa_strerror(pa_context_errno(context_));
        return false;
    }
    const auto settled = [this] {
        return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) || pa_stream_get_state(stream_) == PA_STREAM_READY;
    };
    if (!wait_for(settled) || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        why = timed_out_ ? "the PulseAudio server does not answer" : pa_strerror(pa_context_errno(context_));
        return false;
    }
    if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_); granted && granted->tlength > 0)
        first_fill_ = static_cast<int>(granted->tlength / sizeof(float));
    write_what_is_asked();
    return true;
}

// Whenever the server asks for more, just what it asks is pulled and
// written, a device buffer at most at a time. (SDL's stream writes a whole
// buffer however little is asked; its buffer then holds up to a buffer over
// its target, the queue's depth swings by as much between two looks, and
// the feed keeps the queue deeper for it.)
void PulseCard::write_what_is_asked() {
    if (held_ || paused_ || lost()) return;
    std::size_t asked = 0;
    while ((asked = pa_stream_writable_size(stream_) / sizeof(float)) > 0) {
        const std::size_t count = std::min(asked, chunk_.size());
        pull_(chunk_.data(), count);
        if (pa_stream_write(stream_, chunk_.data(), count * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            lost_.store(true, std::memory_order_release);
            return;
        }
    }
}

void PulseCard::hold(bool held) {
    pa_threaded_mainloop_lock(loop_);
    if (held != held_ && !paused_ && !lost()) {
        held_ = held;
        if (held) {
            op_drop(pa_stream_cork(stream_, 1, nullptr, nullptr));
            const pa_buffer_attr rest = attributes(true);
            op_drop(pa_stream_set_buffer_attr(stream_, &rest, nullptr, nullptr));
        } else {
            // What the stream still holds from before the rest is rest: it
            // goes, so that the sound after it is asked for at once.
            const pa_buffer_attr play = attributes(false);
            op_drop(pa_stream_set_buffer_attr(stream_, &play, nullptr, nullptr));
            op_drop(pa_stream_flush(stream_, nullptr, nullptr));
            op_drop(pa_stream_cork(stream_, 0, nullptr, nullptr));
            write_what_is_asked();
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseCard::pause() {
    pa_threaded_mainloop_lock(loop_);
    if (!paused_ && !lost()) op_drop(pa_stream_cork(stream_, 1, nullptr, nullptr));
    paused_ = true;
    pa_threaded_mainloop_unlock(loop_);
}

void PulseCard::on_context(pa_context* c, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c))) card->lost_.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(card->loop_, 0);
}

void PulseCard::on_stream(pa_stream* s, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s))) card->lost_.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(card->loop_, 0);
}

void PulseCard::on_write(pa_stream*, std::size_t, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    if (!card->prioritised_) {
        // The mainloop's thread as SDL has its card's: above the game's, so
        // that a busy machine does not leave the server short.
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
        card->prioritised_ = true;
    }
    card->write_what_is_asked();
}

void PulseCard::on_timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* card = static_cast<PulseCard*>(self);
    card->timed_out_ = true;
    pa_threaded_mainloop_signal(card->loop_, 0);
}

}  // namespace

std::unique_ptr<SoundCard> pulse_card_open(int rate, int frames, CardPull pull, std::string& why,
                                           double rest_buffer_s) {
    auto card = std::make_unique<PulseCard>(rate, frames, std::move(pull), rest_buffer_s);
    if (!card->open(why)) return nullptr;
    return card;
}

}  // namespace host::sdl
