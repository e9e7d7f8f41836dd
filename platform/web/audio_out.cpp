// The sound output in a browser: a Web Audio context at our own rate (the
// browser resamples). An AudioWorklet plays blocks the page's thread pulls
// from the mixer when the worklet asks for them (a script processor where
// the browser has no worklets). While nothing sounds for half a second the
// context is suspended, so a silent game costs the browser no audio work;
// the first block with a sound in it wakes it, looked for whenever the loop
// gives the page its thread back (a frame's end, and every Sleep, such as
// the countdown's seconds), so a sound starts within a block of being asked
// for. Browsers start a context only after the player's first gesture: the
// first key press or click resumes it. Every promise of the context is
// handled: a page going away refuses them (Firefox says "Navigated away").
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
    var audio = {silentFrames: 0, asleep: false, node: null, context: null, post: null};
    Module.mugsleyAudio = audio;
    // Half a second of silence, then the context sleeps.
    var SILENCE_FRAMES = rate >> 1;
    // The worklet keeps about this much ahead of what it plays.
    var AHEAD = 2 * frames;

    // One block from the mixer, as the context's samples, and whether it sounds.
    var take = function() {
        Module['_mugsleyAudioPull'](frames);
        var from = block >> 1, out = new Float32Array(frames), loud = false;
        for (var i = 0; i < frames; ++i) {
            var v = HEAP16[from + i];
            if (v !== 0) loud = true;
            out[i] = v / 32768;
        }
        return {samples: out, loud: loud};
    };
    // What the context's state changes may answer is of no further use: a
    // refusal (a page being left, a context closed) changes nothing here.
    var settle = function(promise) { if (promise && promise.catch) promise.catch(function() {}); };
    audio.settle = settle;
    var counted = function(got) {
        audio.silentFrames = got.loud ? 0 : audio.silentFrames + frames;
        if (audio.silentFrames >= SILENCE_FRAMES && !audio.asleep && audio.context.state === 'running') {
            audio.asleep = true;
            settle(audio.context.suspend());
        }
    };

    // Where the browser has worklets: blocks posted to the worklet's queue
    // as it asks, each time it holds less than AHEAD frames.
    var worklet = function(node) {
        audio.node = node;
        audio.post = function(got) { node.port.postMessage(got.samples, [got.samples.buffer]); };
        node.port.onmessage = function(e) {
            for (var held = e.data; held < AHEAD && !audio.asleep; held += frames) {
                var got = take();
                audio.post(got);
                counted(got);
            }
        };
        node.connect(audio.context.destination);
    };
    // Elsewhere the deprecated script processor, pulled on the page's thread.
    // At another rate than ours the block is stretched to fit, which only a
    // browser that refused our rate hears.
    var processor = function() {
        var node = audio.node = audio.context.createScriptProcessor(frames, 0, 1);
        var pending = null;
        audio.post = function(got) { pending = got; };
        node.onaudioprocess = function(e) {
            var out = e.outputBuffer.getChannelData(0);
            var got = pending || take();
            pending = null;
            counted(got);
            var step = frames / out.length;
            for (var i = 0; i < out.length; ++i) out[i] = got.samples[Math.floor(i * step)];
        };
        node.connect(audio.context.destination);
    };
    var QUEUE_CODE = [
        'class MugsleyOut extends AudioWorkletProcessor {',
        '  constructor() {',
        '    super(); this.queue = []; this.at = 0; this.held = 0; this.asked = false;',
        '    this.port.onmessage = (e) => { this.queue.push(e.data); this.held += e.data.length; this.asked = false; };',
        '  }',
        '  process(inputs, outputs) {',
        '    const out = outputs[0][0]; let i = 0;',
        '    while (i < out.length && this.queue.length) {',
        '      const b = this.queue[0], n = Math.min(out.length - i, b.length - this.at);',
        '      out.set(b.subarray(this.at, this.at + n), i); i += n; this.at += n; this.held -= n;',
        '      if (this.at === b.length) { this.queue.shift(); this.at = 0; }',
        '    }',
        '    if (i < out.length) out.fill(0, i);',
        '    if (!this.asked && this.held < ' + AHEAD + ') { this.asked = true; this.port.postMessage(this.held); }',
        '    return true;',
        '  }',
        '}',
        'registerProcessor("mugsley-out", MugsleyOut);',
    ].join('\n');

    var open = function() {
        if (Module.mugsleyAudio !== audio) return;  // closed meanwhile
        try {
            audio.context = new Context({sampleRate: rate});
        } catch (e) {
            try {
                audio.context = new Context();  // a browser that cannot take our rate picks its own
            } catch (e2) {
                console.error('mugsley: no sound: ' + e2);
                return;
            }
        }
        if (audio.context.audioWorklet && typeof AudioWorkletNode !== 'undefined' && typeof Blob !== 'undefined') {
            var url = URL.createObjectURL(new Blob([QUEUE_CODE], {type: 'text/javascript'}));
            audio.context.audioWorklet.addModule(url).then(function() {
                URL.revokeObjectURL(url);
                if (Module.mugsleyAudio !== audio) return;
                worklet(new AudioWorkletNode(audio.context, 'mugsley-out', {numberOfInputs: 0, outputChannelCount: [1]}));
            }, function(e) {
                console.warn('mugsley: no audio worklet (' + e + '): the sound is pulled on the page');
                if (Module.mugsleyAudio === audio) processor();
            });
        } else {
            processor();
        }
        audio.resume();
    };

    // Whenever the loop gives the thread back: a sleeping context looks at
    // what the mixer has now, and wakes for the first block that sounds.
    audio.lookForSound = function() {
        if (!audio.asleep || !audio.post) return;
        var got = take();
        if (!got.loud) return;
        audio.asleep = false;
        audio.silentFrames = 0;
        audio.post(got);
        settle(audio.context.resume());
    };
    audio.resume = function() {
        if (audio.context && !audio.asleep && audio.context.state === 'suspended') settle(audio.context.resume());
    };
    window.addEventListener('keydown', audio.resume, true);
    window.addEventListener('pointerdown', audio.resume, true);
    // Making the context takes the browser tens of milliseconds: done once
    // the game has its first frame on the screen and gives the page its
    // thread back, not before it.
    setTimeout(open, 0);
    return 1;
});

EM_JS(void, audioClose, (), {
    var audio = Module.mugsleyAudio;
    if (!audio) return;
    Module.mugsleyAudio = null;
    window.removeEventListener('keydown', audio.resume, true);
    window.removeEventListener('pointerdown', audio.resume, true);
    if (audio.node) {
        if (audio.node.port) audio.node.port.onmessage = null;
        audio.node.onaudioprocess = null;
        audio.node.disconnect();
    }
    if (audio.context) audio.settle(audio.context.close());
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
