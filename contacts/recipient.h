// Someone a message goes to, as the picker hands it to the editor.
#pragma once

#include <string>

struct Recipient {
    std::u16string name;
    std::u16string number;
};
