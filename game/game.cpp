// The game-wide state with its start values, and `init`, the one reset of the
// playing field.
#include "game/game.h"

#include <cstdlib>

namespace {

// The return converts to nanoseconds, so the function's type fits adesso even where the clock's
// own ticks are coarser.
TimePoint monotonicNow() { return Clock::now(); }

// The rules never block: the shell puts a real sleep here.
void noPause(int) {}

// The default listener, so the rules can call onPlayEvent without testing for null.
void unheard(PlayEvent) {}

// One level's arrangement of the four counters.
struct LevelLayout {
    int posizione[NUM_TABLES];
    int barMan[NUM_TABLES][2];  // bartender's x, y at each counter
    // Distance from the customers' entrance to the bartender's end. At posizione 0 that end is x =
    // l; at 1 the counter is mirrored and it is 800 - l, so 660 puts it at 140.
    int l[NUM_TABLES];
    int punti;                  // score target
};

// Row level - 1 belongs to a level. Targets count the whole score, which carries over: at 10
// points a customer, level 1 takes 20 customers and level 2, from 200 to 500, another 30.
constexpr LevelLayout LAYOUTS[6] = {
    {{0, 0, 0, 0}, {{626, 100}, {660, 212}, {690, 322}, {720, 431}}, {560, 590, 620, 650}, 200},
    {{1, 1, 0, 0}, {{70, 100}, {60, 212}, {690, 322}, {720, 431}}, {660, 690, 620, 650}, 500},
    {{1, 0, 1, 0}, {{80, 100}, {660, 212}, {80, 322}, {670, 431}}, {660, 595, 660, 600}, 900},
    {{1, 1, 1, 1}, {{330, 100}, {231, 212}, {135, 322}, {55, 430}}, {423, 520, 620, 700}, 1300},
    {{1, 0, 0, 0}, {{145, 100}, {468, 212}, {468, 322}, {720, 430}}, {607, 405, 405, 660}, 1800},
    {{1, 1, 1, 1}, {{265, 100}, {233, 212}, {200, 322}, {172, 431}}, {485, 512, 542, 572}, 10000},
};

constexpr int CLIENT_ROWS[NUM_TABLES] = {103, 214, 326, 436};
constexpr int DRINK_ROWS[NUM_TABLES] = {120, 228, 340, 450};

}  // namespace

// Each game-wide variable gets its start value from resetAll below, which
// runs before the program's entry does.
bool isRunning;
int start;
int cont;
int milliseconds;
int milliseconds2;

int level;
float difficolta;
int nClienti;
int puntiLivello;
bool chiusura;
bool nuovoLivello;
LevelStart levelStart;

hero_model hero;
table tavoli[NUM_TABLES];
int nBoccali;
int posBarMan[NUM_TABLES][2];
int POSY_CLIENTS[NUM_TABLES];
int POSY_DRINKS[NUM_TABLES];

std::string line;
std::string token1;
std::string token2;
int punteggi[TOP_ROWS];
std::string n[TOP_ROWS];
int punteggi2[TOP_ROWS];
std::string n2[TOP_ROWS];
int aggiunto;
int migliora;
int peggiora;
bool classificaLetta;
bool record;
bool insertNick;
int m;
bool repeat;
bool scritturaClassificaAggiornata;
bool spaceToStart;

TimePoint (*adesso)() = monotonicNow;
TimePoint platformNow() { return adesso(); }
int platformDraw(int bound) { return std::rand() % bound; }
TimePoint (*rulesNow)() = platformNow;
int (*rulesDraw)(int bound) = platformDraw;
void (*pausa)(int ms) = noPause;
void (*onPlayEvent)(PlayEvent e) = unheard;

namespace {

// What newGame and resetAll share: the play state before any level is laid out.
void clearPlay() {
    start = 4;

    level = 0;
    difficolta = 1.0f;
    nClienti = 1000;
    puntiLivello = 0;
    chiusura = false;
    nuovoLivello = false;
    levelStart = LevelStart{0};

    hero = hero_model{0, "", 0, 0};
    for (table& t : tavoli) t = table{};
    nBoccali = 4;
    for (auto& at : posBarMan) at[0] = at[1] = 0;
    for (int i = 0; i < NUM_TABLES; ++i) {
        POSY_CLIENTS[i] = CLIENT_ROWS[i];
        POSY_DRINKS[i] = DRINK_ROWS[i];
    }

    aggiunto = 0;
    classificaLetta = record = insertNick = repeat = false;
    m = -1;
    scritturaClassificaAggiornata = spaceToStart = false;
}

}  // namespace

void newGame() {
    clearPlay();
    level = 1;
    hero.lives = 3;
    init();
}

void resetAll() {
    isRunning = true;
    cont = 0;
    milliseconds = 0;
    milliseconds2 = 0;
    clearPlay();
    line.clear();
    token1.clear();
    token2.clear();
    for (int i = 0; i < TOP_ROWS; ++i) {
        punteggi[i] = punteggi2[i] = 0;
        n[i].clear();
        n2[i].clear();
    }
    migliora = peggiora = 0;
}

namespace {

[[maybe_unused]] const bool started = (resetAll(), true);

}  // namespace

// Serves a lost life, a new level and a restart alike, so it leaves lives, score, level and
// difficulty to the callers.
void init() {
    hero.pos = 0;
    hero.nick = std::string(NICK_LENGTH, '_');
    // Lets customers arrive again. If a life is lost while a level is closing, LivelloSuccessivo
    // sets it again later in the same step, because the score still meets the target.
    chiusura = false;

    // Past the last layout the counters keep the one they have.
    if (level >= 1 && level <= 6) {
        const LevelLayout& lay = LAYOUTS[level - 1];
        for (int i = 0; i < NUM_TABLES; ++i) tavoli[i].posizione = lay.posizione[i];
        for (int i = 0; i < NUM_TABLES; ++i) {
            posBarMan[i][0] = lay.barMan[i][0];
            posBarMan[i][1] = lay.barMan[i][1];
        }
        for (int i = 0; i < NUM_TABLES; ++i) tavoli[i].l = lay.l[i];
        puntiLivello = lay.punti;
    }

    for (int i = 0; i < NUM_TABLES; ++i) {
        POSY_CLIENTS[i] = CLIENT_ROWS[i];
        POSY_DRINKS[i] = DRINK_ROWS[i];
    }

    // Has to follow the layout step: the idle positions depend on the new posizione and l.
    for (int i = 0; i < NUM_TABLES; ++i) {
        table& t = tavoli[i];
        for (int j = 0; j < NUM_CLIENTS; ++j) {
            t.clienti[j].attivo = 0;
            t.clienti[j].posx = t.posizione == 0 ? 0 : WIDTH;
        }
        for (int j = 0; j < nBoccali; ++j) {
            t.boccali[j].attivo = 0;
            t.boccali[j].posx = t.posizione == 0 ? t.l : WIDTH - t.l;
        }
    }
}

unsigned long long rulesDigest() {
    // FNV-1a over every number of the layouts and rows, each as 4 bytes.
    unsigned long long h = 14695981039346656037ull;
    auto add = [&h](long long v) {
        for (int b = 0; b < 4; ++b) {
            h ^= static_cast<unsigned long long>((v >> (8 * b)) & 0xFF);
            h *= 1099511628211ull;
        }
    };
    for (const LevelLayout& lay : LAYOUTS) {
        for (int v : lay.posizione) add(v);
        for (const auto& at : lay.barMan) add(at[0]), add(at[1]);
        for (int v : lay.l) add(v);
        add(lay.punti);
    }
    for (int v : CLIENT_ROWS) add(v);
    for (int v : DRINK_ROWS) add(v);
    add(WIDTH), add(HEIGHT), add(NUM_TABLES), add(NUM_CLIENTS), add(NUM_DRINK_SLOTS);
    return h;
}
