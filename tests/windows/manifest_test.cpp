// The application manifest: mugsley.exe carries it as its resource 1 of type
// RT_MANIFEST, word for word the one in app/, and a program that carries it
// is told by the system that it scales for itself, per monitor.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "source_dir.h"

namespace {

std::string manifestOf(const std::string& program) {
    HMODULE m = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!m) return {};
    std::string text;
    if (HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        if (HGLOBAL g = LoadResource(m, r)) text.assign(static_cast<const char*>(LockResource(g)), SizeofResource(m, r));
    }
    FreeLibrary(m);
    return text;
}

TEST(Manifest, TheGameCarriesTheManifestOfItsSources) {
    std::ifstream f(std::string(MUGSLEY_SOURCE_DIR) + "/app/mugsley.manifest", std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(source.empty());
    const std::string carried = manifestOf(MUGSLEY_GAME);
    ASSERT_FALSE(carried.empty()) << "no RT_MANIFEST 1 in " << MUGSLEY_GAME;
    EXPECT_EQ(carried, source);
    for (const char* needed : {"PerMonitorV2, PerMonitor", ">true/pm<", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                               "asInvoker"})
        EXPECT_NE(carried.find(needed), std::string::npos) << needed;
}

// This program carries the same manifest: the system takes it at its word.
TEST(Manifest, AProgramCarryingItIsAwareOfEachMonitorsScale) {
    EXPECT_TRUE(IsProcessDPIAware());
    using Context = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using Awareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user = GetModuleHandleA("user32.dll");
    const auto current = reinterpret_cast<Context>(reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<Awareness>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(current && awareness) << "the system knows no per-monitor scale";
    EXPECT_EQ(awareness(current()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
