// TwPluginSystem: the factory that creates an effect and its host object.
#pragma once

#include "foundation/string/string.h"
#include "plugin/host_message.h"

#include <memory>

class TwAudioEffectPluginHost;

// Made on the stack for one creation and destroyed afterwards; the hosts it made record it as
// their owner but never call it.
class TwPluginSystem {
public:
    static constexpr int Created = 0;
    static constexpr int NoInterfaceFunction = 4;
    static constexpr int NoEffect = 5;
    static constexpr int NoDescription = 6;

    TwPluginSystem() noexcept = default;
    TwPluginSystem(const TwPluginSystem&) = delete;
    TwPluginSystem& operator=(const TwPluginSystem&) = delete;

    // Creates the effect through `function`, fetches its description (code 2), tells it it was
    // created (code 3) and hands the new host to `host`. Answers Created (0), or
    // NoInterfaceFunction (4), NoEffect (5) or NoDescription (6) with `host` left empty (the
    // effect, if any, deleted). Exceptions of the effect pass through; the host is then freed.
    [[nodiscard]] int CreateAudioEffectPlugin(TwPluginInterfaceFunction function,
                                              const TwString& name,
                                              std::unique_ptr<TwAudioEffectPluginHost>& host);
};
