#include "app/places.h"

#include <cstdlib>
#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An XDG variable counts only when it holds an absolute path; so does HOME.
// Empty when neither does.
fs::path baseFolder(const std::string& xdg, const std::string& home, const char* fallback) {
    if (fs::path(xdg).is_absolute()) return xdg;
    if (fs::path(home).is_absolute()) return fs::path(home) / fallback;
    return {};
}

fs::path gameFolderIn(const fs::path& base) { return base.empty() ? fs::path() : base / "mugsley"; }

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A path from outside is looked at without throwing: a folder that cannot
// be examined (no permission, a loop of links) is no folder.
bool isFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

// One line per folder that cannot be used; empty when it can, else why not.
std::string unusable(const fs::path& folder, const std::string& noHome, const char* keeps, std::ostream& err) {
    if (folder.empty()) {
        err << "mugsley: no home folder (" << noHome << "); " << keeps << " will not be kept" << std::endl;
        return noHome;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        err << "mugsley: cannot create " << pathText(folder) << " (" << ec.message() << "); " << keeps
            << " will not be kept" << std::endl;
        return "cannot create " + pathText(folder.filename()) + ": " + ec.message();
    }
    if (!canWrite(folder)) {
        err << "mugsley: cannot write in " << pathText(folder) << "; " << keeps << " will not be kept" << std::endl;
        return "cannot write in " + pathText(folder.filename());
    }
    return "";
}

// A clone or a bare build: everything in the folder it was started from.
Places inWorkingFolder(const Surroundings& s) {
    Places p;
    p.media = "media";  // relative, so a clone logs the same picture names as ever
    p.data = p.state = p.config = s.workingFolder;
    return p;
}

Places unixTree(const Surroundings& s, const fs::path& installed) {
    Places p;
    p.keeping = Keeping::perUser;
    p.entersDataFolder = true;
    p.media = installed;
    p.data = gameFolderIn(baseFolder(s.xdgDataHome, s.home, ".local/share"));
    p.state = gameFolderIn(baseFolder(s.xdgStateHome, s.home, ".local/state"));
    p.config = gameFolderIn(baseFolder(s.xdgConfigHome, s.home, ".config"));
    // Earlier versions kept the sound setting beside the top scores.
    p.oldConfig = p.data;
    // A relative HOME would put the files wherever the game was started.
    if (!s.home.empty() && !fs::path(s.home).is_absolute()) p.noHome = "HOME is not an absolute path: " + s.home;
    return p;
}

Places windowsFolder(const Surroundings& s, const fs::path& programFolder) {
    Places p;
    p.entersDataFolder = true;
    p.media = programFolder / "media";
    if (isFile(programFolder / PORTABLE_MARK)) {
        if (s.writable(programFolder)) {
            p.keeping = Keeping::besideProgram;
            p.data = p.state = p.config = programFolder;
            return p;
        }
        p.portableRefused = true;
    }
    p.keeping = Keeping::perUser;
    if (s.localAppData.is_absolute()) p.data = p.state = p.config = s.localAppData / WINDOWS_DATA_FOLDER;
    else p.noHome = "LOCALAPPDATA is not set";
    return p;
}

}  // namespace

Places findPlaces(const Surroundings& s) {
    if (s.executable.empty()) return inWorkingFolder(s);
    const fs::path programFolder = s.executable.parent_path();
    if (s.style == FolderStyle::windowsFolder) {
        if (isFolder(programFolder / "media")) return windowsFolder(s, programFolder);
    } else {
        const fs::path installed = (programFolder / INSTALLED_MEDIA).lexically_normal();
        if (isFolder(installed)) return unixTree(s, installed);
    }
    return inWorkingFolder(s);
}

Surroundings surroundings() {
    Surroundings s;
    std::error_code ec;
    s.style = folderStyle();
    s.workingFolder = fs::current_path(ec);
    s.executable = executablePath();
    s.home = homeFolder();
    s.xdgDataHome = envOr("XDG_DATA_HOME");
    s.xdgStateHome = envOr("XDG_STATE_HOME");
    s.xdgConfigHome = envOr("XDG_CONFIG_HOME");
    s.localAppData = localAppDataFolder();
    return s;
}

const Places& places() {
    static const Places found = findPlaces(surroundings());
    return found;
}

std::string enterPlaces(const Places& p, std::ostream& err) {
    if (!p.entersDataFolder) return "";
    if (p.state != p.data) unusable(p.state, p.noHome, "the log", err);
    const std::string why = unusable(p.data, p.noHome, "top scores", err);
    // A folder that exists but refuses writing is entered all the same: a save
    // there fails and says so, keeping what is saved. Without a folder at all,
    // nothing is saved (the caller sees to it), and the working folder is the
    // root, so nothing lands where the game was started either.
    std::error_code ec;
    const bool there = why.empty() || isFolder(p.data);
    fs::current_path(there ? p.data : fs::path("/"), ec);
    if (ec) fs::current_path("/", ec);
    return there ? "" : why;
}

std::string pathText(const fs::path& p) {
    try {
        const std::u8string text = p.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::exception&) {
        return "(a name this system cannot spell)";
    }
}

std::string picturesTrouble(const fs::path& folder, const std::vector<std::string>& notLoaded, std::size_t all) {
    if (notLoaded.empty()) return "";
    std::error_code ec;
    fs::path where = fs::absolute(folder, ec);
    if (ec) where = folder;
    where = where.lexically_normal();
    if (notLoaded.size() == all && !isFolder(folder))
        return "mugsley: no pictures: they are looked for in " + pathText(where) +
               ", which is not there; the game shows without them";
    std::string names;
    constexpr std::size_t NAMED = 4;
    for (std::size_t i = 0; i < notLoaded.size() && i < NAMED; ++i) names += (i ? ", " : "") + notLoaded[i];
    if (notLoaded.size() > NAMED) names += " and " + std::to_string(notLoaded.size() - NAMED) + " more";
    return "mugsley: " + std::to_string(notLoaded.size()) + " of the " + std::to_string(all) +
           " pictures did not load from " + pathText(where) + ": " + names;
}

std::string keepingText(const Places& p) {
    switch (p.keeping) {
    case Keeping::workingFolder:
        return "not installed: kept in the folder the game is started from";
    case Keeping::besideProgram:
        return "portable: kept beside the program";
    case Keeping::perUser:
        break;
    }
    if (p.portableRefused) return "portable, but its folder cannot be written: kept in a folder of your own";
    return "installed: kept in folders of your own";
}
