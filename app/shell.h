// The application shell: start-up, the frame loop with its countdown and
// pacing, the message drain and the window procedure with the key commands.
#pragma once

#include "app/win32.h"

// The entry point by its Windows name: C linkage, so the Windows start-up
// code finds it; elsewhere main() calls it.
extern "C" int WinMain(HINSTANCE currentInstance, HINSTANCE previousInstance, LPSTR cmdLine, int cmdCount);

// Drains the message queue, handing every message to the window procedure.
void processInput(MSG* msg);

LRESULT WindowProcessMessages(HWND hwnd, UINT msg, WPARAM param, LPARAM lparam);

// Steps 1 to 5 of one frame-loop iteration (everything but the pacing).
void frameIteration(MSG* msg);

// The frame loop: iterations paced 1/60 s apart until isRunning is false.
void frameLoop(MSG* msg);

// The countdown's one-second wait; tests replace it so they never wait.
extern void (*countdownSleep)(DWORD ms);
