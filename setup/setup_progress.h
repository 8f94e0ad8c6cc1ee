// TwSetupProgress: where the installer's engine and threads report their texts and progress (the
// labels and progress bars of a page or window, or the console).
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

// Called on the working thread; implementations take whatever lock their controls need.
class TwSetupProgress {
public:
    virtual ~TwSetupProgress();
    // The status line ("Checking installation...", "Copying files...").
    virtual void SetStatus(const TwString& text) = 0;
    // The current operation ("creating file {0} ({1} of {2})").
    virtual void SetOperation(const TwString& text) = 0;
    // The bar of the file being written: minimum 0, maximum, position.
    virtual void SetFileProgress(std::int64_t maximum, std::int64_t position) = 0;
    // The bar of the whole run.
    virtual void SetTotalProgress(std::int64_t maximum, std::int64_t position) = 0;
};
