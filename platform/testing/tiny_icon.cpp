#include "testing/tiny_icon.h"

namespace platform::testing {

std::vector<BYTE> tinyIcon() {
    std::vector<BYTE> ico = {0, 0, 1, 0, 1, 0, 2, 2, 16, 0, 1, 0, 4, 0};
    std::vector<BYTE> dib(40, 0);
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 4;  // twice the height: colours and mask
    dib[12] = 1;
    dib[14] = 4;
    std::vector<BYTE> palette(64, 0);
    palette[0 * 4 + 2] = 255;  // 0 red (blue, green, red, reserved)
    palette[1 * 4 + 1] = 255;  // 1 green
    palette[2 * 4 + 0] = 255;  // 2 blue
    dib.insert(dib.end(), palette.begin(), palette.end());
    // Rows bottom-up, 4 bytes each: bottom row "blue, anything", top row "red, green".
    for (BYTE row : {BYTE(0x23), BYTE(0x01)}) {
        dib.insert(dib.end(), {row, 0, 0, 0});
    }
    // AND mask bottom-up: bottom row second pixel transparent.
    dib.insert(dib.end(), {0x40, 0, 0, 0, 0x00, 0, 0, 0});
    DWORD size = static_cast<DWORD>(dib.size()), offset = 22;
    for (int i = 0; i < 4; ++i)
        ico.push_back(static_cast<BYTE>(size >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        ico.push_back(static_cast<BYTE>(offset >> (8 * i)));
    ico.insert(ico.end(), dib.begin(), dib.end());
    return ico;
}

}  // namespace platform::testing
