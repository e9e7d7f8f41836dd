// What reaches the player outside the game's window, whose form differs
// between systems: a program with no console on Windows shows it in a message
// box, elsewhere it goes to the terminal.
#pragma once

#include <string>

// Help and version texts: to standard output, or wherever the player can read them.
void showText(const std::string& text);
// A problem that stops the game before it starts: standard error or a message box.
void showError(const std::string& text);
// Why the window system refused the last request, in words.
std::string windowSystemError();
