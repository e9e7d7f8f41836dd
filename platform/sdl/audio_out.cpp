// The sound output over SDL's own audio: a device opened at our format, SDL
// converting if the hardware wants another, and its callback thread pulling
// each block from the source it was opened with.
#include <SDL.h>

#include "platform/audio_out.h"

namespace {

// About 12 ms a block: a sound starts well within one frame of its trigger.
constexpr Uint16 BLOCK_FRAMES = 256;

SDL_AudioDeviceID device = 0;

struct Source {
    AudioPull pull = nullptr;
    void* user = nullptr;
};
Source source;

void pull(void*, Uint8* stream, int len) {
    source.pull(source.user, reinterpret_cast<std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t)));
}

}  // namespace

bool openAudioOutput(int rate, AudioPull pullFrom, void* user, std::string& error) {
    source = Source{pullFrom, user};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BLOCK_FRAMES;
    want.callback = pull;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void closeAudioOutput() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
