// The sound output over SDL's own audio: a device opened at our format, SDL
// converting if the hardware wants another, and its callback thread pulling
// from the mixer.
#include <SDL.h>

#include "app/sound.h"

namespace {

// About 12 ms a block: a sound starts well within one frame of its trigger.
constexpr Uint16 BLOCK_FRAMES = 256;

SDL_AudioDeviceID device = 0;

void pull(void* userdata, Uint8* stream, int len) {
    mixInto(*static_cast<Mixer*>(userdata), reinterpret_cast<std::int16_t*>(stream),
            len / static_cast<int>(sizeof(std::int16_t)));
}

}  // namespace

bool openAudioOutput(Mixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SOUND_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BLOCK_FRAMES;
    want.callback = pull;
    want.userdata = &mixer;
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
