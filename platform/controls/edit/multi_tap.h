// Text entry on the keypad, as phones do it: repeated presses of a digit key run through its
// letters (2: a b c 2, 7: p q r s 7, 0: space 0, 1: punctuation), a pause of a second or
// another key commits the letter, and '#' changes the mode abc, Abc, ABC, 123. Keys typed on
// a PC keyboard are not the keypad's: they keep typing their characters.
#pragma once

#include <optional>
#include <string_view>

#include "platform/user.h"

namespace platform::controls {

enum class TextMode { Lower, Sentence, Upper, Digits };

// What a keypad press does to the text: `character` goes in at the caret, over the
// letter just before it when the press runs on through the same key's letters.
struct KeypadLetter {
    char16_t character;
    bool replacesPrevious;
};

// One edit control's keypad entry. The pending letter's pause runs on a timer of that
// control's window, so it follows the device clock.
class MultiTap {
  public:
    explicit MultiTap(HWND window);
    MultiTap(const MultiTap&) = delete;
    MultiTap& operator=(const MultiTap&) = delete;

    // Whether a key down (its wParam and lParam) is keypad text entry.
    static bool takes(UINT key, LPARAM flags);
    // The letter a keypad key types with `before` the text in front of the caret; nothing
    // when the key only changed the mode.
    std::optional<KeypadLetter> press(UINT key, std::u16string_view before);
    // Ends the pending letter: the next press starts a new one.
    void commit();
    // True when `timerId` is the pause of this entry (then the letter is committed).
    bool onTimer(WPARAM timerId);
    // A letter waits for its pause: the next press of its key changes it.
    bool pending() const { return pendingKey_ != 0; }

    TextMode mode() const { return mode_; }
    // "abc", "Abc", "ABC" or "123".
    const char16_t* indicator() const;

  private:
    HWND window_;
    TextMode mode_ = TextMode::Lower;
    UINT pendingKey_ = 0;  // the key whose letter is pending, 0 for none
    size_t pendingIndex_ = 0;
};

// The pause after which a pending letter is committed.
constexpr UINT kMultiTapPauseMs = 1000;

}  // namespace platform::controls
