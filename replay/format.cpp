/*
 * Turns a replay's header into bytes and back, and packs its records as a stream of bits. The
 * codes of BitWriter have their mirrors in BitReader, and headerBytes and readHeader go through
 * the same fields in the same order, low byte first, so a change on one side needs the same on the
 * other. A file is finished by seal, which has readHeader find the body and then fills in the
 * checksum.
 */
#include "replay/format.h"

#include <cstring>

namespace replay {

void BitWriter::bits(std::uint64_t value, int count) {
    // Drops anything above count, which unsignedCode relies on to cut its parts out of whole
    // values. A shift by 64 is undefined, hence the test.
    if (count < 64) value &= (std::uint64_t{1} << count) - 1;
    while (count > 0) {
        const int used = static_cast<int>(count_ % 8);
        if (used == 0) out_.push_back(0);
        // Takes what still fits in the current byte: with 6 bits used and 5 to write, 2 go here
        // and 3 into a new byte.
        const int take = 8 - used < count ? 8 - used : count;
        out_.back() = static_cast<std::uint8_t>(out_.back() | ((value & ((1u << take) - 1)) << used));
        value >>= take;
        count -= take;
        count_ += static_cast<std::size_t>(take);
    }
}

void BitWriter::unsignedCode(std::uint64_t value, int k) {
    // value = q * 2^k + low; q + 1 as Elias gamma: its width - 1 in zeros, a
    // one, then its bits below the top one.
    const std::uint64_t q = (value >> k) + 1;  // value < 2^64, k >= 1 in every use: no overflow
    // Ends as the number of bits below q's top one. For value 9 and k 2, q is 3 and width 1: a
    // zero, a one, the bit 1, then the low bits of 9 (01), five bits in all.
    int width = 0;
    while (width < 64 && (q >> width) > 1) ++width;
    bits(0, width);
    bit(true);
    bits(q, width);
    bits(value, k);
}

void BitWriter::signedCode(std::int64_t value, int k) {
    // Folds the sign into the lowest bit so that small negatives stay short too: 0, -1, 1, -2
    // become 0, 1, 2, 3. Working on the complement avoids negating the smallest value, which would
    // overflow.
    const std::uint64_t u = value < 0 ? ((~static_cast<std::uint64_t>(value)) << 1) | 1 : static_cast<std::uint64_t>(value) << 1;
    unsignedCode(u, k);
}

bool BitReader::bits(int count, std::uint64_t* value) {
    *value = 0;
    if (count < 0 || count > 64 || pos_ + static_cast<std::size_t>(count) > size_ * 8) {
        // Moving to the end makes every later read of at least one bit fail as well.
        pos_ = size_ * 8;
        return false;
    }
    for (int i = 0; i < count; ++i, ++pos_)
        if ((data_[pos_ / 8] >> (pos_ % 8)) & 1) *value |= std::uint64_t{1} << i;
    return true;
}

bool BitReader::bit(bool* b) {
    std::uint64_t v = 0;
    const bool ok = bits(1, &v);
    *b = v != 0;
    return ok;
}

bool BitReader::unsignedCode(int k, std::uint64_t* value) {
    *value = 0;
    int width = 0;
    for (;;) {
        bool one = false;
        if (!bit(&one)) return false;
        if (one) break;
        // A code this long says more than 64 bits: nothing we write.
        if (++width + k > 64) return false;
    }
    std::uint64_t rest = 0, low = 0;
    if (!bits(width, &rest) || !bits(k, &low)) return false;
    // Puts back the top one that was not stored, then takes off the 1 the writer added. With width
    // 1, rest 1, k 2 and low 1, q is 3 - 1 = 2 and the value 2 * 4 + 1 = 9.
    const std::uint64_t q = ((width == 64 ? 0 : std::uint64_t{1} << width) | rest) - 1;
    // Refuses a q whose top bits the shift by k would push out of 64 bits.
    if (k > 0 && (q >> (64 - k)) != 0) return false;
    *value = (k == 64 ? 0 : q << k) | low;
    return true;
}

bool BitReader::signedCode(int k, std::int64_t* value) {
    std::uint64_t u = 0;
    const bool ok = unsignedCode(k, &u);
    *value = (u & 1) ? static_cast<std::int64_t>(~(u >> 1)) : static_cast<std::int64_t>(u >> 1);
    return ok;
}

bool BitReader::atPaddedEnd() const {
    if (pos_ >= size_ * 8) return true;
    // A whole byte or more left over is more than padding. Below that, the position lies in the
    // last byte, and its unread upper bits must be zero.
    if (size_ * 8 - pos_ >= 8) return false;
    return (data_[size_ - 1] >> (pos_ % 8)) == 0;
}

// A bound of 8 takes 3 bits, 10 takes 4, and 1 takes none, since the draw can only be 0. Writer
// and reader must agree on this width, as it is not stored.
int drawBits(std::int64_t bound) {
    int n = 0;
    while (n < 63 && (std::int64_t{1} << n) < bound) ++n;
    return n;
}

namespace {

void put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One length byte, then the text cut to `most` bytes; the limits in use, 32 and 12, fit in that
// byte.
void putText(std::vector<std::uint8_t>& out, const std::string& s, std::size_t most) {
    const std::size_t n = s.size() < most ? s.size() : most;
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// A cursor over the header whose failure sticks: once ok is false, take gives 0 and moves no
// further, so readHeader can read every field and test once. `at` never passes size, so size - at
// cannot wrap.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    bool ok = true;

    std::uint64_t take(int n) {
        if (!ok || size - at < static_cast<std::size_t>(n)) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t{data[at + i]} << (8 * i);
        at += static_cast<std::size_t>(n);
        return v;
    }
    std::int32_t int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(take(4))); }
    bool text(std::string* s, std::size_t most) {
        const std::size_t n = take(1);
        if (!ok || n > most || size - at < n) return ok = false;
        s->assign(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return true;
    }
};

}  // namespace

std::vector<std::uint8_t> headerBytes(const Header& h) {
    std::vector<std::uint8_t> out(MAGIC, MAGIC + sizeof MAGIC);
    put(out, h.format, 2);
    putText(out, h.gameVersion, MAX_VERSION_BYTES);
    put(out, h.rulesDigest, 8);
    putText(out, h.name, MAX_NAME_BYTES);
    put(out, static_cast<std::uint32_t>(h.finalPoints), 4);
    put(out, static_cast<std::uint32_t>(h.finalLevel), 4);
    put(out, h.frames, 4);
    put(out, h.finalDigest, 8);
    const StartState& s = h.state;
    for (std::int32_t v : {s.level, s.lives, s.points, s.levelStartPoints, s.puntiLivello, s.nClienti, s.start,
                           s.heroPos, s.nBoccali, s.cont, s.milliseconds, s.milliseconds2})
        put(out, static_cast<std::uint32_t>(v), 4);
    put(out, s.difficoltaBits, 4);
    put(out, static_cast<std::uint64_t>(s.previousTime), 8);
    put(out, h.bodyBytes, 4);
    // Must stay the last field: fileChecksum and seal look for it in the four bytes before the
    // body.
    put(out, h.checksum, 4);
    return out;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    // Inverting on entry and on return lets calls chain: the result for one piece, passed as crc,
    // gives the sum of both pieces joined.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones or zero, so the polynomial is applied only when the bit
        // shifted out is 1.
        for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

namespace {

// Where the checksum lies: the header's last four bytes, before the body.
std::uint32_t fileChecksum(const std::uint8_t* data, std::size_t size, std::size_t bodyAt) {
    const std::uint32_t head = crc32(data, bodyAt - 4);
    // Carries on from the header's sum, passing over the four checksum bytes, which cannot be part
    // of their own sum.
    return crc32(data + bodyAt, size - bodyAt, head);
}

}  // namespace

void seal(std::vector<std::uint8_t>& file) {
    Header h;
    std::size_t bodyAt = 0;
    std::string error;
    // Read unchecked, since the checksum is not right yet. A header whose frame count or body size
    // does not hold is refused, and the file is then left as it was.
    if (!readHeader(file.data(), file.size(), &h, &bodyAt, &error, false)) return;
    const std::uint32_t c = fileChecksum(file.data(), file.size(), bodyAt);
    for (int i = 0; i < 4; ++i) file[bodyAt - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c >> (8 * i));
}

bool readHeader(const std::uint8_t* data, std::size_t size, Header* h, std::size_t* bodyAt, std::string* error,
                bool checked) {
    // A beginning of the magic counts as a replay cut short, not as a foreign file. The size is
    // tested first so that an empty input is not compared.
    if (size < sizeof MAGIC && (size == 0 || std::memcmp(data, MAGIC, size) == 0)) {
        *error = "damaged: the file ends inside its header (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (size < sizeof MAGIC || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        *error = "not a Mugsley replay (its first bytes are not a replay's)";
        return false;
    }
    Bytes in{data, size, sizeof MAGIC};
    h->format = static_cast<std::uint16_t>(in.take(2));
    // Tested before the other fields, because another format may lay them out differently.
    if (in.ok && h->format != FORMAT_VERSION) {
        *error = "a replay of format " + std::to_string(h->format) + "; this game reads format " +
                 std::to_string(FORMAT_VERSION);
        return false;
    }
    in.text(&h->gameVersion, MAX_VERSION_BYTES);
    h->rulesDigest = in.take(8);
    in.text(&h->name, MAX_NAME_BYTES);
    h->finalPoints = in.int32();
    h->finalLevel = in.int32();
    h->frames = static_cast<std::uint32_t>(in.take(4));
    h->finalDigest = in.take(8);
    StartState& s = h->state;
    for (std::int32_t* v : {&s.level, &s.lives, &s.points, &s.levelStartPoints, &s.puntiLivello, &s.nClienti, &s.start,
                            &s.heroPos, &s.nBoccali, &s.cont, &s.milliseconds, &s.milliseconds2})
        *v = in.int32();
    s.difficoltaBits = static_cast<std::uint32_t>(in.take(4));
    s.previousTime = static_cast<std::int64_t>(in.take(8));
    h->bodyBytes = static_cast<std::uint32_t>(in.take(4));
    h->checksum = static_cast<std::uint32_t>(in.take(4));
    if (!in.ok) {
        *error = "damaged: the file ends inside its header (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (h->frames == 0 || h->frames > MAX_FRAMES) {
        *error = "damaged: it says " + std::to_string(h->frames) + " frames (at most " + std::to_string(MAX_FRAMES) + ")";
        return false;
    }
    if (h->bodyBytes > MAX_BODY_BYTES) {
        *error = "damaged: it says " + std::to_string(h->bodyBytes) + " bytes of records (at most " +
                 std::to_string(MAX_BODY_BYTES) + ")";
        return false;
    }
    // The body must fill the rest of the file exactly; the player later takes bodyBytes as the
    // length it may read.
    if (size - in.at != h->bodyBytes) {
        *error = size - in.at < h->bodyBytes
                     ? "damaged: cut short, " + std::to_string(size - in.at) + " of its " + std::to_string(h->bodyBytes) +
                           " bytes of records are there"
                     : "damaged: " + std::to_string(size - in.at - h->bodyBytes) + " bytes follow its records";
        return false;
    }
    // Comes last, so that a file cut short is reported as that and not as a bad checksum.
    if (checked && fileChecksum(data, size, in.at) != h->checksum) {
        *error = "damaged: its bytes do not match its checksum";
        return false;
    }
    *bodyAt = in.at;
    return true;
}

}  // namespace replay
