/*
 * Packs a running game into a stream of bit records and wraps that stream in a file. The rules'
 * clock and draws pass through two hooks that return the platform's value unchanged and note it on
 * the way; frames, moves and pauses arrive by direct calls. The recording calls do nothing before
 * begin() or after finish(). Times and counters are stored as differences from earlier ones, so
 * records make sense only in the order they were written.
 */
#include "replay/recorder.h"

#include <chrono>
#include <cstring>

#include "game/game.h"

namespace replay {

namespace {

// The hooks use this without a null check, so recordRules() installs them only with a recorder,
// which must outlive their use.
Recorder* recording = nullptr;

TimePoint recordedNow() {
    const TimePoint t = platformNow();
    recording->time(t.time_since_epoch().count());
    return t;
}

int recordedDraw(int bound) {
    const int v = platformDraw(bound);
    recording->draw(bound, v);
    return v;
}

}  // namespace

void recordRules(Recorder* r) {
    recording = r;
    rulesNow = r ? recordedNow : platformNow;
    rulesDraw = r ? recordedDraw : platformDraw;
}

StartState currentStartState(std::int64_t previousNs) {
    StartState s;
    s.level = level;
    s.lives = hero.lives;
    s.points = hero.points;
    s.levelStartPoints = levelStart.points;
    s.puntiLivello = puntiLivello;
    s.nClienti = nClienti;
    s.start = start;
    s.heroPos = hero.pos;
    s.nBoccali = nBoccali;
    s.cont = cont;
    s.milliseconds = milliseconds;
    s.milliseconds2 = milliseconds2;
    static_assert(sizeof difficolta == sizeof s.difficoltaBits);
    // The bytes are copied, not converted, so the value keeps its exact bits; the assertion above
    // stops the build if the sizes differ.
    std::memcpy(&s.difficoltaBits, &difficolta, sizeof s.difficoltaBits);
    s.previousTime = previousNs;
    return s;
}

void writePrefix(BitWriter& out, Record r) {
    // Read from the lowest bit up, the codes are 0, 10, 110 and 111, so none is the start of
    // another. The last is followed by three bits that tell apart the kinds from action on.
    switch (r) {
    case Record::draw: out.bits(0b0, 1); return;
    case Record::frame: out.bits(0b01, 2); return;
    case Record::time: out.bits(0b011, 3); return;
    default: out.bits(0b111, 3); out.bits(static_cast<std::uint64_t>(r) - static_cast<std::uint64_t>(Record::action), 3);
    }
}

void Recorder::prefix(Record r) { writePrefix(out_, r); }

void Recorder::begin(const StartState& state) {
    *this = Recorder{};
    active_ = true;
    state_ = state;
    // The first frame is written as a difference from these two.
    lastTime_ = state.previousTime;
    lastCont_ = state.cont;
}

void Recorder::frame(std::int64_t timeNs, std::int32_t cont, std::int32_t milliseconds) {
    if (!active_ || finished_) return;
    prefix(Record::frame);
    out_.signedCode(timeNs - lastTime_ - FRAME_NS, 16);
    // A frame 16,700,000 ns after the last stores 33,334 and expects 16 ms; with the counter one
    // up, a single 0 bit completes it. After an idle wait of two seconds the counter may be 121 up
    // and the frame time still 16 ms against 2016 expected, so 120 and -2000 follow.
    const std::int32_t expectedMs = static_cast<std::int32_t>((timeNs - lastTime_) / 1'000'000);
    const bool plain = cont == lastCont_ + 1 && milliseconds == expectedMs;
    out_.bit(!plain);
    if (!plain) {
        out_.signedCode(static_cast<std::int64_t>(cont) - lastCont_ - 1, 1);
        out_.signedCode(static_cast<std::int64_t>(milliseconds) - expectedMs, 1);
    }
    lastTime_ = frameTime_ = timeNs;
    lastCont_ = cont;
}

void Recorder::time(std::int64_t timeNs) {
    if (!active_ || finished_) return;
    prefix(Record::time);
    out_.signedCode(timeNs - frameTime_, 10);
}

void Recorder::draw(std::int32_t bound, std::int32_t value) {
    if (!active_ || finished_) return;
    // The bound sets how many bits the value takes, so a changed bound has to come before the
    // draw.
    if (bound != bound_) {
        prefix(Record::bound);
        out_.unsignedCode(static_cast<std::uint64_t>(static_cast<std::uint32_t>(bound)), 1);
        bound_ = bound;
    }
    prefix(Record::draw);
    out_.bits(static_cast<std::uint32_t>(value), drawBits(bound));
}

void Recorder::move(Move m, int source, int counter) {
    if (!active_ || finished_) return;
    prefix(Record::action);
    out_.bits(static_cast<std::uint64_t>(m), 2);
    out_.bits(static_cast<std::uint64_t>(source), 2);
    if (m == Move::toCounter) out_.bits(static_cast<std::uint64_t>(counter), 2);
}

void Recorder::pause(bool on, std::int64_t shiftNs) {
    if (!active_ || finished_) return;
    prefix(Record::pause);
    out_.bit(on);
    // A negative shift would become a huge unsigned number, so it is stored as 0.
    if (!on) out_.unsignedCode(static_cast<std::uint64_t>(shiftNs < 0 ? 0 : shiftNs), 20);
}

void Recorder::frameDone(const FrameValues& values) {
    if (!active_ || finished_) return;
    chain_ = digestFrame(chain_, values);
    last_ = values;
    ++frames_;
    // Counted after the increment, so the first checkpoint follows frame 60. The chain covers
    // every frame, not just the checkpointed ones.
    if (frames_ % CHECKPOINT_FRAMES == 0) {
        prefix(Record::checkpoint);
        out_.bits(chain_ & 0xFFFFFFFFu, 32);
        out_.unsignedCode(static_cast<std::uint32_t>(values.v[1]), 4);  // points
        out_.unsignedCode(static_cast<std::uint32_t>(values.v[2]), 1);  // lives
        out_.unsignedCode(static_cast<std::uint32_t>(values.v[0]), 1);  // level
    }
}

void Recorder::finish() {
    if (!active_ || finished_) return;
    prefix(Record::end);
    finished_ = true;
}

// Changes nothing in the recording and adds no end record: call finish() first.
std::vector<std::uint8_t> Recorder::bytes(const std::string& gameVersion, std::uint64_t rules,
                                          const std::string& name) const {
    Header h;
    h.gameVersion = gameVersion;
    h.rulesDigest = rules;
    h.name = name;
    h.finalPoints = finalPoints();
    h.finalLevel = finalLevel();
    h.frames = frames_;
    h.finalDigest = chain_;
    h.state = state_;
    h.bodyBytes = static_cast<std::uint32_t>(out_.bytes().size());
    std::vector<std::uint8_t> file = headerBytes(h);
    file.insert(file.end(), out_.bytes().begin(), out_.bytes().end());
    seal(file);
    return file;
}

}  // namespace replay
