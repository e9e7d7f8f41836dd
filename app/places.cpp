#include "app/places.h"

#include "platform/system.h"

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

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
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
        err << "mugsley: cannot create " << folder.string() << " (" << ec.message() << "); " << keeps
            << " will not be kept" << std::endl;
        return "cannot create " + folder.filename().string() + ": " + ec.message();
    }
    if (!canWrite(folder)) {
        err << "mugsley: cannot write in " << folder.string() << "; " << keeps << " will not be kept" << std::endl;
        return "cannot write in " + folder.filename().string();
    }
    return "";
}

}  // namespace

Places findPlaces(const Surroundings& s) {
    Places p;
    p.media = "media";  // relative, so a clone logs the same picture names as ever
    p.data = p.state = s.workingFolder;
    if (fs::is_directory(s.workingFolder / "media") || s.executable.empty()) return p;
    const fs::path installed = (s.executable.parent_path() / INSTALLED_MEDIA).lexically_normal();
    if (!fs::is_directory(installed)) return p;
    p.perUser = true;
    p.media = installed;
    const fs::path data = baseFolder(s.xdgDataHome, s.home, ".local/share");
    const fs::path state = baseFolder(s.xdgStateHome, s.home, ".local/state");
    p.data = data.empty() ? fs::path() : data / "mugsley";
    p.state = state.empty() ? fs::path() : state / "mugsley";
    // A relative HOME would put the files wherever the game was started.
    if (!s.home.empty() && !fs::path(s.home).is_absolute()) p.noHome = "HOME is not an absolute path: " + s.home;
    return p;
}

Surroundings surroundings() {
    Surroundings s;
    std::error_code ec;
    s.workingFolder = fs::current_path(ec);
    s.executable = executablePath();
    s.home = homeFolder();
    s.xdgDataHome = envOr("XDG_DATA_HOME");
    s.xdgStateHome = envOr("XDG_STATE_HOME");
    return s;
}

const Places& places() {
    static const Places found = findPlaces(surroundings());
    return found;
}

std::string enterPlaces(const Places& p, std::ostream& err) {
    if (!p.perUser) return "";
    unusable(p.state, p.noHome, "the log", err);
    const std::string why = unusable(p.data, p.noHome, "top scores", err);
    // A folder that exists but refuses writing is entered all the same: a save
    // there fails and says so, keeping what is saved. Without a folder at all,
    // nothing is saved (the caller sees to it), and the working folder is the
    // root, so nothing lands where the game was started either.
    std::error_code ec;
    const bool there = why.empty() || fs::is_directory(p.data, ec);
    fs::current_path(there ? p.data : fs::path("/"), ec);
    if (ec) fs::current_path("/", ec);
    return there ? "" : why;
}
