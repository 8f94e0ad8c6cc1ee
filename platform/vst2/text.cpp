// Copying texts into the fixed-size text buffers a VST 2.4 host hands to the plug-in.
#include "platform/vst2/text.h"

// maxLength leaves out the terminator, so dest needs maxLength + 1 bytes. Cuts at any byte: "Gain"
// with 2 gives "Ga".
std::size_t TwVst2CopyString(char* dest, const char* text, std::size_t maxLength) noexcept {
    if (dest == nullptr)
        return 0;
    std::size_t length = 0;
    if (text != nullptr) {
        while (length < maxLength && text[length] != '\0') {
            dest[length] = text[length];
            ++length;
        }
    }
    // Reached for a null text too, which leaves an empty string.
    dest[length] = '\0';
    return length;
}

std::size_t TwVst2CopyUtf8(char* dest, const char* text, std::size_t maxLength) noexcept {
    if (dest == nullptr)
        return 0;
    std::size_t length = 0;
    if (text != nullptr) {
        // Only measures; copying waits until the cut is settled.
        while (length < maxLength && text[length] != '\0') {
            ++length;
        }
        // Cut before a continuation byte: back to the lead byte of the character that was cut.
        if (text[length] != '\0') {
            // With maxLength 4, "abcé" (5 bytes) stops at its last byte, 0xA9, a continuation
            // byte; one step back reaches the lead byte 0xC3, leaving "abc".
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
                --length;
            }
        }
        for (std::size_t i = 0; i < length; ++i) {
            dest[i] = text[i];
        }
    }
    dest[length] = '\0';
    return length;
}

std::size_t TwVst2MaxTextLength(VstInt32 opcode) noexcept {
    switch (opcode) {
    case effGetProgramName:
    case effGetProgramNameIndexed:
        return kTwVst2ProgramNameChars;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        return kTwVst2ParameterTextChars;
    case effGetEffectName:
        return kTwVst2EffectNameChars;
    case effGetVendorString:
        return kTwVst2VendorStringChars;
    case effGetProductString:
        return kTwVst2ProductStringChars;
    case effShellGetNextPlugin:
        return kTwVst2ShellPluginNameChars;
    default:
        // Not a usable length: copying with 0 still writes a terminator, so test for it first.
        return 0;
    }
}
