// The invalid-contents failure shared by the image, mask and font readers.
#include "windows/detail/file_contents_error.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"

void TwThrowInvalidFileContents(const char* detail) {
    TwString message = TranslateText("Invalid file contents. ");
    message.Append(TranslateText(detail));
    TwThrow(message, 256);
}
