// The beeper through the sound card: 48 kHz mono, a 512-frame device buffer
// and as little queued ahead of it as the card's pulls allow (SoundFeed).
// The game's thread renders each retrace's sound a retrace ahead; the
// card's thread takes it from the queue. In the beeper's rests the card is
// held, so that silence costs the sound server little (sound_card.h).
#include <cstdio>

#include "host/common/volume.h"
#include "host/sdl/sdl_host.h"

namespace host::sdl {
namespace {

constexpr int kDeviceFrames = 512;
// Only a rest this long holds the card (a second): the short ones between
// a run's steps keep it playing.
constexpr int kRestBeforeHold = 56;

void no_sound(const char* why) { std::fprintf(stderr, "quindel: no sound: %s; the game plays silent\n", why); }

}  // namespace

void SdlHost::audio_open() {
    if (options_.mute || audio_.card) return;
    // The queue stands before the card's thread first pulls from it.
    audio_.feed.start();
    AudioQueue* queue = audio_.feed.queue();
    std::string why;
    audio_.card = sound_card_open(
        static_cast<int>(machine::kSampleRate), kDeviceFrames,
        [queue](float* out, std::size_t count) { queue->read(out, count); }, why);
    if (!audio_.card) {
        no_sound(why.c_str());
        audio_.feed.stop();
        options_.mute = true;
        return;
    }
    timing_.audio_device(audio_.card->frames(), audio_.card->rate(), audio_.card->name());
}

void SdlHost::audio_close() {
    if (!audio_.card) return;
    audio_hold(false, 0);
    audio_.card.reset();
    audio_.feed.stop();
}

void SdlHost::audio_lost() {
    std::fprintf(stderr, "quindel: the sound device went away; the game plays on silent\n");
    audio_close();
    options_.mute = true;
}

void SdlHost::audio_pause() {
    if (audio_.card) audio_.card->pause();
}

// A rest is a retrace whose sound stays at the rest level. Once a rest has
// lasted a second and the card has taken the last sound before it, the
// card is held and the rest goes nowhere; the retrace whose sound ends the
// rest lets it go once that sound is queued, behind a cushion of rest: the
// sound comes no later than it always has, and the card plays nothing that
// the WAV file lacks. (A card gone away is noticed here, once a retrace.)
void SdlHost::audio_produce(machine::Clocks until) {
    if (audio_.card && audio_.card->lost()) audio_lost();
    const std::vector<float>& made = files_.sound_until(until);
    AudioQueue* queue = audio_.feed.queue();
    const bool rest = queue && SoundFeed::at_rest(made);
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
        queue->cushion(
            {from, static_cast<std::size_t>(audio_.card->first_fill()), static_cast<double>(audio_.card->rate())});
        audio_.feed.resumed();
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

// What of the cushion before the sound that ended a rest the card no
// longer needs goes on waking, before the retrace is logged and its sound
// added, as it goes at the card's own reads: a sound server that starts
// late would otherwise leave every sound after it that much later for
// seconds, until the rate matching took it up. (The sound itself is never
// cut.)
void SdlHost::cushion_trim() {
    if (AudioQueue* q = audio_.feed.queue()) q->cushion_trim();
}

// What the queue held of the rest when the card stopped is rest too; the
// sound that ends it comes behind a cushion of it: what the card takes at
// once when let go (its own buffers), and then the least the queue is kept
// at in steady play (the feed finds the card's own unevenness again as it
// plays). (The card is held meanwhile, so this thread may read.)
void SdlHost::rest_settle() {
    AudioQueue* q = audio_.feed.queue();
    const std::size_t keep = static_cast<std::size_t>(audio_.card->first_fill()) + SoundFeed::kLowest;
    const std::size_t depth = q->depth();
    audio_.rest.assign(depth > keep ? depth - keep : keep - depth, 0.0f);
    if (depth > keep) q->read(audio_.rest.data(), audio_.rest.size());
    else q->write(audio_.rest.data(), audio_.rest.size());
}

void SdlHost::audio_hold(bool hold, std::uint64_t queued) {
    if (!audio_.card || audio_.held == hold) return;
    audio_.card->hold(hold);
    audio_.held = hold;
    timing_.audio_hold(hold, machine::retraces() + 1, wall_now(), queued);
}

}  // namespace host::sdl
