#include "platform/system.h"

#include <SDL.h>

#include <iostream>

void showText(const std::string& text) { std::cout << text << std::flush; }
void showResult(const std::string& text) { std::cout << text << std::flush; }

void showError(const std::string& text) { std::cerr << text << std::flush; }

// Empty when SDL has recorded no error.
std::string windowSystemError() { return SDL_GetError(); }

// The window's own cards list the keys; nothing else shows them.
void keysInForce(const std::vector<KeyRow>&, const std::vector<KeyRow>&, const std::vector<unsigned>&) {}
