// Replays: a game kept as what its frames handed the rules, so it plays
// again frame for frame on any build. docs/replay-format.md describes the
// bytes; this folder is plain C++ over game/ (no files, no clock, no window):
//   format    the header, the bit stream of the records, their limits
//   recorder  a game being played, written as it goes (Recorder)
//   player    a replay fed back to the rules a frame at a time (Player)
//   digest    what a frame shows of the game, as one number (frameDigest)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

inline constexpr char MAGIC[8] = {'M', 'U', 'G', 'S', 'R', 'P', 'L', '\x1A'};
inline constexpr std::uint16_t FORMAT_VERSION = 1;

// Bounds every reading keeps, whatever a file says.
inline constexpr std::size_t MAX_VERSION_BYTES = 32;
inline constexpr std::size_t MAX_NAME_BYTES = 12;
inline constexpr std::uint32_t MAX_BODY_BYTES = 64u << 20;  // some 40 hours of play
inline constexpr std::uint32_t MAX_FRAMES = 1u << 24;      // over three days at 60 Hz

// The game as the recording began: everything the rules hold then that
// `init` does not lay out anew (the counters are empty at a game's start).
struct StartState {
    std::int32_t level = 1, lives = 3, points = 0, levelStartPoints = 0, puntiLivello = 0;
    std::int32_t nClienti = 1000, start = 3, heroPos = 0, nBoccali = 4;
    std::int32_t cont = 0, milliseconds = 0, milliseconds2 = 0;
    std::uint32_t difficoltaBits = 0;  // the float's own bits
    std::int64_t previousTime = 0;     // the frame before the first, in nanoseconds
    bool operator==(const StartState&) const = default;
};

struct Header {
    std::uint16_t format = FORMAT_VERSION;
    std::string gameVersion;           // the program that recorded it
    std::uint64_t rulesDigest = 0;     // rulesDigest() of that program
    std::string name;                  // the row's name once saved, else empty
    std::int32_t finalPoints = 0, finalLevel = 0;
    std::uint32_t frames = 0;
    std::uint64_t finalDigest = 0;     // the digest after the last frame
    StartState state;
    std::uint32_t bodyBytes = 0;
    std::uint32_t checksum = 0;        // CRC-32 of the header before it and the body
};

// The records of the body, each led by a prefix code (see the document).
enum class Record : std::uint8_t { draw, frame, time, action, bound, pause, checkpoint, end };

// A move of the player's the rules took, and what it came from (the
// shell's Source: 0 key, 1 pad, 2 pointer).
enum class Move : std::uint8_t { serve, up, down, toCounter };
inline constexpr int SOURCES = 3;

// Bits written and read least significant first, bytes in order.
class BitWriter {
public:
    void bits(std::uint64_t value, int count);
    void bit(bool b) { bits(b ? 1 : 0, 1); }
    // Exp-Golomb of order k: small values short, any 64-bit value possible.
    void unsignedCode(std::uint64_t value, int k);
    void signedCode(std::int64_t value, int k);
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::size_t bitCount() const { return count_; }

private:
    std::vector<std::uint8_t> out_;
    std::size_t count_ = 0;
};

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // False past the end: the value is then 0 and stays so.
    bool bits(int count, std::uint64_t* value);
    bool bit(bool* b);
    bool unsignedCode(int k, std::uint64_t* value);
    bool signedCode(int k, std::int64_t* value);
    // Whether all that is left is the zero bits that fill the last byte.
    bool atPaddedEnd() const;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;  // in bits
};

// The header's bytes, and back. Reading says what is wrong, and never
// trusts a length or count beyond the bounds above or the bytes given.
std::vector<std::uint8_t> headerBytes(const Header& h);
// On success the header and where the body begins; else the reason.
// `checked`: the checksum too (the fuzz target and seal look past it).
bool readHeader(const std::uint8_t* data, std::size_t size, Header* h, std::size_t* bodyAt, std::string* error,
                bool checked = true);

// CRC-32 (the common one, as zip and PNG have it).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
// Sets the checksum of a whole file (header and body) to what its bytes give.
void seal(std::vector<std::uint8_t>& file);

// Bits a draw below `bound` takes: enough for bound - 1.
int drawBits(std::int64_t bound);

}  // namespace replay
