// A replay fed back to the rules: the game's variables set as the recording
// began, then a frame at a time the frame's time point, the rules' update
// step with the recorded time points and draws in place of the clock and
// the generator, the recorded moves and pauses, the frame's step; after each
// frame what it shows, checked against the recording's checkpoints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/digest.h"
#include "replay/format.h"

namespace replay {

class Player {
public:
    // Reads the header: false with the reason for a damaged file, another
    // format, or a game of another version or other rules (both named).
    bool open(std::vector<std::uint8_t> bytes, const std::string& gameVersion, std::uint64_t rules, std::string* error);
    const Header& header() const { return header_; }

    // The game's variables as the recording began; the rules' time and
    // draws from now on taken from the replay, the pause after a lost life
    // not waited for. Until `stop`.
    void start();
    void stop();

    enum class Result { frame, end, failed };
    // One frame; `end` after the last (everything checked), `failed` with
    // error() when the replay is damaged or the game goes another way.
    Result playFrame();
    const std::string& error() const { return error_; }

    bool paused() const { return paused_; }
    std::uint32_t framesPlayed() const { return frames_; }
    std::int64_t frameTime() const { return frameTime_; }
    const FrameValues& values() const { return values_; }
    std::uint64_t digest() const { return chain_; }

    // The rules' seams while playing (public for the seams' plain functions).
    std::int64_t takeTime();
    std::int32_t takeDraw(std::int32_t bound);

private:
    bool readPrefix(Record* r);
    bool next(Record* r);  // the pending record, or the next one read
    void fail(const std::string& why);
    bool applyMove();
    bool applyPause();
    bool checkpoint();
    bool finishChecks();

    std::vector<std::uint8_t> bytes_;
    Header header_;
    std::size_t bodyAt_ = 0;
    BitReader in_{nullptr, 0};
    bool pending_ = false;
    Record pendingRecord_ = Record::end;
    bool failed_ = false, ended_ = false;
    std::string error_;
    std::int64_t lastTime_ = 0, frameTime_ = 0;
    std::int32_t bound_ = 0;
    std::uint32_t frames_ = 0;
    std::uint64_t chain_ = DIGEST_START;
    bool paused_ = false;
    FrameValues values_;
};

const char* recordName(Record r);

}  // namespace replay
