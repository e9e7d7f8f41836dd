/*
 * Turns the input last used and the bindings in force into the words of the prompts.
 * controllerInHand settles the controller, and messageKey and startCall use it to choose between a
 * gesture, a pad button and a key. Both fall back from the pad to the keyboard's words when the
 * action has no button. Nothing is stored here, so changed bindings show at the next call.
 */
#include "app/prompts.h"

#include "render/widen.h"

namespace {

// "Esc, P" as a hint says it: "Esc or P".
std::wstring either(std::string keys) {
    for (std::size_t at; (at = keys.find(", ")) != std::string::npos;) keys.replace(at, 2, " or ");
    return widen(keys);
}

PadButton buttonFor(Action a, const Bindings& b) {
    const int i = bindingIndex(a);
    return i < 0 ? padbutton::NONE : b.button[i];
}

}  // namespace

Controller controllerInHand(Source last, bool mouse) {
    switch (last) {
    case Source::keyboard: return Controller::keyboard;
    case Source::pad: return Controller::pad;
    case Source::pointer: return mouse ? Controller::mouse : Controller::touch;
    }
    return Controller::keyboard;
}

std::string gesture(Controller c) {
    if (c == Controller::mouse) return "click";
    if (c == Controller::touch) return "tap";
    return "";
}

std::string shortButtonName(PadButton button) {
    if (button == padbutton::DPAD_UP) return "up";
    if (button == padbutton::DPAD_DOWN) return "down";
    const std::string name = buttonName(button);
    // Without " (" in the name, find gives npos and substr keeps it whole; "Y (Triangle)" becomes
    // "Y".
    return name.substr(0, name.find(" ("));
}

std::string messageKey(Action a, const char* designs, Controller c, const Bindings& b) {
    const int i = bindingIndex(a);
    if (i < 0) return designs;
    if (c == Controller::pad && b.button[i] != padbutton::NONE) return shortButtonName(b.button[i]);
    // Pointer players come here too, and pad players whose action has no button. An unchanged key
    // keeps the design's word, whatever keyName would call it.
    if (b.key[i] == DEFAULT_BINDINGS[i].key) return designs;
    if (b.key[i] != keycode::NONE) return keyName(b.key[i]);
    return b.button[i] != padbutton::NONE ? "the pad's " + buttonName(b.button[i]) : designs;
}

std::wstring startCall(Controller c, const Bindings& b) {
    if (const std::wstring g = widen(gesture(c)); !g.empty()) return g + L" to start";
    if (c == Controller::pad) {
        const PadButton serve = buttonFor(Action::serve, b);
        if (serve != padbutton::NONE) return L"press " + widen(shortButtonName(serve)) + L" to start";
        const PadButton controls = buttonFor(Action::controls, b);
        if (controls != padbutton::NONE) return L"choose a button to start: " + widen(shortButtonName(controls));
    }
    const std::string serve = keysFor(Action::serve, b);
    // A pad player with a button for neither action also ends up here.
    if (serve.empty()) return L"choose a key to start: " + either(keysFor(Action::controls, b));
    return L"press " + widen(serve) + L" to start";
}
