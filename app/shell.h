// The application shell: start-up, the frame loop with its countdown and
// pacing, the message drain and the window procedure with the key commands.
#pragma once

#include <chrono>
#include <optional>

#include "app/actions.h"
#include "platform/win32.h"
#include "platform/xinput.h"
#include "game/game.h"
#include "app/present.h"
#include "app/watch.h"
#include "render/render.h"

// The entry point by its Windows name: C linkage, so the Windows start-up
// code finds it; elsewhere main() calls it.
extern "C" int WinMain(HINSTANCE currentInstance, HINSTANCE previousInstance, LPSTR cmdLine, int cmdCount);

// Start-up's window, for WinMain and for whatever else drives the frame code:
// the class "Mugsley" registered with the given procedure, the fonts created
// (GDI+ must be started) and the window opened with a client area of WIDTH by
// HEIGHT whatever its frame, times comfort.scale when that is not 1 (see
// openingSize). Also kept in `window`; nullptr when refused.
HWND openGameWindow(HINSTANCE instance, WNDPROC procedure);

struct ClientSize {
    int width = 0, height = 0;
    bool operator==(const ClientSize&) const = default;
};
// The client size the window opens at: the frame times the scale, or the size
// the player left it at (kept at 100 %) times the scale when there is one;
// made smaller to fit `room`, the frame's proportions kept, when too large.
ClientSize openingSize(double scale, ClientSize remembered, ClientSize room);
// The scale of a display of the given dots per inch: never below 100 %.
double scaleOfDpi(int dpi);

// Drains the message queue, handing every message to the window procedure.
void processInput(MSG* msg);

LRESULT WindowProcessMessages(HWND hwnd, UINT msg, WPARAM param, LPARAM lparam);

// Start-up, the loop and shut-down as WinMain runs them, around its own
// places, log, settings and sound; benchmarks and tests run the same.
// GDI+ started, the window opened (openGameWindow), level 1 laid out, the
// pictures loaded and the back buffer made. False when no window opens.
bool openGame(HINSTANCE instance);
// The frame loop, with the fine sleeps its pacing needs, until the window is closed.
void runFrameLoop();
// GDI+ shut down.
void closeGame();

// Steps 1 to 5 of one frame-loop iteration (everything but the pacing).
void frameIteration(MSG* msg);
// The frame's half that changes the game, after the input and before the
// frame is drawn: the frame-time figure, and at a game over the
// leaderboard's merge, its player's row and its save. Drawing then only
// reads what this left.
void frameStep();

// The frame loop: iterations paced 1/60 s apart until isRunning is false;
// while nothing would change without the player, it waits for input instead
// (idleUntil).
void frameLoop(MSG* msg);

// One frame of a 60 Hz loop, and its time in whole milliseconds.
constexpr std::chrono::nanoseconds FRAME{1'000'000'000LL / 60};
constexpr int IDLE_FRAME_MS = 1000 / 60;
// How often a loop standing still reads a connected pad: a press held for a
// tap is longer than this.
constexpr std::chrono::milliseconds PAD_LOOK{50};

// When nothing on the screen changes without the player (paused, the start
// screen, the leaderboard), the frame just shown changed nothing on it (one
// that did may lead the next to change too: a name typed shows in the frame
// after the key) and no pad has to be looked at: the moment up to
// which the loop may wait for input after a frame begun at `now`, when
// something would change by itself (the sound notice going, the frame-time
// figure's next reading), TimePoint::max() when nothing is due. Empty while
// the loop must run every frame.
std::optional<TimePoint> idleUntil(TimePoint now, bool frameChanged);
// After the loop waited from the frame begun at `last` until `now`: the next
// frame shows what a 60 Hz loop would show then, the frames it ran meanwhile
// counted and a 60 Hz frame's time measured.
void resumeAfterIdle(TimePoint last, TimePoint now);

// The countdown's one-second wait; tests replace it so they never wait.
extern void (*countdownSleep)(DWORD ms);

// What the player may ask of the window and the pads; none of it changes the
// game. Shown through the view; the rest is what toggling back needs.
struct Comfort {
    View view;                  // paused, full screen
    TimePoint pausedAt{};       // when the pause began
    LONG_PTR windowedStyle = 0; // the window as it was before full screen
    RECT windowedRect{};
    bool cursorHidden = false;
    // The window's scale: the display's (its dots per inch over 96), or the
    // one asked for with --scale (askedScale, 0 when none). The size the
    // player left the window at, at 100 %, is kept for the next start.
    double askedScale = 0;
    double scale = 1;
    int dpi = USER_DEFAULT_SCREEN_DPI;
    ClientSize remembered;      // as read at start-up
    ClientSize openedClient;    // the client size the window opened at
    ClientSize windowedClient;  // the client size in the window (neither maximised nor full screen)
    InputState input;           // the inputs' state (app/actions.h), kept here, written by the input layer alone
};
extern Comfort comfort;

// Pauses a game in play, or resumes a paused one as if no time had passed.
void togglePause();
void toggleFullscreen();
// The sound off or on, remembered, with its notice.
void toggleMute();
// The size to keep for the next start when the player changed the window's
// size: the client size at 100 %; 0 by 0 when it stays as it opened.
ClientSize windowSizeToKeep();

// The rows the player asked to watch: played before the next frame, outside
// the message drain (the watching drains the messages itself).
extern WatchList watchAsked;
