// The table as data, fuzzed in memory: any bytes as the file, read whole and
// in pieces split anywhere, against a plain reading of the same rules; a
// finished game merged; the rows named and turned into the bytes of a save,
// which must be twenty lines that read back as the very rows saved and save
// again as the very same bytes. No file is touched, so it runs tens of
// thousands of inputs a second; topscores_file_fuzz.cpp goes through a real
// file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "leaderboard/ranking.h"
#include "tests/fuzz/game_inputs.h"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "\nranking_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// The reading rules done the plain way, on the whole file at once, the score
// by the C library. Into rows kept from input to input, so their names need
// no new memory each time.
const TopTable& plainReading(std::string_view bytes, std::size_t lineLimit) {
    static TopTable rows;
    static std::string scoreText;
    bytes = bytes.substr(0, tableLimit(lineLimit));  // all that is ever read
    std::size_t at = 0;
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (at >= bytes.size()) {
            rows[i].score = 0;
            rows[i].name.assign(" ");
            continue;
        }
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(at, std::min(end - at, lineLimit));
        at = end + 1;
        const std::size_t blank = line.find(' ');
        scoreText.assign(blank == std::string_view::npos ? line : line.substr(0, blank));
        std::string_view name = blank == std::string_view::npos ? line : line.substr(blank + 1);
        const long long value = std::strtoll(scoreText.c_str(), nullptr, 10);
        rows[i].score = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
        name = name.substr(0, lineLimit - SCORE_ROOM);
        while (!name.empty() && name.back() == '\r') name.remove_suffix(1);
        rows[i].name.assign(name);
    }
    return rows;
}

// Line breaks counted by the C library: a loop of ours would be instrumented
// byte by byte.
std::size_t lineBreaks(std::string_view text) {
    std::size_t count = 0;
    for (const char* at = text.data(), *end = at + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at)
        ++count;
    return count;
}

// With the old rows in order and none of the player's, the merge is a plain
// insertion above the first row the game ties or beats.
void checkPlainInsertion(const TopTable& old, const Merged& merged, const std::string& nick, int score) {
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (old[i].name == nick || (i > 0 && old[i].score > old[i - 1].score)) return;
    }
    static TopTable expected;
    expected = old;
    int placed = -1;
    for (int i = 0; i < TOP_ROWS && placed < 0; ++i) {
        if (score >= old[i].score) placed = i;
    }
    if (placed >= 0) {
        std::move_backward(expected.begin() + placed, expected.end() - 1, expected.end());
        expected[placed] = TopRow{score, nick};
    }
    if (merged.rows != expected) broken("the merge is not the plain insertion");
    if (merged.aggiunto != (placed >= 0) || merged.migliora != 0 || merged.peggiora != 0)
        broken("the merge's flags are wrong");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parameters come from the end of the input, the file from the rest,
    // so a plain table file is a good seed as it stands.
    FuzzedDataProvider fdp(data, size);
    const auto [score, mergeNick, saveNick] = fuzzgame::consumeGame(fdp);
    const int row = fdp.ConsumeIntegralInRange(-3, TOP_ROWS + 3);
    std::size_t cuts[3];  // in 65536ths of the file
    for (std::size_t& c : cuts) c = fdp.ConsumeIntegral<uint16_t>();
    // Mostly lines of a few dozen bytes, so short inputs reach every rule of
    // long lines; now and then the game's own limit. Never too short for a
    // typed name and the longest score.
    const std::size_t lineLimit = fdp.ConsumeIntegralInRange(0, 15) == 0
                                      ? MAX_LINE_BYTES
                                      : fdp.ConsumeIntegralInRange<std::size_t>(SCORE_ROOM + NICK_LENGTH, 80);
    // What one write in place holds, the game's being 4096.
    const std::size_t limit = fdp.ConsumeIntegralInRange<std::size_t>(300, 4096);
    // Whatever the integers left over is the file: it stands at the front.
    const std::string_view file(reinterpret_cast<const char*>(data), fdp.remaining_bytes());

    // The readings, the merge and the bytes live from input to input, so
    // their rows need no new memory each time: a fresh start is part of
    // what is tested.
    static TableReading whole, pieces, again;
    static Merged merged;
    static TopTable saved;
    static std::string bytes, bytesAgain;

    // Whole, in pieces cut anywhere, and the plain way: the same rows.
    startReading(whole, lineLimit);
    readMore(whole, file);
    readEnd(whole);
    startReading(pieces, lineLimit);
    std::sort(std::begin(cuts), std::end(cuts));
    std::size_t from = 0;
    for (std::size_t c : cuts) {
        c = c * file.size() / 65536;
        readMore(pieces, file.substr(from, c - from));
        from = c;
    }
    readMore(pieces, file.substr(from));
    readEnd(pieces);
    if (pieces.rows != whole.rows || pieces.problems != whole.problems) broken("pieces read unlike the whole file");
    if (whole.rows != plainReading(file, lineLimit)) broken("the rows differ from the plain reading");

    mergeGame(whole.rows, mergeNick, score, merged);
    checkPlainInsertion(whole.rows, merged, mergeNick, score);

    saved = merged.rows;
    nameForSave(saved, row, saveNick);
    tableBytes(saved, bytes);
    if (lineBreaks(bytes) != TOP_ROWS || bytes.back() != '\n') broken("the saved bytes are not twenty whole lines");
    startReading(again, lineLimit);
    readMore(again, bytes);
    readEnd(again);
    if (!again.problems.empty()) broken("the saved bytes read back with a problem", describe(again.problems.front(), lineLimit));
    if (again.rows != saved) broken("the saved bytes read back as other rows");
    tableBytes(again.rows, bytesAgain);
    if (bytesAgain != bytes) broken("saving the rows read back changed the bytes");

    // Cut to what one write in place holds: within it, every row its score
    // and the start of its name.
    static TopTable fitted;
    fitted = saved;
    fitWithin(fitted, limit);
    tableBytes(fitted, bytesAgain);
    if (bytesAgain.size() > limit) broken("the fitted rows do not fit", std::to_string(bytesAgain.size()));
    if (bytes.size() <= limit && fitted != saved) broken("rows that fit were cut");
    for (int i = 0; i < TOP_ROWS; ++i) {
        if (fitted[i].score != saved[i].score || saved[i].name.compare(0, fitted[i].name.size(), fitted[i].name) != 0)
            broken("a fitted row is not the start of its row", "row " + std::to_string(i + 1));
    }
    return 0;
}
