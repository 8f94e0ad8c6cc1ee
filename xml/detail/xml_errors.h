// Throw helpers shared by the XML reader, writer and item tree.
#pragma once

// "Invalid file contents. " followed by the specific text, both translated, code 256.
[[noreturn]] void TwThrowInvalidXMLContents(const char* specificText);

// The refusal of a tree nested deeper than TwXMLMaxNesting: "Invalid file contents. " followed
// by "Elements are nested too deeply." (code 256).
[[noreturn]] void TwThrowXMLNestingTooDeep();
