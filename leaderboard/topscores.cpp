// The top-score file: reading it, merging a finished game into it, writing it back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "game/game.h"
#include "leaderboard/leaderboard.h"

namespace {

constexpr const char* EMPTY_NAME = " ";

// Problems with the file go to standard error: the log on standard output
// holds only the game's own lines.
void segnala(const std::string& what) {
    std::cerr << CLASSIFICA_FILE << ": " << what << std::endl;
}

// The next line without its line break; false at the end of the file. A line
// ending in "\r\n" (written on Windows) reads like one ending in "\n". Only the
// first MAX_LINE_BYTES bytes are kept; *cut says whether more were skipped.
bool leggiRiga(std::streambuf* in, std::string& out, bool* cut) {
    out.clear();
    *cut = false;
    bool any = false;
    bool lastKept = false;
    for (;;) {
        const int c = in->sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        if (c == '\n') {
            if (lastKept && out.back() == '\r') out.pop_back();
            return true;
        }
        lastKept = out.size() < MAX_LINE_BYTES;
        if (lastKept) {
            out.push_back(static_cast<char>(c));
        } else {
            *cut = true;
        }
    }
}

bool spazio(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, a sign and the digits at the start of the text; what
// follows the digits is ignored. Text that does not start with a number reads
// as 0, a number beyond 32 bits as the nearest limit.
int convertiPunteggio(const std::string& text, int riga) {
    std::size_t i = 0;
    while (i < text.size() && spazio(text[i])) ++i;
    bool negativo = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negativo = text[i] == '-';
        ++i;
    }
    const std::size_t primaCifra = i;
    long long valore = 0;
    constexpr long long LIMITE = static_cast<long long>(INT_MAX) + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (valore <= LIMITE) valore = valore * 10 + (text[i] - '0');
        ++i;
    }
    if (i == primaCifra) {
        segnala("line " + std::to_string(riga) + ": the score is not a number, read as 0");
        return 0;
    }
    if (negativo) valore = -valore;
    if (valore > INT_MAX) {
        segnala("line " + std::to_string(riga) + ": the score is too large, read as " + std::to_string(INT_MAX));
        return INT_MAX;
    }
    if (valore < INT_MIN) {
        segnala("line " + std::to_string(riga) + ": the score is too small, read as " + std::to_string(INT_MIN));
        return INT_MIN;
    }
    return static_cast<int>(valore);
}

void leggiFile() {
    // Only a plain file is read: a device or a pipe under the name could block
    // the game or never end (a link to /dev/zero is one endless line).
    struct stat st;
    if (::stat(CLASSIFICA_FILE, &st) == 0 && !S_ISREG(st.st_mode)) {
        segnala("not a regular file, read as an empty table");
        return;
    }
    std::ifstream file(CLASSIFICA_FILE, std::ios::binary);
    if (!file.is_open()) return;
    int riga = 0;
    bool cut = false;
    while (leggiRiga(file.rdbuf(), line, &cut)) {
        if (riga == TOP_ROWS) break;
        if (cut) {
            segnala("line " + std::to_string(riga + 1) + " is longer than " + std::to_string(MAX_LINE_BYTES) +
                    " bytes, the rest of it is skipped");
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            token1 = line;
            token2 = line;
        } else {
            token1 = line.substr(0, blank);
            token2 = line.substr(blank + 1);
        }
        punteggi[riga] = convertiPunteggio(token1, riga + 1);
        // A name must read back the same after a save: short enough that its
        // line is never cut, and without the carriage return a line end takes.
        if (token2.size() > MAX_NAME_BYTES) token2.resize(MAX_NAME_BYTES);
        while (!token2.empty() && token2.back() == '\r') token2.pop_back();
        n[riga] = token2;
        ++riga;
    }
}

// Where a save goes. A table kept as a link (into a synced folder, say) is
// saved through it, beside and over the file it leads to, so the link stays;
// a link to anything but a plain file is replaced by a plain table.
std::string doveSalvare() {
    struct stat st;
    if (::lstat(CLASSIFICA_FILE, &st) != 0 || !S_ISLNK(st.st_mode)) return CLASSIFICA_FILE;
    if (::stat(CLASSIFICA_FILE, &st) != 0 || !S_ISREG(st.st_mode)) return CLASSIFICA_FILE;
    char* vero = ::realpath(CLASSIFICA_FILE, nullptr);
    if (!vero) return CLASSIFICA_FILE;
    std::string target = vero;
    std::free(vero);
    return target;
}

// The whole text at the start of fd, flushed; a file rewritten in place is
// cut to the text's length too.
std::string scriviTutto(int fd, const std::string& testo, const std::string& nome, bool taglia) {
    std::size_t scritti = 0;
    while (scritti < testo.size()) {
        const ssize_t r = ::pwrite(fd, testo.data() + scritti, testo.size() - scritti, static_cast<off_t>(scritti));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return "cannot write " + nome + ": " + (r < 0 ? std::strerror(errno) : "nothing written");
        scritti += static_cast<std::size_t>(r);
    }
    if (taglia && ::ftruncate(fd, static_cast<off_t>(testo.size())) != 0) return "cannot write " + nome + ": " + std::strerror(errno);
    if (!flushToDisk(fd)) return "cannot flush " + nome + ": " + std::strerror(errno);
    return "";
}

// The folder refuses new files but the table may still be writable: then it
// is rewritten where it stands. Its old bytes are put back if that fails.
bool scriviSulPosto(const std::string& target, const std::string& testo, std::string& errore) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st;
    if (fd < 0) return false;
    std::string vecchio;
    bool letto = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (char buf[4096]; letto;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) letto = false;
        if (r <= 0) break;
        vecchio.append(buf, static_cast<std::size_t>(r));
    }
    if (!letto) {
        ::close(fd);
        return false;
    }
    segnala(errore + "; writing the table in place");
    errore = scriviTutto(fd, testo, target, true);
    if (!errore.empty()) scriviTutto(fd, vecchio, target, true);
    if (::close(fd) != 0 && errore.empty()) errore = "cannot close " + target + ": " + std::strerror(errno);
    return true;
}

// Writes the text to the temporary file, flushes it to disk and renames it over
// the table, so the file on disk is at every moment one whole table. On any
// failure the old file stays and the temporary one goes.
bool scriviIntero(const std::string& testo) {
    const std::string target = doveSalvare();
    const std::string tmp = target == CLASSIFICA_FILE ? CLASSIFICA_TMP : target + ".tmp";
    std::string errore;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const bool rifiutato = errno == EACCES || errno == EPERM;
        errore = "cannot create " + tmp + ": " + std::strerror(errno);
        if (rifiutato && scriviSulPosto(target, testo, errore)) {
            if (errore.empty()) return true;
            segnala(errore + "; the previous table is kept");
            return false;
        }
    } else {
        // A rewrite keeps the permissions the table had.
        struct stat st;
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
        errore = scriviTutto(fd, testo, tmp, false);
        const int chiuso = ::close(fd);
        if (errore.empty() && chiuso != 0) errore = "cannot close " + tmp + ": " + std::strerror(errno);
        if (errore.empty() && ::rename(tmp.c_str(), target.c_str()) != 0) {
            errore = std::string("cannot replace it: ") + std::strerror(errno);
        }
        if (!errore.empty()) ::unlink(tmp.c_str());
    }
    if (!errore.empty()) {
        segnala(errore + "; the previous table is kept");
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int cartella = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cartella >= 0) {
        flushToDisk(cartella);
        ::close(cartella);
    }
    return true;
}

}  // namespace

void caricaClassifica(const std::string& nick, int punteggio) {
    std::cout << "reading topscores" << std::endl;
    migliora = 0;
    peggiora = 0;
    aggiunto = 0;  // the restart clears it too; a merge must start from an unplaced row
    for (int p = 0; p < TOP_ROWS; ++p) {
        punteggi[p] = 0;
        n[p] = EMPTY_NAME;
        punteggi2[p] = 0;
        n2[p] = EMPTY_NAME;
    }

    leggiFile();

    for (int p = 0; p < TOP_ROWS; ++p) {
        if (aggiunto == 0) {
            if (punteggio < punteggi[p] || peggiora == 1) {
                punteggi2[p] = punteggi[p];
                n2[p] = n[p];
                // The player's own better row is already above: keep the old table.
                if (n[p] == nick) peggiora = 1;
            } else {
                punteggi2[p] = punteggio;
                n2[p] = nick;
                aggiunto = 1;
            }
        } else if (migliora == 0 && n[p - 1] == nick) {
            // The player's own worse row below leaves; the rows after it stay put.
            migliora = 1;
            punteggi2[p] = punteggi[p];
            n2[p] = n[p];
        } else if (migliora == 0) {
            punteggi2[p] = punteggi[p - 1];
            n2[p] = n[p - 1];
        } else {
            punteggi2[p] = punteggi[p];
            n2[p] = n[p];
        }
    }
}

void salvaClassifica(const std::string& nick) {
    // m is -1 when no row is the player's: then no row is renamed.
    if (m >= 0 && m < TOP_ROWS) n2[m] = nick;
    std::string testo;
    for (int p = 0; p < TOP_ROWS; ++p) {
        if (n2[p].empty()) punteggi2[p] = 0;
        testo += std::to_string(punteggi2[p]);
        testo += ' ';
        testo += n2[p];
        testo += '\n';
    }
    scriviIntero(testo);
    scritturaClassificaAggiornata = false;
}
