// The test pads' pacing, shared by the SDL build's (MUGSLEY_TEST_GAMEPAD_FIFO)
// and the Windows build's test xinput1_4.dll (MUGSLEY_TEST_GAMEPAD_FEED): one
// control a poll, its press, its release, or both when they are written
// together, so such a tap comes and goes between two of the game's polls as a
// quick thumb's does.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

// Takes one poll's whole lines from the front of `pending`, oldest first,
// handing each (without a closing CR) to `apply`, which says whether it
// changed the pad; a line that changes nothing takes no turn. The rest waits.
template <class Apply>
void takeFeedRound(std::string& pending, Apply apply) {
    std::string control;
    int changes = 0;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb, name;
        words >> verb >> name;
        // A button's press and its release are one control.
        const std::string which = verb == "press" || verb == "release" ? name : verb + " " + name;
        if (changes > 0 && (which != control || changes >= 2)) break;
        pending.erase(0, end + 1);
        if (!apply(line)) continue;
        control = which;
        ++changes;
    }
}
