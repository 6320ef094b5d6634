// Builds binary dialog templates for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::testing {

class DialogTemplateBuilder {
  public:
    DialogTemplateBuilder(DWORD style, short x, short y, short cx, short cy, std::u16string caption,
                          WORD pointSize = 0, std::u16string fontFace = u"");

    // `className` empty with `classOrdinal` set uses a predefined class (0x0082 static, ...).
    DialogTemplateBuilder& control(std::u16string className, WORD id, std::u16string text,
                                   DWORD style, short x, short y, short cx, short cy,
                                   WORD classOrdinal = 0);

    // DWORD-aligned template bytes; valid until the builder changes or goes.
    const DLGTEMPLATE* get();
    size_t size() const { return bytes_.size(); }

  private:
    void word(WORD value);
    void dword(DWORD value);
    void string(const std::u16string& text);
    void align();

    std::vector<BYTE> bytes_;
    std::vector<DWORD> aligned_;
    WORD count_ = 0;
};

}  // namespace platform::testing
