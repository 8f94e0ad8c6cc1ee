// Copying texts into the fixed-size text buffers a VST 2.4 host hands to the plug-in.
#pragma once

#include "platform/vst2/aeffect.h"

#include <cstddef>

// Copies at most maxLength bytes of text into dest and terminates it: dest must hold
// maxLength + 1 bytes. A null text writes the empty text; a null dest writes nothing. Safe on the
// audio thread. Answers the number of bytes copied (without the terminator).
std::size_t TwVst2CopyString(char* dest, const char* text, std::size_t maxLength) noexcept;

// As TwVst2CopyString for UTF-8 text: a text longer than maxLength bytes is cut before the
// character that does not fit whole, so the host never reads half a character.
std::size_t TwVst2CopyUtf8(char* dest, const char* text, std::size_t maxLength) noexcept;

// Longest text (without the terminator) the plug-in writes for each dispatcher text buffer. The
// program-name and parameter-text buffers have room for the limit plus the terminator; the
// effect-name, vendor, product and shell-name buffers have the limit in total, so one byte of it
// is kept for the terminator.
inline constexpr std::size_t kTwVst2ProgramNameChars = kVstMaxProgNameLen;           // 24
inline constexpr std::size_t kTwVst2ParameterTextChars = kVstMaxParamStrLen;         // 8
inline constexpr std::size_t kTwVst2EffectNameChars = kVstMaxEffectNameLen - 1;      // 31
inline constexpr std::size_t kTwVst2VendorStringChars = kVstMaxVendorStrLen - 1;     // 63
inline constexpr std::size_t kTwVst2ProductStringChars = kVstMaxProductStrLen - 1;   // 63
inline constexpr std::size_t kTwVst2ShellPluginNameChars = kVstMaxProductStrLen - 1; // 63

// The longest text for the out buffer of a dispatcher opcode (effGetProgramName,
// effGetProgramNameIndexed, effGetParamLabel/Display/Name, effGetEffectName, effGetVendorString,
// effGetProductString, effShellGetNextPlugin); 0 for an opcode without a text out buffer.
std::size_t TwVst2MaxTextLength(VstInt32 opcode) noexcept;
