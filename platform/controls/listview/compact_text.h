// One cell's text in a list view. A short text (a due stamp, an index, a status) lives inside
// the cell itself and only a longer one on the heap, so reading such a column down a long
// table touches the column's array and nothing else.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::controls {

class CompactText {
  public:
    CompactText() : local_{} {}
    explicit CompactText(std::u16string_view text);
    CompactText(const CompactText& other) : CompactText(other.view()) {}
    CompactText(CompactText&& other) noexcept;
    CompactText& operator=(const CompactText& other);
    CompactText& operator=(CompactText&& other) noexcept;
    ~CompactText();

    std::u16string_view view() const { return {onHeap() ? heap_ : local_, size_}; }

  private:
    // Characters kept without an allocation: a due stamp's twelve, in the room of a pointer
    // and a size.
    static constexpr std::uint32_t kLocal = 12;
    bool onHeap() const { return size_ > kLocal; }
    void release() noexcept;

    union {
        char16_t local_[kLocal];
        char16_t* heap_;
    };
    std::uint32_t size_ = 0;
};

}  // namespace platform::controls
