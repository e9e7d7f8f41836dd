// The whole state of the game: process-wide variables read and written by name,
// plain records without behaviour, and the rule functions that change them.
#pragma once

#include <chrono>
#include <string>

// Time points: nanosecond ticks of the monotonic clock, so a change of the
// system time never moves a customer or costs a life.
using Clock = std::chrono::steady_clock;
using TimePoint = std::chrono::time_point<Clock, std::chrono::nanoseconds>;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 550;
constexpr int NUM_TABLES = 4;
constexpr int NUM_CLIENTS = 10;   // customer slots per counter
constexpr int NUM_DRINK_SLOTS = 5;  // mug slots per counter; only nBoccali of them play
constexpr int NICK_LENGTH = 12;
constexpr int TOP_ROWS = 20;

struct hero_model {
    int pos;
    std::string nick;
    int lives;
    int points;
};

struct clients {
    int attivo;
    int posx;
    int birreRichieste;
    float v;
    TimePoint tNascita;
};

struct drink {
    int attivo;
    int posx;
    float v;
    TimePoint tNascita;
};

struct table {
    int l;
    clients clienti[NUM_CLIENTS];
    drink boccali[NUM_DRINK_SLOTS];
    int posizione;
};

// Flow and timing.
extern bool isRunning;
extern int start;
extern int cont;
extern int milliseconds;
extern int milliseconds2;

// Level, difficulty and score bookkeeping.
extern int level;
extern float difficolta;
extern int nClienti;
extern int puntiLivello;
extern bool chiusura;
extern bool nuovoLivello;

// Where the current level began, kept across lost lives. A level closes only
// when its target is reached during it: past the last layout the target stays
// the last one, already behind the score, so those levels play on to the end.
struct LevelStart {
    int points;  // the score when the level began
};
extern LevelStart levelStart;

// Counters and bartender.
extern hero_model hero;
extern table tavoli[NUM_TABLES];
extern int nBoccali;
extern int posBarMan[NUM_TABLES][2];
extern int POSY_CLIENTS[NUM_TABLES];
extern int POSY_DRINKS[NUM_TABLES];

// Leaderboard.
// The design reads the file a line at a time into these; our reading works on
// the bytes (leaderboard/ranking) and never uses them. Kept, empty, as the
// design names them.
extern std::string line;
extern std::string token1;
extern std::string token2;
// The table as read (punteggi, n) and the merge's two flags (migliora: an
// older row of the player's below was dropped; peggiora: one above was kept)
// are written at every merge as the design has them; nothing in the game
// reads them, the tests do, to see what was read and how it merged.
extern int punteggi[TOP_ROWS];
extern std::string n[TOP_ROWS];
extern int punteggi2[TOP_ROWS];
extern std::string n2[TOP_ROWS];
extern int aggiunto;
extern int migliora;
extern int peggiora;
extern bool classificaLetta;
extern bool record;
extern bool insertNick;
extern int m;
extern bool repeat;
extern bool scritturaClassificaAggiornata;
extern bool spaceToStart;

// Seams the shell fills in: "now" for serving and spawning, and the pause
// after a lost life. Tests replace both so they never wait on a real clock.
extern TimePoint (*adesso)();
extern void (*pausa)(int ms);

// Every time point and every random number the rules take comes through
// these two: a recording keeps what they gave, a replay hands the same back.
// By default the time is adesso() and a draw std::rand() % bound, as ever.
extern TimePoint (*rulesNow)();
extern int (*rulesDraw)(int bound);
TimePoint platformNow();      // adesso(), what rulesNow starts as
int platformDraw(int bound);  // std::rand() % bound, what rulesDraw starts as

// A digest of what the rules are built on (the level layouts, the rows, the
// speeds and reaches): replays of other rules are refused by it.
unsigned long long rulesDigest();

// What just happened in play, told once as it happens; the shell turns these
// into sounds. The rules only report: nothing they do depends on the answer.
enum class PlayEvent {
    served,         // a mug leaves the bartender
    caught,         // a customer catches a mug
    left,           // that was his last beer: he goes away satisfied
    smashed,        // a mug slid off the far end
    reachedTap,     // a customer reached the bartender's end
    levelComplete,  // the target is reached and the counters are empty
    gameOver,       // the last life is gone
};
extern void (*onPlayEvent)(PlayEvent e);

// A game as it starts: three lives, no points, level 1 laid out, waiting for
// space; every other game-wide variable at its start value, but the frame
// loop's own (isRunning, cont and the two frame times), which run on from one
// game to the next, and the tables the merge fills afresh at every game over
// (punteggi, n, punteggi2, n2 and its flags migliora, peggiora). Start-up,
// the restart and every fixture of a game begin here.
void newGame();
// Every game-wide variable as the process finds it, before start-up lays out
// a game (level 0, no lives, no layout). Every test starts from here.
void resetAll();

// Level layout and reset of the playing field.
void init();

// The update step and its parts.
void aggiorna(TimePoint currentTime);
void AttivazioneClienti();
void MovimentoClienti(TimePoint currentTime);
void MovimentoBoccali(TimePoint currentTime);
void CollisioneClienteBoccale();
void AttivazioneBoccale();

// After a pause: every active customer and mug starts `paused` later, so each
// stands where he stood and goes on at the same speed.
void shiftTimes(std::chrono::nanoseconds paused);

// What a player's input asks of the rules (game/play.cpp).
// A game in play: past the countdown, neither between levels nor over.
bool inPlay();
// The name is being typed: the top scores ask for it and it is not yet
// confirmed. Every input asks this one question.
bool nameBeingTyped();
// And a place is left in it for a letter.
bool nameHasRoom();
constexpr int LETTERS = 26;
// Letter `letter` (0 for A) into the name's first free place: a capital
// first, small letters after it. False when nothing changed.
bool typeIntoName(int letter);
// The last letter of the name taken back; false when there was none.
bool eraseFromName();
// The name entered: its blanks padded and its save asked for; once saved
// (`saved`: the last save reached the disk) a new game; after a refused
// save, the save asked for again.
void enterName(bool saved);
// Serve: the countdown from the start card, a mug in play, the next bar when
// one is passed, and a new game when the top scores offer it.
enum class Served { nothing, countdown, mug, nextBar, newGame };
Served serve();
// The bartender one counter up (-1) or down (+1), round the counters, or to
// one counter; neither while a level stands passed.
void SpostaBarista(int verso);
void VaiAlBancone(int counter);

// Level completion, progression and restart.
void LivelloSuccessivo();
void AvanzaLivello();
void RicominciaGioco();
