// The game-wide state with its start values, and `init`, the one reset of the
// playing field.
#include "game/game.h"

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

bool isRunning = true;
int start = 4;
int cont = 0;
int milliseconds = 0;
int milliseconds2 = 0;

int level = 0;
// Multiplies the speed drawn for each new customer: at 1.0 that is 50 to 199 pixels a second.
float difficolta = 1.0f;
int nClienti = 1000;
int puntiLivello = 0;
bool chiusura = false;
bool nuovoLivello = false;

hero_model hero{0, "", 0, 0};
table tavoli[NUM_TABLES] = {};
// Must not exceed NUM_DRINK_SLOTS, as the mug loops index the slots up to this count.
int nBoccali = 4;
int posBarMan[NUM_TABLES][2] = {};
int POSY_CLIENTS[NUM_TABLES] = {103, 214, 326, 436};
int POSY_DRINKS[NUM_TABLES] = {120, 228, 340, 450};

std::string line;
std::string token1;
std::string token2;
int punteggi[TOP_ROWS] = {};
std::string n[TOP_ROWS];
int punteggi2[TOP_ROWS] = {};
std::string n2[TOP_ROWS];
int aggiunto = 0;
int migliora = 0;
int peggiora = 0;
bool classificaLetta = false;
bool record = false;
bool insertNick = false;
// Matches no row, so the leaderboard has no player's row until classifica finds one.
int m = -1;
bool repeat = false;
bool scritturaClassificaAggiornata = false;
bool spaceToStart = false;

TimePoint (*adesso)() = monotonicNow;
void (*pausa)(int ms) = noPause;
void (*onPlayEvent)(PlayEvent e) = unheard;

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
