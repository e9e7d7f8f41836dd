/*
 * Plays a replay file through the game's rules with no pacing and turns the outcome into a short
 * report and an exit status. The file's bytes go whole into memory, then into a Player, which is
 * opened, started, asked for frames until it returns something other than a frame, and stopped.
 * Damage is told from other failures by the wording of the player's error texts, so changing those
 * words changes the exit status.
 */
#include "app/verify.h"

#include <cstdio>
#include <iostream>
#include <streambuf>

#include "app/recording.h"
#include "platform/fileops.h"
#include "platform/system.h"
#include "replay/player.h"

// Pieces are appended to *bytes and the limit counts what is already there, so pass an empty
// string; after a failure it may hold part of the file.
bool readReplayFile(const std::string& path, std::string* bytes, std::string* error) {
    constexpr std::size_t MOST = replay::MAX_BODY_BYTES + 4096;
    bool tooLarge = false;
    FileProblem problem;
    const FileRead r = readFile(
        path.c_str(),
        [&](std::string_view piece) {
            // The assignment yields true, so the piece is refused with false while the flag keeps
            // the reason for the message below.
            if (bytes->size() + piece.size() > MOST) return !(tooLarge = true);
            bytes->append(piece);
            return true;
        },
        &problem);
    if (r == FileRead::missing) *error = "no such file";
    else if (r == FileRead::notAFile) *error = "not a plain file";
    else if (r == FileRead::failed) *error = problem.message;
    else if (tooLarge) *error = "larger than any replay (" + std::to_string(MOST) + " bytes at most)";
    else return true;
    return false;
}

namespace {

std::string hex(std::uint64_t v) {
    // Sixteen digits and the closing zero: 42 becomes 000000000000002a.
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

// A name from a file is shown only as the letters and spaces a name has.
std::string shownName(const std::string& name) {
    std::string s;
    for (char c : name) s += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' ? c : '?';
    return s;
}

// The rules log a line at every new bar; that is the game's log, not the
// report's: while a replay plays here, standard output takes none of it.
class QuietRules {
public:
    // nothing_ must stay declared before kept_: members are built in that order, and this
    // initializer hands its address to the stream.
    QuietRules() : kept_(std::cout.rdbuf(&nothing_)) {}
    ~QuietRules() { std::cout.rdbuf(kept_); }
    QuietRules(const QuietRules&) = delete;
    QuietRules& operator=(const QuietRules&) = delete;

private:
    struct Nothing : std::streambuf {
        // Any value but eof counts as success; eof would set the stream's badbit.
        int overflow(int c) override { return traits_type::not_eof(c); }
    } nothing_;
    std::streambuf* kept_;
};

}  // namespace

int verifyReplay(const std::string& path, const std::string& framesPath) {
    std::string bytes, error;
    if (!readReplayFile(path, &bytes, &error)) {
        showResult("mugsley: cannot read the replay " + path + ": " + error + "\n");
        return UNREADABLE;
    }
    replay::Player player;
    if (!player.open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), gameVersion(), rulesDigest(), &error)) {
        const bool damaged = error.rfind("damaged", 0) == 0 || error.rfind("not a", 0) == 0;
        showResult("mugsley: " + path + ": " + error + "\n");
        return damaged ? DAMAGED : OTHER_VERSION;
    }
    std::string frames;
    replay::Player::Result r;
    {
        // The block ends before the report, so standard output is restored by then.
        const QuietRules quiet;
        player.start();
        while ((r = player.playFrame()) == replay::Player::Result::frame) {
            if (framesPath.empty()) continue;
            frames += std::to_string(player.framesPlayed()) + " t=" + std::to_string(player.frameTime()) + " " +
                      replay::describe(player.values()) + "\n";
        }
        player.stop();
    }
    // Frames played before a failure are written too, and a failed write leaves the exit status
    // alone.
    if (!framesPath.empty()) {
        FileProblem problem;
        if (!replaceFile(framesPath.c_str(), frames, &problem))
            showResult("mugsley: cannot write " + framesPath + ": " + problem.message + "\n");
    }
    const replay::Header& h = player.header();
    if (r != replay::Player::Result::end) {
        const bool damaged = player.error().find("damaged") != std::string::npos;
        showResult("mugsley: " + path + ": " + player.error() + "\n");
        return damaged ? DAMAGED : DIVERGES;
    }
    // Nanoseconds to whole seconds: 125'900'000'000 gives 125, shown as 2 min 5 s.
    const long long seconds = (player.frameTime() - h.state.previousTime) / 1'000'000'000;
    showResult("replay of " + (h.name.empty() ? std::string("a game") : "\"" + shownName(h.name) + "\"") +
             ", recorded by Mugsley " + h.gameVersion + "\n" + "frames " + std::to_string(player.framesPlayed()) +
             " (" + std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s of play)\n" +
             "final score " + std::to_string(player.values().v[1]) + ", level " +
             std::to_string(player.values().v[0]) + "\n" + "digest " + hex(player.digest()) + "\n" +
             "played to its recorded end\n");
    return VERIFIED;
}
