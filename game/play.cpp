// The rules a player's input calls: serving (start, a mug, the next bar, a
// new game) and the name on the top scores. The input layer (app/) says
// which; what changes is decided here, with nothing of keys or buttons.
#include "game/game.h"

bool inPlay() { return start == 0 && !nuovoLivello && hero.lives > 0; }

bool nameBeingTyped() { return hero.lives == 0 && insertNick && !repeat; }

namespace {

// The first place still holding the placeholder, or NICK_LENGTH when the name is full.
int cursorPlace() {
    for (int i = 0; i < NICK_LENGTH; ++i)
        if (hero.nick[i] == '_') return i;
    return NICK_LENGTH;
}

}  // namespace

bool nameHasRoom() { return nameBeingTyped() && cursorPlace() < NICK_LENGTH; }

bool typeIntoName(int letter) {
    if (!insertNick || letter < 0 || letter >= LETTERS) return false;
    const int place = cursorPlace();
    if (place == NICK_LENGTH) return false;
    hero.nick[place] = static_cast<char>((place == 0 ? 'A' : 'a') + letter);
    return true;
}

// The last letter typed goes, the twelfth too: until the name is confirmed
// it can be mended in every place. A name once confirmed holds no
// placeholder, and stays as it is.
bool eraseFromName() {
    if (!insertNick) return false;
    const int place = cursorPlace();
    if (place == 0 || repeat) return false;
    hero.nick[place - 1] = '_';
    return true;
}

void enterName(bool saved) {
    // Once the name is saved the screen offers the restart; a save the
    // disk refused is asked again first.
    if (repeat && spaceToStart && saved) {
        RicominciaGioco();
        return;
    }
    if (!insertNick) return;
    scritturaClassificaAggiornata = true;
    for (char& c : hero.nick) {
        if (c == '_') c = ' ';
    }
    repeat = true;
    insertNick = false;
}

Served serve() {
    Served s = Served::nothing;
    if (start == 4) {
        start = 3;
        s = Served::countdown;
    } else if (start == 0 && !nuovoLivello) {
        AttivazioneBoccale();
        s = Served::mug;
    } else if (nuovoLivello) {
        AvanzaLivello();
        s = Served::nextBar;
    }
    if (spaceToStart) {
        RicominciaGioco();
        s = Served::newGame;
    }
    return s;
}
