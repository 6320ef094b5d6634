/*
 * Holds a text in one of two places, chosen by size_ alone: up to 12 characters in local_, more in
 * an owned array at heap_.
 */
#include "controls/listview/compact_text.h"

#include <algorithm>

namespace platform::controls {

static_assert(sizeof(CompactText) == 32);

CompactText::CompactText(std::u16string_view text)
    : size_(static_cast<std::uint32_t>(text.size())) {
    char16_t* to = local_;
    if (onHeap()) {
        heap_ = new char16_t[text.size()];
        to = heap_;
    }
    std::copy(text.begin(), text.end(), to);
}

CompactText::CompactText(CompactText&& other) noexcept : size_(other.size_) {
    if (onHeap()) {
        heap_ = other.heap_;
    } else {
        std::copy_n(other.local_, size_, local_);
    }
    // Size zero makes the source an empty local text that won't delete the array taken over here.
    other.size_ = 0;
}

CompactText& CompactText::operator=(const CompactText& other) {
    // The copy is complete before the old text is released, so a failed allocation changes
    // nothing.
    if (this != &other) {
        *this = CompactText(other);
    }
    return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
    if (this != &other) {
        // Must run before size_ changes, since release reads it to decide whether to delete.
        release();
        size_ = other.size_;
        if (onHeap()) {
            heap_ = other.heap_;
        } else {
            std::copy_n(other.local_, size_, local_);
        }
        other.size_ = 0;
    }
    return *this;
}

CompactText::~CompactText() {
    release();
}

void CompactText::release() noexcept {
    if (onHeap()) {
        delete[] heap_;
    }
    size_ = 0;
}

}  // namespace platform::controls
