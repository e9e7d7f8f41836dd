// The sound output in a browser: a Web Audio context at our own rate (the
// browser resamples), whose script processor asks for a block at a time on
// the page's thread, between frames. Browsers start a context only after the
// player's first gesture: the first key press or click resumes it.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/audio_out.h"

namespace {

// About 23 ms a block at 22050 Hz: small enough that a sound starts within a
// couple of frames of its trigger, large enough to ride out a slow frame.
constexpr int BLOCK_FRAMES = 512;

struct Output {
    AudioPull pull = nullptr;
    void* user = nullptr;
    std::vector<std::int16_t> block;
};
Output output;

EM_JS(int, audioOpen, (int rate, int frames, std::int16_t* block), {
    var Context = typeof AudioContext !== 'undefined' ? AudioContext
                : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (!Context) return 0;
    var audio = {};
    try {
        audio.context = new Context({sampleRate: rate});
    } catch (e) {
        try {
            audio.context = new Context();  // a browser that cannot take our rate picks its own
        } catch (e2) {
            return 0;
        }
    }
    audio.node = audio.context.createScriptProcessor(frames, 0, 1);
    // At another rate than ours the block is stretched to fit, which only a
    // browser that refused our rate hears.
    audio.node.onaudioprocess = function(e) {
        var out = e.outputBuffer.getChannelData(0);
        Module['_mugsleyAudioPull'](frames);
        var from = block >> 1;
        var step = frames / out.length;
        for (var i = 0; i < out.length; ++i) out[i] = HEAP16[from + Math.floor(i * step)] / 32768;
    };
    audio.node.connect(audio.context.destination);
    audio.resume = function() {
        if (audio.context.state === 'suspended') audio.context.resume();
    };
    window.addEventListener('keydown', audio.resume, true);
    window.addEventListener('pointerdown', audio.resume, true);
    audio.resume();
    Module.mugsleyAudio = audio;
    return 1;
});

EM_JS(void, audioClose, (), {
    var audio = Module.mugsleyAudio;
    if (!audio) return;
    window.removeEventListener('keydown', audio.resume, true);
    window.removeEventListener('pointerdown', audio.resume, true);
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close();
    Module.mugsleyAudio = null;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mugsleyAudioPull(int frames) {
    if (output.pull && frames == static_cast<int>(output.block.size())) output.pull(output.user, output.block.data(), frames);
}

bool openAudioOutput(int rate, AudioPull pull, void* user, std::string& error) {
    output.pull = pull;
    output.user = user;
    output.block.assign(BLOCK_FRAMES, 0);
    if (!audioOpen(rate, BLOCK_FRAMES, output.block.data())) {
        output.pull = nullptr;
        error = "this browser has no Web Audio";
        return false;
    }
    return true;
}

void closeAudioOutput() {
    audioClose();
    output.pull = nullptr;
}
