// TwDispatchStream: the base of filter streams that pass some operations on to a target stream.
#pragma once

#include "foundation/stream/stream.h"

// Holds a target it does not own; the target must outlive the filter. Flush, IsEOF and Seek go
// to the target unchanged; with no target they fail as not implemented.
class TwDispatchStream : public TwStream {
public:
    explicit TwDispatchStream(TwStream* target = nullptr) noexcept : target(target) {}

    void Seek(std::int64_t offset, std::int32_t origin) override;
    void Flush() override;
    bool IsEOF() override;
    // True when a target is set.
    bool IsOpen() override;

    TwStream* GetTarget() const noexcept { return target; }
    void SetTarget(TwStream* newTarget) noexcept { target = newTarget; }

protected:
    // The target; fails as not implemented with the service name when there is none.
    TwStream& RequireTarget(const char* service) const;

private:
    TwStream* target;
};
