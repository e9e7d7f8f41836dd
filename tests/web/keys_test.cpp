// The page's key events as the virtual keys the shell answers: letters by
// what the layout puts on the key when it is a Latin letter, by the key's
// place when it is not, as the desktop builds read them.
#include <gtest/gtest.h>

#include "platform/web/win32.h"

namespace {

TEST(PageKeys, BecomeTheVirtualKeysOfTheDesktop) {
    const struct {
        const char* key;
        const char* code;
        WPARAM vk;
        const char* why;
    } cases[] = {
        {" ", "Space", VK_SPACE, "space"},
        {"ArrowUp", "ArrowUp", VK_UP, "up"},
        {"ArrowDown", "ArrowDown", VK_DOWN, "down"},
        {"Enter", "Enter", VK_RETURN, "Enter"},
        {"Enter", "NumpadEnter", VK_RETURN, "the keypad's Enter"},
        {"Backspace", "Backspace", VK_BACK, "Backspace"},
        {"Escape", "Escape", VK_ESCAPE, "Esc"},
        {"F11", "F11", VK_F11, "F11"},
        {"F1", "F1", VK_F1, "F1"},
        {"m", "KeyM", 'M', "a small letter"},
        {"M", "KeyM", 'M', "a capital letter, with shift"},
        {"a", "KeyQ", 'A', "French layout: the letter on the key, not its place"},
        {"s", "Semicolon", 'S', "Dvorak: a letter on a punctuation key"},
        {"\xD1\x84", "KeyA", 'A', "Cyrillic: the place of the key"},
        {"\xCE\xB1", "KeyA", 'A', "Greek: the place of the key"},
        {"&", "Digit1", '1', "French digit row: the place of the key"},
        {"7", "Digit7", '7', "a digit"},
        {"1", "Numpad1", VK_NUMPAD0 + 1, "the keypad's digits are their own keys"},
        {"Shift", "ShiftLeft", VK_SHIFT, "shift"},
        {"Alt", "AltLeft", VK_MENU, "Alt"},
        {",", "Comma", 0xBC, "punctuation by place"},
        {"Unidentified", "", 0, "a key without a code"},
        {"MediaPlayPause", "MediaPlayPause", 0, "a key the game has no code for"},
        {"F", "F", 'F', "a lone F is a letter, not a function key"},
    };
    for (const auto& c : cases) EXPECT_EQ(virtualKey(c.key, c.code), c.vk) << c.why;
    EXPECT_EQ(virtualKey(nullptr, "KeyA"), 0u);
}

}  // namespace
