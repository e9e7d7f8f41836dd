// The lock copies of the game take around a save, on Windows: another
// process and another thread kept out while it is held, let go when the
// holder ends, no update lost, a lock file's name taken by a folder no
// reason to go without, and never a wait for a lock that cannot be had.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileops.h"
#include "tests/support/scratch.h"

namespace {

constexpr const char* TABLE = "classifica.txt";
constexpr const char* HOLDER_VARIABLE = "MUGSLEY_HOLD_LOCK";

// Started again as the other copy (HOLDER_VARIABLE names the file): takes the
// lock, says "held" or "not held" on standard output, then holds it until
// its standard input ends or it is killed.
const bool holderRun = [] {
    const char* path = std::getenv(HOLDER_VARIABLE);
    if (!path) return false;
    FileLock lock = takeFileLock(path, 0, nullptr);
    const char* said = lock.state == LockState::held ? "held\n" : "not held\n";
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), said, static_cast<DWORD>(std::strlen(said)), &n, nullptr);
    char c;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n == 1) {
    }
    releaseFileLock(lock);
    ExitProcess(0);
}();

struct OtherCopy {
    PROCESS_INFORMATION process{};
    HANDLE input = nullptr;  // closed: the other copy lets go
    std::string said;
};

OtherCopy startOtherCopy(const std::string& path) {
    OtherCopy other;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0) || !CreatePipe(&outRead, &outWrite, &inherit, 0)) return other;
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inRead;
    start.hStdOutput = outWrite;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    SetEnvironmentVariableA(HOLDER_VARIABLE, path.c_str());
    std::string command = std::string("\"") + self + "\"";
    const BOOL started =
        CreateProcessA(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &other.process);
    SetEnvironmentVariableA(HOLDER_VARIABLE, nullptr);
    CloseHandle(inRead);
    CloseHandle(outWrite);
    if (!started) {
        CloseHandle(inWrite);
        CloseHandle(outRead);
        return other;
    }
    other.input = inWrite;
    char c;
    DWORD n = 0;
    while (ReadFile(outRead, &c, 1, &n, nullptr) && n == 1 && c != '\n') other.said += c;
    CloseHandle(outRead);
    return other;
}

void endOtherCopy(OtherCopy& other, bool kill) {
    if (kill) TerminateProcess(other.process.hProcess, 9);
    CloseHandle(other.input);
    WaitForSingleObject(other.process.hProcess, 60000);
    CloseHandle(other.process.hProcess);
    CloseHandle(other.process.hThread);
}

LockState lookOnce(const std::string& name) {
    FileLock lock = takeFileLock(name.c_str(), 0, nullptr);
    const LockState state = lock.state;
    releaseFileLock(lock);
    return state;
}

class WindowsFileLock : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        std::ofstream(TABLE) << "0\n";
    }
};

TEST_F(WindowsFileLock, AnotherCopyIsKeptOutUntilItEnds) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the other copy is killed" : "the other copy lets go");
        OtherCopy other = startOtherCopy(TABLE);
        ASSERT_EQ(other.said, "held");
        EXPECT_EQ(lookOnce(TABLE), LockState::busy);
        endOtherCopy(other, killed);
        EXPECT_EQ(lookOnce(TABLE), LockState::held);
    }
}

TEST_F(WindowsFileLock, AnotherThreadIsKeptOutAndAWaitEndsWithTheLock) {
    FileLock mine = takeFileLock(TABLE, 0, nullptr);
    ASSERT_EQ(mine.state, LockState::held);
    LockState seen = LockState::held;
    std::thread([&] { seen = lookOnce(TABLE); }).join();
    EXPECT_EQ(seen, LockState::busy);
    std::thread([&] {
        FileLock lock = takeFileLock(TABLE, 50, nullptr);
        seen = lock.state;
        releaseFileLock(lock);
    }).join();
    EXPECT_EQ(seen, LockState::busy) << "a holder that never lets go is waited for only so long";
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        FileLock lock = takeFileLock(TABLE, 60000, nullptr);
        seen = lock.state;
        releaseFileLock(lock);
    });
    while (!waiting) Sleep(1);
    releaseFileLock(mine);
    waiter.join();
    EXPECT_EQ(seen, LockState::held);
}

// Threads adding one to a number in the file, each addition read, made and
// put in place under the lock: none may be lost.
int countWithRacingThreads(int threads, int additions) {
    std::atomic<int> failures{0};
    std::vector<std::thread> adders;
    for (int t = 0; t < threads; ++t) {
        adders.emplace_back([&] {
            for (int i = 0; i < additions; ++i) {
                FileLock lock = takeFileLock(TABLE, 60000, nullptr);
                if (lock.state != LockState::held) {
                    ++failures;
                    return;
                }
                std::string text;
                readFile(TABLE, [&](std::string_view piece) {
                    text.append(piece);
                    return true;
                }, nullptr);
                Sleep(0);  // the moment another copy would slip in
                if (!replaceFile(TABLE, std::to_string(std::atoi(text.c_str()) + 1) + "\n", nullptr)) ++failures;
                releaseFileLock(lock);
            }
        });
    }
    for (std::thread& t : adders) t.join();
    if (failures > 0) return -failures;
    std::ifstream in(TABLE);
    int count = -1;
    in >> count;
    return count;
}

TEST_F(WindowsFileLock, NoUpdateIsLost) { EXPECT_EQ(countWithRacingThreads(4, 30), 120); }

TEST_F(WindowsFileLock, NoUpdateIsLostWithTheLockFilesNameTakenByAFolder) {
    std::filesystem::create_directory(std::string(TABLE) + ".lock");
    EXPECT_EQ(countWithRacingThreads(4, 30), 120) << "an addition was made without the lock, or lost";
}

TEST_F(WindowsFileLock, ALockFileNameTakenByAFolderLocksTheSecondNameAndBothTakenIsSaidAtOnce) {
    std::filesystem::create_directory(std::string(TABLE) + ".lock");
    OtherCopy other = startOtherCopy(TABLE);
    ASSERT_EQ(other.said, "held");
    EXPECT_EQ(lookOnce(TABLE), LockState::busy) << "the second name binds the other copy too";
    endOtherCopy(other, false);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(TABLE) + ".lock2"));
    EXPECT_EQ(lookOnce(TABLE), LockState::held);
    // Both names taken: no lock, and the card names them.
    std::filesystem::remove(std::string(TABLE) + ".lock2");
    std::filesystem::create_directory(std::string(TABLE) + ".lock2");
    FileProblem problem;
    FileLock lock = takeFileLock(TABLE, 60000, &problem);
    EXPECT_EQ(lock.state, LockState::blocked);
    EXPECT_EQ(problem.reason, "in the way: classifica.txt.lock (a folder), .lock2 (a folder)");
    EXPECT_EQ(problem.message.rfind("cannot lock classifica.txt: classifica.txt.lock is a folder", 0), 0u)
        << problem.message;
    releaseFileLock(lock);
}

}  // namespace
