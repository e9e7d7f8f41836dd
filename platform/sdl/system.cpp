/*
 * Prints texts to the standard streams, flushed at once.
 */
#include "platform/system.h"

#include <SDL.h>

#include <iostream>

void showText(const std::string& text) { std::cout << text << std::flush; }

void showError(const std::string& text) { std::cerr << text << std::flush; }

// Empty when SDL has recorded no error.
std::string windowSystemError() { return SDL_GetError(); }
