// The test pad's feed (MUGSLEY_TEST_GAMEPAD_FIFO) against what else could sit
// under that name or come through it. Each case runs in a child process with
// its address space capped, so a feed that reads without end fails the case
// instead of eating the machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/xinput.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Virtual memory the process has now, in bytes (sanitizers reserve a lot).
rlim_t virtualSize() {
    std::ifstream status("/proc/self/status");
    std::string key;
    rlim_t kb = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kb;
            break;
        }
    }
    return kb * 1024;
}

// Runs `body` in a child allowed 256 MB more than the parent has; its exit status.
int inChild(const std::function<int()>& body) {
    const rlim_t cap = virtualSize() + (rlim_t{256} << 20);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Frames of the game asking for the pads, as pollGamepads does.
void frames(int n) {
    for (int f = 0; f < n; ++f)
        for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
            XINPUT_STATE s;
            XInputGetState(i, &s);
        }
}

// A writer that never stops, filling a FIFO with `chunk` again and again.
void flood(const std::string& fifo, const std::string& chunk) {
    std::thread([fifo, chunk] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        while (fd >= 0 && write(fd, chunk.data(), chunk.size()) > 0) {
        }
    }).detach();
}

class GamepadFeed : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = testsupport::newScratchFolder("pad");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { testsupport::removeScratchFolder(dir); }
    std::string fifo() {
        const std::string path = (dir / "pad").string();
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
};

TEST_F(GamepadFeed, ADeviceOrAFileUnderTheNameIsNoPad) {
    std::ofstream(dir / "plain") << "plug\npress a\n";
    for (const std::string& name : {std::string("/dev/zero"), (dir / "plain").string(), (dir / "none").string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inChild([&] {
                      setenv("MUGSLEY_TEST_GAMEPAD_FIFO", name.c_str(), 1);
                      frames(200);
                      XINPUT_STATE s;
                      return XInputGetState(0, &s) == ERROR_DEVICE_NOT_CONNECTED ? 0 : 1;
                  }),
                  0);
    }
}

TEST_F(GamepadFeed, AFloodThroughTheFifoCostsBoundedMemory) {
    const std::string path = fifo();
    const std::string zeros(65536, '\0');
    std::string commands;
    while (commands.size() < 65536) commands += "press a\nrelease a\n";
    for (const std::string* chunk : {&zeros, static_cast<const std::string*>(&commands)}) {
        SCOPED_TRACE(chunk == &zeros ? "zeros without a line end" : "commands without a pause");
        EXPECT_EQ(inChild([&] {
                      setenv("MUGSLEY_TEST_GAMEPAD_FIFO", path.c_str(), 1);
                      flood(path, *chunk);
                      frames(20000);
                      return 0;
                  }),
                  0);
    }
}

TEST_F(GamepadFeed, CommandsThroughTheFifoStillDriveAPad) {
    const std::string path = fifo();
    EXPECT_EQ(inChild([&] {
                  setenv("MUGSLEY_TEST_GAMEPAD_FIFO", path.c_str(), 1);
                  frames(1);
                  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  const std::string lines = std::string(300, 'x') + "\nplug\npress a\n";
                  if (fd < 0 || write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return 2;
                  // A change a frame; far more frames than the three lines need.
                  for (int f = 0; f < 1000; ++f) {
                      frames(1);
                      XINPUT_STATE s;
                      if (XInputGetState(0, &s) == ERROR_SUCCESS && (s.Gamepad.wButtons & XINPUT_GAMEPAD_A)) return 0;
                  }
                  return 1;
              }),
              0);
}

}  // namespace
