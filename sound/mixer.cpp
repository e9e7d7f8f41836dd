/*
 * Reads WAV files into clips and mixes the playing ones into blocks of output. The game's thread
 * puts clip numbers into a ring with triggerClip(); the audio thread empties it in mixInto(),
 * gives each number a voice, adds the voices up and passes the sums through softLimit(). While the
 * output runs, only the game's thread moves tail and only the audio thread moves head, which is
 * what lets the ring work without a lock. The clips are read without one too, so they must not
 * change meanwhile.
 */
#include "sound/mixer.h"

#include <cstring>

namespace {

// The bytes go through unsigned char because a signed char of 0x80 or more would spread its sign
// over the higher bits. The caller checks that four bytes are there.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

void startVoice(Mixer& m, int clip) {
    // A free voice, or else the one that has played longest.
    Voice* pick = &m.voices[0];
    for (Voice& v : m.voices) {
        if (v.clip < 0) {
            pick = &v;
            break;
        }
        // The position counts samples played, so the largest belongs to the voice running longest;
        // on a tie the earlier one stays picked.
        if (v.pos > pick->pos) pick = &v;
    }
    pick->clip = clip;
    pick->pos = 0;
}

}  // namespace

// Walks the chunks until the first "data", skipping those it does not know. On failure the clip is
// left empty, which triggerClip() treats as nothing to play.
bool parseWav(const std::string& b, Clip& clip, std::string& error) {
    clip.samples.clear();
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        // Compared with what is left rather than by adding to body, since a huge size could
        // overflow the sum. The loop's condition keeps body within the file.
        if (size > b.size() - body) {
            error = "chunk '" + id + "' runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            const unsigned format = le16(b, body), channels = le16(b, body + 2), bits = le16(b, body + 14);
            const std::uint32_t rate = le32(b, body + 4);
            if (format != 1 || channels != 1 || bits != 16 || rate != SOUND_RATE) {
                error = "not 16-bit mono PCM at " + std::to_string(SOUND_RATE) + " Hz";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "sound data before its format";
                return false;
            }
            // An odd last byte is dropped: 5 bytes give 2 samples, and 1 byte gives none and is
            // refused below.
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<std::int16_t>(le16(b, body + 2 * i));
            if (clip.samples.empty()) {
                error = "no sound data";
                return false;
            }
            return true;
        }
        // Chunks start at even offsets, so an odd size has a padding byte: a body at 20 with 5
        // bytes puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    error = "no sound data";
    return false;
}

void triggerClip(Mixer& m, int clip) {
    if (m.muted.load(std::memory_order_relaxed)) return;
    if (clip < 0 || clip >= static_cast<int>(m.clips.size()) || m.clips[clip].samples.empty()) return;
    const unsigned t = m.tail.load(std::memory_order_relaxed);
    // Both counters run on and wrap, and the unsigned difference is still the number waiting. The
    // queue's length must stay a power of two for the slots to follow on across the wrap.
    if (t - m.head.load(std::memory_order_acquire) >= TRIGGER_QUEUE) return;
    m.queue[t % TRIGGER_QUEUE] = clip;
    // Published only after the slot is filled, so the audio thread never reads a slot not yet
    // written.
    m.tail.store(t + 1, std::memory_order_release);
}

std::int16_t softLimit(int sum) {
    constexpr long long room = 32767 - LIMITER_KNEE;
    const long long mag = sum < 0 ? -static_cast<long long>(sum) : sum;
    if (mag <= LIMITER_KNEE) return static_cast<std::int16_t>(sum);
    const long long over = mag - LIMITER_KNEE;
    // The added part stays below room however large the sum: 32767 is 6553 over the knee and comes
    // out as 26214 + 3276 = 29490. The product can pass 32 bits, hence long long.
    const long long bent = LIMITER_KNEE + over * room / (room + over);
    return static_cast<std::int16_t>(sum < 0 ? -bent : bent);
}

void mixInto(Mixer& m, std::int16_t* out, int frames) {
    // The queue first, then the mute: a trigger seen here was made after any
    // unmute that preceded it on the game's thread, so that unmute is seen too.
    unsigned h = m.head.load(std::memory_order_relaxed);
    const unsigned t = m.tail.load(std::memory_order_acquire);
    const bool muted = m.muted.load(std::memory_order_acquire);
    // Muted, the triggers are still taken out, so they do not all sound at the unmute.
    for (; h != t; ++h)
        if (!muted) startVoice(m, m.queue[h % TRIGGER_QUEUE]);
    m.head.store(h, std::memory_order_release);

    if (muted) {
        for (Voice& v : m.voices) v.clip = -1;
        std::memset(out, 0, sizeof(std::int16_t) * static_cast<std::size_t>(frames));
    } else {
        // Whole voices at a time into a wide sum, limited once at the end.
        int sum[512];
        for (int done = 0; done < frames;) {
            const int n = frames - done < 512 ? frames - done : 512;
            std::memset(sum, 0, sizeof(int) * static_cast<std::size_t>(n));
            for (Voice& v : m.voices) {
                if (v.clip < 0) continue;
                const std::vector<std::int16_t>& s = m.clips[static_cast<std::size_t>(v.clip)].samples;
                int i = 0;
                // The position carries over to the next piece or block: 1000 samples play as 512
                // and then 488, and the voice goes idle.
                for (; i < n && v.pos < s.size(); ++i) sum[i] += s[v.pos++];
                if (v.pos >= s.size()) v.clip = -1;
            }
            for (int i = 0; i < n; ++i) out[done + i] = softLimit(sum[i]);
            done += n;
        }
    }
    // Silent blocks count too, so the number keeps pace with the output.
    m.framesMixed.fetch_add(frames, std::memory_order_release);
}
