/*
 * Feeds one shared recorder from the game's frames and writes finished games to disk.
 * recordFrameStart opens a recording and adds each frame, actions and pauses go in between, and
 * recordFrameDone closes it when no lives are left. The finished recording stays in the recorder
 * until the next one begins, so recordTableSaved can write it again under the player's name.
 */
#include "app/recording.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "leaderboard/topscores.h"
#include "platform/fileops.h"
#include "platform/system.h"
#include "replay/recorder.h"

#ifndef MUGSLEY_VERSION
#define MUGSLEY_VERSION "0"
#endif

namespace {

replay::Recorder recorder;
bool off = false;

std::string trimmed(const std::string& name) {
    // Only trailing padding goes: "A_B__" gives "A_B", and a name of nothing but spaces and
    // underscores gives an empty string.
    const std::size_t end = name.find_last_not_of(" _");
    return end == std::string::npos ? "" : name.substr(0, end + 1);
}

std::int64_t ns(TimePoint t) { return t.time_since_epoch().count(); }

// Written as the table is: whole or not at all; a refusal said in the log.
void keep(const std::string& path, const std::string& name) {
    if (!havePlayerFolder() || !keepsReplayFiles()) return;
    std::error_code ec;
    // An error here is not reported, since the write below then fails and is logged.
    std::filesystem::create_directory(REPLAY_FOLDER, ec);
    const std::vector<std::uint8_t> bytes = recorder.bytes(gameVersion(), rulesDigest(), name);
    FileProblem problem;
    if (!replaceFileBytes(path.c_str(), std::string(bytes.begin(), bytes.end()), &problem))
        std::cout << "replay not saved: " << problem.message << std::endl;
}

}  // namespace

std::string gameVersion() { return MUGSLEY_VERSION; }

std::string rowReplayPath(int score, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", score < 0 ? 0 : score);
    return std::string(REPLAY_FOLDER) + "/" + number + "-" + trimmed(name) + ".rpl";
}

void startRecording() { replay::recordRules(&recorder); }

void pauseRecording(bool stop) {
    // Clearing the flag starts nothing by itself: recordFrameStart begins a recording at the next
    // countdown.
    off = stop;
    if (stop) recorder.drop();
}

void recordFrameStart(TimePoint previous, TimePoint now) {
    if (off) return;
    // A recording under way blocks a second begin, so further frames with start at 3 go into the
    // same one.
    if ((!recorder.active() || recorder.finished()) && start == 3 && hero.lives > 0 && !nuovoLivello) {
        replay::StartState s = replay::currentStartState(ns(previous));
        s.cont = cont - 1;  // as the frame before this one left it
        recorder.begin(s);
    }
    recorder.frame(ns(now), cont, milliseconds);
}

void recordAction(Action a, int value, int source) {
    switch (a) {
    case Action::serve: recorder.move(replay::Move::serve, source); break;
    case Action::counterUp: recorder.move(replay::Move::up, source); break;
    case Action::counterDown: recorder.move(replay::Move::down, source); break;
    case Action::goToCounter:
        if (value >= 0 && value < NUM_TABLES) recorder.move(replay::Move::toCounter, source, value);
        break;
    default: break;  // nothing else reaches the rules during a game
    }
}

void recordPause(bool on, std::chrono::nanoseconds shift) { recorder.pause(on, shift.count()); }

void recordFrameDone(bool paused) {
    if (!recorder.active() || recorder.finished()) return;
    // The last frame's values go in before finish; the finished test above then keeps the file
    // from being written again on later frames.
    recorder.frameDone(replay::frameValues(paused));
    if (hero.lives == 0) {
        recorder.finish();
        keep(LAST_REPLAY, "");
    }
}

void recordTableSaved() {
    if (!recorder.finished() || !record || m < 0 || m >= TOP_ROWS || !havePlayerFolder() || !keepsReplayFiles()) return;
    const std::string name = trimmed(n2[m]);
    keep(rowReplayPath(punteggi2[m], name), name);
    keep(LAST_REPLAY, name);
    // A row that left the table takes its replay with it.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER, ec)) {
        const std::string file = entry.path().filename().string();
        // The size test must come before substr: for a two-letter name size() - 4 would wrap round
        // and substr would throw.
        if (file == "last.rpl" || file.size() < 5 || file.substr(file.size() - 4) != ".rpl") continue;
        bool kept = false;
        // Two rows with the same score and name share one file, which stays while either remains;
        // a row whose name trims to nothing keeps none.
        for (int i = 0; i < TOP_ROWS && !kept; ++i)
            kept = !trimmed(n2[i]).empty() && rowReplayPath(punteggi2[i], n2[i]) == std::string(REPLAY_FOLDER) + "/" + file;
        if (!kept) {
            std::error_code gone;
            std::filesystem::remove(entry.path(), gone);
        }
    }
}
