// The factory that creates an effect and its host object.
#include "plugin/plugin_system.h"

#include "plugin/plugin.h"
#include "plugin/plugin_host.h"

int TwPluginSystem::CreateAudioEffectPlugin(TwPluginInterfaceFunction function,
                                            const TwString& name,
                                            std::unique_ptr<TwAudioEffectPluginHost>& host) {
    host.reset();
    if (function == nullptr) {
        return NoInterfaceFunction;
    }
    auto created = std::make_unique<TwAudioEffectPluginHost>(function);
    if (!created->CreatePlugin()) {
        return NoEffect;
    }
    const std::intptr_t description = created->SendMessage(TwPluginGetDescription);
    if (description == 0 || description == -1) {
        return NoDescription; // the host's destruction sends code 1: the effect goes with it
    }
    created->SetDescription(reinterpret_cast<TwPluginDescription*>(description));
    (void)created->SendMessage(TwPluginCreated);
    created->SetSystem(this);
    created->SetName(name);
    host = std::move(created);
    return Created;
}
