// A folder of a test's own, fresh and empty, under the temporary folder: the
// game's files have plain names in the working folder, so a test that reads
// or saves them runs there. Gone with all it holds when the test ends, even
// where the test took its permissions away. The one scratch folder of every
// C++ test, on every system the tests build for.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace testsupport {

// A new empty folder "mugsley-<what>-<number>" in the temporary folder.
inline std::filesystem::path newScratchFolder(const std::string& what) {
    std::string name = what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("mugsley-" + name + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(dir, error)) return dir;
    }
    ADD_FAILURE() << "no scratch folder could be made for " << what;
    return {};
}

// The folder and all it holds removed, the permissions a test took away
// given back first.
inline void removeScratchFolder(const std::filesystem::path& dir) {
    if (dir.empty()) return;
    std::error_code error;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, error);
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, error);
    }
    std::filesystem::remove_all(dir, error);
}

// A scratch folder made the working folder while it lives: for a suite that
// keeps one folder for all its tests (entered in SetUpTestSuite).
struct Scratch {
    std::filesystem::path home, dir;  // the working folder before, and the scratch folder

    void enter(const std::string& what) {
        dir = newScratchFolder(what);
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void leave() {
        if (!home.empty()) std::filesystem::current_path(home);
        removeScratchFolder(dir);
        dir.clear();
    }
};

// Every test of the suite in a scratch folder of its own, entered; `home`
// is the working folder before, `dir` the scratch folder.
class InScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch.enter(test ? test->test_suite_name() : "test");
        home = scratch.home;
        dir = scratch.dir;
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { scratch.leave(); }

    Scratch scratch;
    std::filesystem::path home, dir;
};

}  // namespace testsupport
