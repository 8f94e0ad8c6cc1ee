/*
 * Writes a 16-byte identifier as hex text.
 */
#include "platform/vst3/funknown.h"

void TwVst3Uid::ToString(char (&text)[33]) const noexcept {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        // Without the unsigned cast, a negative char would index outside kDigits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = kDigits[byte >> 4];
        text[2 * i + 1] = kDigits[byte & 0x0F];
    }
    text[32] = 0;
}
