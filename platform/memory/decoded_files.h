// The drawing layer's bookkeeping that does not depend on who decodes:
// pictures decoded once per unchanged file, and the least used entry of a
// cache, for the backends that draw GDI+ themselves (sdl, web).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/fileops.h"
#include "platform/gdiplus.h"

// The entry of a map of values with a `lastUse` whose use is the oldest; the
// map is not empty.
template <typename Cache>
typename Cache::iterator leastUsed(Cache& cache) {
    return std::min_element(cache.begin(), cache.end(),
                            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
}

// Pictures of the same unchanged file share one decoded copy, so a picture
// made anew every frame from the same file costs a file-status check; a file
// replaced since is decoded again, and beyond `limit` files the least used
// one is forgotten (pictures still held elsewhere stay with their holders).
// A Picture is made empty with a `status`.
template <typename Picture>
class DecodedFiles {
public:
    explicit DecodedFiles(std::size_t limit) : limit_(limit) {}

    // The picture of the file at `path`, by `decode(path)` unless the same
    // file was decoded before; one of status FileNotFound when there is no
    // such file.
    template <typename Decode>
    std::shared_ptr<Picture> load(const std::string& path, Decode decode) {
        FileIdentity id;
        if (!fileIdentity(path.c_str(), &id)) {
            auto missing = std::make_shared<Picture>();
            missing->status = Gdiplus::FileNotFound;
            return missing;
        }
        auto it = files_.find(path);
        if (it != files_.end() && it->second.identity == id) {
            it->second.lastUse = ++uses_;
            return it->second.picture;
        }
        std::shared_ptr<Picture> picture = decode(path);
        if (it == files_.end() && files_.size() >= limit_) files_.erase(leastUsed(files_));
        files_[path] = Known{id, picture, ++uses_};
        return picture;
    }

    void clear() { files_.clear(); }

private:
    struct Known {
        FileIdentity identity;
        std::shared_ptr<Picture> picture;
        std::uint64_t lastUse = 0;
    };
    std::map<std::string, Known> files_;
    std::uint64_t uses_ = 0;
    std::size_t limit_;
};

// A backend's one table of decoded files, of its own kind of Picture, kept
// for the 64 files it met last.
template <typename Picture>
DecodedFiles<Picture>& decodedFiles() {
    static DecodedFiles<Picture> files(64);
    return files;
}
