// Built for Windows and run under Wine by wine_sound.sh: opens the sound
// output the Windows build uses, plays every sound at once and reports how
// much the device took.
#include <chrono>
#include <cstdio>
#include <thread>

#include "sound/sound.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_probe <sounds folder>\n");
        return 2;
    }
    startSound(argv[1], false);
    for (int i = 0; i < SOUND_COUNT; ++i) playSound(static_cast<Sound>(i));
    // The device pulls at its own pace; give it up to ten seconds for a second of sound.
    for (int i = 0; i < 1000 && soundFramesPlayed() < SOUND_RATE; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::printf("frames played %lld\n", soundFramesPlayed());
    stopSound();
    return 0;
}
