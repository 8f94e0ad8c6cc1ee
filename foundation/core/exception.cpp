// The framework's one exception class and the helpers that throw it.
#include "foundation/core/exception.h"

#include "foundation/core/report.h"

TwException::TwException(const TwString& context, const TwString& message, int code)
    : context(context), message(message), code(code) {}

TwException::~TwException() = default;

void TwThrow(const TwString& message, int code) {
    throw TwException(TwString(), message, code);
}

void TwThrowTranslated(const TwString& message, int code) {
    throw TwException(TwString(), TranslateText(message, TwString()), code);
}

void TwThrowOutOfMemory() {
    TwThrowTranslated("Out of memory.");
}
