#include "plugin/host_instances.h"

#include "foundation/sync/lock.h"
#include "windows/module.h"

namespace {

// Guarded by the module creation lock, so that a count and the module's creation or
// destruction never interleave.
constinit int instanceCounts[2] = {0, 0};

int& CountOf(TwHostInterface host) noexcept {
    return instanceCounts[host == TwHostInterface::Vst2 ? 0 : 1];
}

} // namespace

void TwCountHostInstance(TwHostInterface host) noexcept {
    TwLocker locker(TwGetModuleCreationLock());
    ++CountOf(host);
}

void TwUncountHostInstance(TwHostInterface host) noexcept {
    TwLocker locker(TwGetModuleCreationLock());
    int& count = CountOf(host);
    if (count <= 0)
        return;
    --count;
    if (instanceCounts[0] == 0 && instanceCounts[1] == 0)
        TwDestroyModuleInstance();
}

int TwGetHostInstanceCount(TwHostInterface host) noexcept {
    TwLocker locker(TwGetModuleCreationLock());
    return CountOf(host);
}
