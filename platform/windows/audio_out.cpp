// The sound output on Windows over the system's own waveOut: a few blocks
// queued on the device, and a thread of ours that refills each one the
// device hands back, from the mixer.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_out.h"

namespace {

// Four blocks of about 23 ms: enough queued that a busy moment does not
// starve the device, few enough that a sound starts within two frames.
constexpr int BLOCKS = 4;
constexpr int BLOCK_FRAMES = 512;

struct WaveOut {
    HWAVEOUT device = nullptr;
    HANDLE ready = nullptr;  // signalled by the device when it hands a block back
    WAVEHDR headers[BLOCKS] = {};
    std::vector<std::int16_t> samples[BLOCKS];
    std::atomic<bool> running{false};
    std::thread feeder;
    AudioPull pull = nullptr;
    void* user = nullptr;
};
WaveOut out;

void refill(WAVEHDR& h, std::vector<std::int16_t>& s) {
    out.pull(out.user, s.data(), BLOCK_FRAMES);
    h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutWrite(out.device, &h, sizeof(WAVEHDR));
}

void feed() {
    while (out.running) {
        WaitForSingleObject(out.ready, INFINITE);
        if (!out.running) break;
        for (int i = 0; i < BLOCKS; ++i)
            if (out.headers[i].dwFlags & WHDR_DONE) refill(out.headers[i], out.samples[i]);
    }
}

}  // namespace

bool openAudioOutput(int rate, AudioPull pull, void* user, std::string& error) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = static_cast<DWORD>(rate) * 2;

    out.ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (out.ready == nullptr) {
        error = "cannot create an event for the sound device";
        return false;
    }
    const MMRESULT r = waveOutOpen(&out.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(out.ready), 0,
                                   CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        error = "no audio device (waveOutOpen error " + std::to_string(r) + ")";
        CloseHandle(out.ready);
        out.ready = nullptr;
        out.device = nullptr;
        return false;
    }
    out.pull = pull;
    out.user = user;
    for (int i = 0; i < BLOCKS; ++i) {
        out.samples[i].assign(BLOCK_FRAMES, 0);
        out.headers[i] = WAVEHDR{};
        out.headers[i].lpData = reinterpret_cast<LPSTR>(out.samples[i].data());
        out.headers[i].dwBufferLength = BLOCK_FRAMES * sizeof(std::int16_t);
        waveOutPrepareHeader(out.device, &out.headers[i], sizeof(WAVEHDR));
    }
    out.running = true;
    for (int i = 0; i < BLOCKS; ++i) refill(out.headers[i], out.samples[i]);
    out.feeder = std::thread(feed);
    return true;
}

void closeAudioOutput() {
    if (out.device == nullptr) return;
    out.running = false;
    SetEvent(out.ready);
    if (out.feeder.joinable()) out.feeder.join();
    waveOutReset(out.device);  // hands every queued block back
    for (WAVEHDR& h : out.headers) waveOutUnprepareHeader(out.device, &h, sizeof(WAVEHDR));
    waveOutClose(out.device);
    CloseHandle(out.ready);
    out.device = nullptr;
    out.ready = nullptr;
}
