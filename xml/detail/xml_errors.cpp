// Throw helpers shared by the XML reader, writer and item tree.
#include "xml/detail/xml_errors.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"

// Markup errors carry the code of an input failure.
constexpr int InvalidContentsCode = 256;

void TwThrowInvalidXMLContents(const char* specificText) {
    TwString message = TranslateText("Invalid file contents. ");
    message.Append(TranslateText(specificText));
    TwThrow(message, InvalidContentsCode);
}

void TwThrowXMLNestingTooDeep() {
    TwThrowInvalidXMLContents("Elements are nested too deeply.");
}
