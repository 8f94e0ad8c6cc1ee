// TwDispatchStream: operations passed on to the target stream.
#include "streams/dispatch_stream.h"

// Passes seek, flush and end-of-stream calls to the target unchanged, each through RequireTarget,
// which throws with the service name when no target is set; IsOpen alone answers without one.
TwStream& TwDispatchStream::RequireTarget(const char* service) const {
    if (target == nullptr) {
        ThrowNotImplemented(service);
    }
    return *target;
}

void TwDispatchStream::Seek(std::int64_t offset, std::int32_t origin) {
    RequireTarget("seek in stream").Seek(offset, origin);
}

void TwDispatchStream::Flush() {
    RequireTarget("flush stream").Flush();
}

bool TwDispatchStream::IsEOF() {
    return RequireTarget("end of stream test").IsEOF();
}

bool TwDispatchStream::IsOpen() {
    return target != nullptr;
}
