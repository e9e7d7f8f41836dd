// A replay watched in the window (--replay FILE): the game as it was played,
// paced by its own time points, with a small mark saying whose game it is
// and at what speed; space, P, a click or a pad's A pauses; 1, 2 and 4 (or
// right, or a pad's RB) choose the speed; Esc, Q or a pad's B leaves. Reads
// no table, records nothing and writes no file.
#pragma once

#include <string>
#include <vector>

#include "game/game.h"

// The bytes of the replay; `open` puts up the window (false when it cannot).
// The exit status: 0 when left, the --verify statuses when the replay is
// refused or stops partway.
int watchReplay(const std::string& path, const std::string& bytes, bool (*open)());

// Watching from inside the game (the start card, the top scores): the rows
// that have a replay are the row files in the replays folder, best first
// (their names start with the score, five digits), the first chosen. While
// one plays, up and down (the D-pad) go to the row above or below.
struct WatchList {
    std::vector<std::string> files;  // "replays/00340-Tester.rpl", best first
    int at = 0;
    bool handedIn = false;  // one file from outside the game: its mark from its header, a refusal told the system
};
// The list from the file names found in the folder (last.rpl and anything
// but a row's replay left out).
WatchList watchList(std::vector<std::string> names);
// The rows of the player's replays folder (none without a player folder).
WatchList rowsWithReplays();
// The replay the player handed in from outside the game, if one waits
// (takeHandedInReplay): played as --replay plays it, over the screen left.
WatchList handedInReplay();
// The last game's replay alone, when there is one.
WatchList lastGame();
// The row above (-1) or below (+1), staying at the ends; false when it stays.
bool stepWatchList(WatchList& list, int step);
// The row's name and score as its file name gives them ("Tester", 340).
std::string watchedName(const std::string& file);
int watchedScore(const std::string& file);

// The game's state put aside while a replay plays over it, and put back
// after: the screen the player left (the start card, the top scores), as
// it was.
struct PutAside {
    int start, cont, milliseconds, milliseconds2, level, nClienti, puntiLivello, nBoccali;
    float difficolta;
    bool chiusura, nuovoLivello;
    LevelStart levelStart;
    hero_model hero;
    table tavoli[NUM_TABLES];
    int posBarMan[NUM_TABLES][2], clients[NUM_TABLES], drinks[NUM_TABLES];
    int punteggi[TOP_ROWS], punteggi2[TOP_ROWS];
    std::string n[TOP_ROWS], n2[TOP_ROWS];
    int aggiunto, migliora, peggiora, m;
    bool classificaLetta, record, insertNick, repeat, scritturaClassificaAggiornata, spaceToStart;
    void (*pausa)(int ms);
    TimePoint (*rulesNow)();
    int (*rulesDraw)(int bound);
};
PutAside putAside();
void putBack(const PutAside& kept);

// Plays the rows of `list` in the window already open, from the one chosen,
// until the watcher leaves; the game's state and its recording as they
// were after (a paused game still paused, its time left the same, its
// recording going on as if the watching had been a longer pause). Writes no
// file. A press of a mouse or a finger holds the replay and brings up its
// card: play on, 1x, 2x, 4x, leave.
void watchRows(WatchList list);
// Whether watchRows is playing one: the window's focus lost then pauses nothing.
bool watchingNow();
