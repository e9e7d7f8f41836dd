// A game written down as it is played: the shell tells the recorder each
// frame's time point, every time point and draw the rules took (through the
// rules' seams), each move the rules carried out and each pause, and what
// the frame showed once its step is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/digest.h"
#include "replay/format.h"

namespace replay {

// Frames between two checkpoints: a divergence is found within a second.
inline constexpr std::uint32_t CHECKPOINT_FRAMES = 60;
// The frame a 60 Hz loop takes, in nanoseconds: frame times are kept as
// their difference from it.
inline constexpr std::int64_t FRAME_NS = 1'000'000'000LL / 60;

class Recorder {
public:
    // A new recording from the game as it stands (see StartState).
    void begin(const StartState& state);
    bool active() const { return active_; }
    void drop() { *this = Recorder{}; }

    // A frame begins at `timeNs` with the frame counter and frame time the
    // shell gave it.
    void frame(std::int64_t timeNs, std::int32_t cont, std::int32_t milliseconds);
    // A time point the rules took during the frame, a draw below `bound`.
    void time(std::int64_t timeNs);
    void draw(std::int32_t bound, std::int32_t value);
    // A move the rules carried out; `counter` for toCounter only.
    void move(Move m, int source, int counter = 0);
    // The pause begins, or ends after `shiftNs` nanoseconds.
    void pause(bool on, std::int64_t shiftNs = 0);
    // The frame's step is done and it shows `values`.
    void frameDone(const FrameValues& values);

    // The End record and the header before it: the file's bytes. The
    // recording stays until dropped, so it can be written again with a name.
    std::vector<std::uint8_t> bytes(const std::string& gameVersion, std::uint64_t rules, const std::string& name) const;
    void finish();
    bool finished() const { return finished_; }
    std::uint32_t frames() const { return frames_; }
    std::int32_t finalPoints() const { return last_.v[1]; }
    std::int32_t finalLevel() const { return last_.v[0]; }
    std::uint64_t digest() const { return chain_; }

private:
    void prefix(Record r);

    bool active_ = false, finished_ = false;
    StartState state_;
    BitWriter out_;
    std::int64_t lastTime_ = 0, frameTime_ = 0;
    std::int32_t lastCont_ = 0;
    std::int32_t bound_ = 0;
    std::uint32_t frames_ = 0;
    std::uint64_t chain_ = DIGEST_START;
    FrameValues last_;
};

// Points the rules' seams at `r`: each time point and draw is taken as by
// default (adesso(), std::rand()) and written down when `r` is recording.
// nullptr gives the seams their defaults back.
void recordRules(Recorder* r);

// The start state of the game as it stands, the frame before `previousNs`.
StartState currentStartState(std::int64_t previousNs);

// Writes the prefix code of a record (shared with the player's tests).
void writePrefix(BitWriter& out, Record r);

}  // namespace replay
