/*
 * Plays a recorded game by running the rules themselves, with the clock and the draws replaced by
 * records. After open and start, each playFrame reads a frame record, runs the update step, then
 * applies the frame's moves and pauses. While the rules run they call back through replayedNow and
 * replayedDraw into takeTime and takeDraw, which read the same bit stream, so records must lie in
 * the very order the rules ask for them. The first failure is kept, and from then on next hands
 * out no records. stop gives the rules back the platform's clock and draws.
 */
#include "replay/player.h"

#include <chrono>
#include <cstring>

#include "game/game.h"
#include "replay/recorder.h"

namespace replay {

namespace {

// The rules call plain functions, which carry no object, so the player in use is kept here. It has
// to be set before either replacement below is called.
Player* playing = nullptr;

TimePoint replayedNow() { return TimePoint(std::chrono::nanoseconds(playing->takeTime())); }
std::int32_t replayedDraw(std::int32_t bound) { return playing->takeDraw(bound); }
void noWait(int) {}

// The lowest `digits` hex digits of v, padded with zeros: hex(0xAB, 4) is "00ab".
std::string hex(std::uint64_t v, int digits) {
    static const char H[] = "0123456789abcdef";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = H[v & 0xF];
    return s;
}

// Within what a nanosecond count of the clock can hold, with room to add a frame.
constexpr std::int64_t TIME_LIMIT = std::int64_t{1} << 62;

}  // namespace

const char* recordName(Record r) {
    switch (r) {
    case Record::draw: return "a draw";
    case Record::frame: return "a new frame";
    case Record::time: return "a time point";
    case Record::action: return "a move";
    // A bound record only leads a draw whose bound has changed, so messages call both a draw.
    case Record::bound: return "a draw";
    case Record::pause: return "a pause";
    case Record::checkpoint: return "a checkpoint";
    case Record::end: return "the end";
    }
    return "?";
}

bool Player::open(std::vector<std::uint8_t> bytes, const std::string& gameVersion, std::uint64_t rules,
                  std::string* error) {
    *this = Player{};
    bytes_ = std::move(bytes);
    if (!readHeader(bytes_.data(), bytes_.size(), &header_, &bodyAt_, error)) return false;
    // Replays hold inputs, not positions, so other rules would turn the same records into another
    // game.
    if (header_.gameVersion != gameVersion || header_.rulesDigest != rules) {
        *error = "recorded by Mugsley " + header_.gameVersion + (header_.gameVersion == gameVersion ? " with other rules" : "") +
                 "; this is Mugsley " + gameVersion + ", whose rules may play it otherwise";
        return false;
    }
    const StartState& s = header_.state;
    auto within = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
    // These values go straight into the game's variables, so they are held to their ranges first;
    // heroPos, for one, must name an existing counter. The limit on previousTime leaves room for
    // the times added to it.
    if (!within(s.level, 1, 1'000'000) || !within(s.lives, 1, 3) || s.points < 0 || !within(s.start, 0, 3) ||
        !within(s.heroPos, 0, NUM_TABLES - 1) || !within(s.nBoccali, 1, NUM_DRINK_SLOTS) || s.cont < 0 ||
        s.milliseconds2 < 0 || s.previousTime < -TIME_LIMIT || s.previousTime > TIME_LIMIT) {
        *error = "damaged: the game it starts from cannot be (level " + std::to_string(s.level) + ", lives " +
                 std::to_string(s.lives) + ", counter " + std::to_string(s.heroPos) + ")";
        return false;
    }
    // The reader keeps a pointer into bytes_, so bytes_ must stay unchanged for as long as records
    // are read.
    in_ = BitReader(bytes_.data() + bodyAt_, header_.bodyBytes);
    return true;
}

void Player::start() {
    const StartState& s = header_.state;
    resetAll();
    // The counters of a level past the last layout keep the last one's.
    level = s.level > 6 ? 6 : s.level;
    // Runs with the level held to 6, before the assignments below, so that the recorded values
    // stand over whatever it sets.
    init();
    level = s.level;
    hero.lives = s.lives;
    hero.points = s.points;
    hero.pos = s.heroPos;
    levelStart.points = s.levelStartPoints;
    puntiLivello = s.puntiLivello;
    nClienti = s.nClienti;
    nBoccali = s.nBoccali;
    float d;
    static_assert(sizeof d == sizeof s.difficoltaBits);
    // Copies the bits and converts nothing, so the float is exactly the recorded one.
    std::memcpy(&d, &s.difficoltaBits, sizeof d);
    difficolta = d;
    ::start = s.start;
    cont = s.cont;
    milliseconds = s.milliseconds;
    milliseconds2 = s.milliseconds2;
    // Both start at the frame before the first, from which playFrame counts the first frame's
    // time.
    lastTime_ = frameTime_ = s.previousTime;
    playing = this;
    rulesNow = replayedNow;
    rulesDraw = replayedDraw;
    pausa = noWait;
}

void Player::stop() {
    // A player that is not the one in use, or is already stopped, must not take the hooks from
    // another.
    if (playing != this) return;
    playing = nullptr;
    rulesNow = platformNow;
    rulesDraw = platformDraw;
}

void Player::fail(const std::string& why) {
    // Only the first reason is kept, since later ones tend to follow from it. frames_ counts
    // finished frames, so after 100 of them the message says frame 101.
    if (failed_) return;
    failed_ = true;
    error_ = "frame " + std::to_string(frames_ + 1) + ": " + why;
}

// The commonest kinds have the shortest codes: 0 is a draw, 10 a frame, 110 a time point, and 111
// leads three more bits for the rest. Those bits count from Record::action, so 2 is a pause and 5
// to 7 are refused. The order of the enum is thus part of the format.
bool Player::readPrefix(Record* r) {
    bool b = false;
    if (!in_.bit(&b)) return false;
    if (!b) return *r = Record::draw, true;
    if (!in_.bit(&b)) return false;
    if (!b) return *r = Record::frame, true;
    if (!in_.bit(&b)) return false;
    if (!b) return *r = Record::time, true;
    std::uint64_t kind = 0;
    if (!in_.bits(3, &kind)) return false;
    if (kind > static_cast<std::uint64_t>(Record::end) - static_cast<std::uint64_t>(Record::action)) {
        fail("damaged: a record of no kind this game writes");
        return false;
    }
    *r = static_cast<Record>(static_cast<std::uint64_t>(Record::action) + kind);
    return true;
}

bool Player::next(Record* r) {
    if (failed_) return false;
    // A record put back by playFrame: only its prefix has been read, and its contents still come
    // next in the stream.
    if (pending_) {
        pending_ = false;
        *r = pendingRecord_;
        return true;
    }
    if (readPrefix(r)) return true;
    // Does nothing if readPrefix has already failed over an unknown kind, as the first reason
    // stays.
    fail("damaged: the records end before the end record");
    return false;
}

// Called by the rules in the middle of their step, where it cannot stop them. After a failure it
// returns the frame's own time, and playFrame sees failed_ once the rules return.
std::int64_t Player::takeTime() {
    Record r;
    if (!next(&r)) return frameTime_;
    std::int64_t delta = 0;
    if (r != Record::time) {
        fail(std::string("the rules took a time point where the recording has ") + recordName(r));
        return frameTime_;
    }
    if (!in_.signedCode(10, &delta) || delta < -TIME_LIMIT || delta > TIME_LIMIT) {
        fail("damaged: a time point cut short or out of range");
        return frameTime_;
    }
    // Time points are stored as distances from the frame's time, which is why playFrame sets
    // frameTime_ before the update step.
    const std::int64_t t = frameTime_ + delta;
    if (t < -TIME_LIMIT || t > TIME_LIMIT) fail("damaged: a time point out of range");
    return failed_ ? frameTime_ : t;
}

std::int32_t Player::takeDraw(std::int32_t bound) {
    // Whatever goes wrong, a draw that brings nobody: the frame ends soon.
    const std::int32_t none = bound > 0 ? bound - 1 : 0;
    Record r;
    if (!next(&r)) return none;
    // A bound is written ahead of a draw and holds for the draws after it until another comes.
    // bound_ starts at 0, so the first draw needs one.
    if (r == Record::bound) {
        std::uint64_t b = 0;
        if (!in_.unsignedCode(1, &b) || b < 1 || b > 0x7FFFFFFF) {
            fail("damaged: a draw's bound cut short or out of range");
            return none;
        }
        bound_ = static_cast<std::int32_t>(b);
        if (!next(&r)) return none;
    }
    if (r != Record::draw) {
        fail(std::string("the rules drew a number where the recording has ") + recordName(r));
        return none;
    }
    // A different bound shows that the rules have taken another path, even before the number drawn
    // could.
    if (bound_ != bound) {
        fail("the rules drew below " + std::to_string(bound) + ", the recording below " + std::to_string(bound_));
        return none;
    }
    std::uint64_t v = 0;
    // The bits can hold more than the bound allows: below 10 takes 4 bits, so 10 to 15 can be read
    // and are refused.
    if (!in_.bits(drawBits(bound_), &v) || v >= static_cast<std::uint64_t>(bound_)) {
        fail("damaged: a draw of " + std::to_string(v) + " below " + std::to_string(bound_));
        return none;
    }
    return static_cast<std::int32_t>(v);
}

bool Player::applyMove() {
    std::uint64_t m = 0, source = 0, counter = 0;
    if (!in_.bits(2, &m) || !in_.bits(2, &source)) return fail("damaged: a move cut short"), false;
    // Two bits can say 3, while the sources end at 2. The source is only checked; it does not
    // change the move.
    if (source >= SOURCES) return fail("damaged: a move from no source the game has"), false;
    switch (static_cast<Move>(m)) {
    case Move::serve: serve(); break;
    case Move::up: SpostaBarista(-1); break;
    case Move::down: SpostaBarista(+1); break;
    case Move::toCounter:
        // Only this move carries a counter, in two bits, so it is 0 to 3.
        if (!in_.bits(2, &counter)) return fail("damaged: a move cut short"), false;
        VaiAlBancone(static_cast<int>(counter));
        break;
    }
    // The rules may have asked for a time or a draw during the move, and that can have failed.
    return !failed_;
}

bool Player::applyPause() {
    bool on = false;
    std::uint64_t shift = 0;
    // Only the end of a pause carries a length, by which the rules' times are shifted below.
    if (!in_.bit(&on) || (!on && !in_.unsignedCode(20, &shift))) return fail("damaged: a pause cut short"), false;
    // Pauses must alternate between on and off; a repeated one means the records are out of step.
    if (on == paused_) return fail(on ? "a pause while paused" : "a pause ended while playing"), false;
    if (shift > static_cast<std::uint64_t>(TIME_LIMIT)) return fail("damaged: a pause out of range"), false;
    paused_ = on;
    if (!on) shiftTimes(std::chrono::nanoseconds(static_cast<std::int64_t>(shift)));
    return true;
}

// Runs once the frame is counted and its values are in chain_, so it compares the state after that
// frame.
bool Player::checkpoint() {
    std::uint64_t d = 0, points = 0, lives = 0, lvl = 0;
    if (!in_.bits(32, &d) || !in_.unsignedCode(4, &points) || !in_.unsignedCode(1, &lives) ||
        !in_.unsignedCode(1, &lvl))
        return fail("damaged: a checkpoint cut short"), false;
    if (frames_ % CHECKPOINT_FRAMES != 0) return fail("damaged: a checkpoint out of place"), false;
    std::string what;
    auto compare = [&](const char* name, std::uint64_t recorded, std::int32_t played) {
        // The recorded number is unsigned, so the played one is cast the same way; a negative
        // would otherwise widen to 64 bits and never match.
        if (recorded != static_cast<std::uint32_t>(played))
            what += std::string(what.empty() ? "" : ", ") + name + " " + std::to_string(recorded) + " recorded, " +
                    std::to_string(played) + " played";
    };
    // The indexes follow the order in frameValues: 0 level, 1 points, 2 lives. They must change
    // with it.
    compare("score", points, values_.v[1]);
    compare("lives", lives, values_.v[2]);
    compare("level", lvl, values_.v[0]);
    // A checkpoint keeps only the low 32 bits of the chain. The digest is named only when score,
    // lives and level agree, as those say more to a reader.
    if (what.empty() && d != (chain_ & 0xFFFFFFFFu))
        what = "what the frames show (digest " + hex(d, 8) + " recorded, " + hex(chain_ & 0xFFFFFFFFu, 8) + " played)";
    if (!what.empty()) {
        // Named by the checkpoint: the frames since the one before it differ.
        failed_ = true;
        error_ = "the game went another way within frames " + std::to_string(frames_ - CHECKPOINT_FRAMES + 1) + " to " +
                 std::to_string(frames_) + ": " + what;
        return false;
    }
    return true;
}

bool Player::finishChecks() {
    if (!in_.atPaddedEnd()) return fail("damaged: records follow the end record"), false;
    // The header's count is at least 1, so once this holds values_ comes from a played frame and
    // can be compared below.
    if (frames_ != header_.frames)
        return fail("damaged: " + std::to_string(frames_) + " frames, the header says " + std::to_string(header_.frames)),
               false;
    if (values_.v[1] != header_.finalPoints || values_.v[0] != header_.finalLevel || chain_ != header_.finalDigest) {
        failed_ = true;
        error_ = "the game went another way: it ends at score " + std::to_string(values_.v[1]) + ", level " +
                 std::to_string(values_.v[0]) + ", digest " + hex(chain_, 16) + "; recorded: score " +
                 std::to_string(header_.finalPoints) + ", level " + std::to_string(header_.finalLevel) + ", digest " +
                 hex(header_.finalDigest, 16);
        return false;
    }
    return true;
}

Player::Result Player::playFrame() {
    if (failed_) return Result::failed;
    // A finished replay keeps answering `end` without reading on.
    if (ended_) return Result::end;
    Record r;
    if (!next(&r)) return Result::failed;
    if (r == Record::end) {
        ended_ = true;
        return finishChecks() ? Result::end : Result::failed;
    }
    if (r != Record::frame) {
        fail(std::string("damaged: ") + recordName(r) + " where a frame begins");
        return Result::failed;
    }
    if (frames_ >= header_.frames) {
        fail("damaged: more frames than the header's " + std::to_string(header_.frames));
        return Result::failed;
    }
    std::int64_t delta = 0, contDelta = 0, msDelta = 0;
    bool extra = false;
    // The extra bit says whether two corrections follow; without it both stay 0, as for a frame
    // that ran as expected.
    if (!in_.signedCode(16, &delta) || !in_.bit(&extra) ||
        (extra && (!in_.signedCode(1, &contDelta) || !in_.signedCode(1, &msDelta)))) {
        fail("damaged: a frame cut short");
        return Result::failed;
    }
    if (delta < -TIME_LIMIT || delta > TIME_LIMIT || lastTime_ + delta + FRAME_NS < -TIME_LIMIT ||
        lastTime_ + delta + FRAME_NS > TIME_LIMIT || contDelta < 0 || contDelta > 0x7FFFFFFF ||
        msDelta < -0x7FFFFFFF || msDelta > 0x7FFFFFFF) {
        fail("damaged: a frame's time out of range");
        return Result::failed;
    }
    // The record holds only how far the frame strayed from FRAME_NS, so a steady frame has a delta
    // near 0.
    const std::int64_t t = lastTime_ + delta + FRAME_NS;
    const std::int64_t ms = (t - lastTime_) / 1'000'000 + msDelta;
    // cont goes up by one a frame plus the correction: from 41 it becomes 42, or 44 with a
    // contDelta of 2.
    const std::int64_t nextCont = static_cast<std::int64_t>(cont) + 1 + contDelta;
    // Checked in 64 bits before the casts to int, which could not show an overflow.
    if (ms < INT32_MIN || ms > INT32_MAX || nextCont > INT32_MAX) {
        fail("damaged: a frame's counter or time out of range");
        return Result::failed;
    }
    cont = static_cast<int>(nextCont);
    milliseconds = static_cast<int>(ms);
    lastTime_ = frameTime_ = t;

    // As the shell's frame: the update step, or a countdown second.
    const TimePoint now{std::chrono::nanoseconds(t)};
    if (paused_) {
    } else if (::start == 0) {
        // Reads its time points and draws from the stream through takeTime and takeDraw, so on
        // return the next record should be a move, a pause or the frame's end.
        aggiorna(now);
    } else if (::start != 4) {
        // One step a frame: from 3 the count reaches 0 in three frames, and the fourth runs the
        // update.
        --::start;
    }
    // The moves and pauses of the frame, then its step.
    while (!failed_) {
        if (!next(&r)) break;
        if (r == Record::action) applyMove();
        else if (r == Record::pause) applyPause();
        else if (r == Record::frame || r == Record::checkpoint || r == Record::end) {
            // This record belongs after the frame, so it is held back: it shows that the frame's
            // moves are over.
            pending_ = true;
            pendingRecord_ = r;
            break;
        } else {
            // A draw, bound or time point left here means the rules asked for fewer than were
            // recorded.
            fail(std::string("the recording has ") + recordName(r) + " the rules did not take");
        }
    }
    if (failed_) return Result::failed;
    // Comes before frameValues, which reads milliseconds2, so a new reading counts in this same
    // frame.
    if (cont % 50 == 0) milliseconds2 = milliseconds;
    values_ = frameValues(paused_);
    chain_ = digestFrame(chain_, values_);
    ++frames_;
    // A checkpoint belongs to the frame just finished and is used up here; a frame or end record
    // stays pending for the next call.
    if (pending_ && pendingRecord_ == Record::checkpoint) {
        pending_ = false;
        if (!checkpoint()) return Result::failed;
    }
    return Result::frame;
}

}  // namespace replay
