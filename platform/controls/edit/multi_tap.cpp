#include "controls/edit/multi_tap.h"

#include "user/input.h"

namespace platform::controls {
namespace {

// A timer of the edit control's own window; the control has no other.
constexpr UINT_PTR kPauseTimer = 0x4D54;

constexpr std::u16string_view kLetters[10] = {
    u" 0", u".,?!'-1", u"abc2", u"def3", u"ghi4", u"jkl5", u"mno6", u"pqrs7", u"tuv8", u"wxyz9",
};

char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// A sentence begins at the start of the text and after '.', '!', '?' or a line break,
// spaces between them aside.
bool startsSentence(std::u16string_view before) {
    size_t last = before.find_last_not_of(u' ');
    if (last == std::u16string_view::npos) {
        return true;
    }
    char16_t c = before[last];
    return c == u'.' || c == u'!' || c == u'?' || c == u'\n';
}

}  // namespace

MultiTap::MultiTap(HWND window) : window_(window) {}

bool MultiTap::takes(UINT key, LPARAM flags) {
    bool keypadKey = (key >= VK_T0 && key <= VK_T9) || key == VK_TSTAR || key == VK_TPOUND;
    return keypadKey && !(flags & input::kTypedOnKeyboard);
}

std::optional<KeypadLetter> MultiTap::press(UINT key, std::u16string_view before) {
    if (key == VK_TPOUND) {
        commit();
        mode_ = mode_ == TextMode::Lower      ? TextMode::Sentence
                : mode_ == TextMode::Sentence ? TextMode::Upper
                : mode_ == TextMode::Upper    ? TextMode::Digits
                                              : TextMode::Lower;
        return std::nullopt;
    }
    if (key == VK_TSTAR || mode_ == TextMode::Digits) {
        commit();
        return KeypadLetter{key == VK_TSTAR ? u'*' : static_cast<char16_t>(key), false};
    }
    std::u16string_view letters = kLetters[key - VK_T0];
    bool again = pendingKey_ == key;
    if (again) {
        pendingIndex_ = (pendingIndex_ + 1) % letters.size();
    } else {
        commit();
        pendingKey_ = key;
        pendingIndex_ = 0;
    }
    // The case is the one of the letter that is being replaced: what stood before it.
    std::u16string_view ahead =
        again && !before.empty() ? before.substr(0, before.size() - 1) : before;
    bool capital =
        mode_ == TextMode::Upper || (mode_ == TextMode::Sentence && startsSentence(ahead));
    char16_t c = letters[pendingIndex_];
    SetTimer(window_, kPauseTimer, kMultiTapPauseMs, nullptr);
    return KeypadLetter{capital ? upper(c) : c, again};
}

// The control draws a pending letter marked: it is drawn again once the letter is kept.
void MultiTap::commit() {
    if (pendingKey_) {
        pendingKey_ = 0;
        KillTimer(window_, kPauseTimer);
        InvalidateRect(window_, nullptr, TRUE);
    }
}

bool MultiTap::onTimer(WPARAM timerId) {
    if (timerId != kPauseTimer) {
        return false;
    }
    commit();
    return true;
}

const char16_t* MultiTap::indicator() const {
    switch (mode_) {
        case TextMode::Lower:
            return u"abc";
        case TextMode::Sentence:
            return u"Abc";
        case TextMode::Upper:
            return u"ABC";
        case TextMode::Digits:
            return u"123";
    }
    return u"";
}

}  // namespace platform::controls
