// The runtime side of the effect interface protocol: the host object of one effect.
#include "plugin/plugin_host.h"

#include "foundation/core/report.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin.h"

#include <dlfcn.h>

TwPluginHost::~TwPluginHost() {
    try {
        // The effect deletes itself on code 1. Sent whenever an effect is held, also when the
        // creation stopped before the owner was recorded, so that no effect is left behind.
        if (plugin != nullptr) {
            (void)SendMessage(TwPluginDelete);
            plugin = nullptr;
        }
    } catch (...) {
        // A failing effect destructor must not take the host's destruction with it.
    }
    owners.ClearAttachments();
    name.Clear();
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
}

std::intptr_t TwPluginHost::OnPluginMessage(int code, TwHostMessage& message) {
    switch (code) {
    case TwHostGetValue:
        return GetHostValue(message.GetValue(0));
    case TwHostNotifyUnused:
    case TwHostNotifyAllParametersChanged:
    case TwHostNotifyParameterChanged:
    case TwHostNotifyDropTemporaryAdapters:
    case TwHostNotifyParameterSetChanged:
    case TwHostNotifyDisplaysChanged:
    case TwHostNotifyAdapter: {
        // A change the effect made itself goes to the host as well as to the editor.
        if (code == TwHostNotifyParameterChanged) {
            if (TwParameterNotificationTarget* target = TwFindParameterNotificationTarget(*this)) {
                target->OnEffectChangedParameter(message.GetValue(0));
            }
        }
        const TwPluginHostCallback& callback = callbacks[code - 1];
        if (callback.IsSet()) {
            callback.function(callback.context, *this, message.GetValue(0));
        }
        return 0;
    }
    default:
        return -1;
    }
}

std::intptr_t TwPluginHost::HostMessageFunction(void* host, int code,
                                                TwHostMessage* message) noexcept {
    if (host == nullptr) {
        return -1;
    }
    return TwGuardEntry(
        "TwPluginHost::OnPluginMessage",
        [&]() -> std::intptr_t {
            TwHostMessage empty;
            return static_cast<TwPluginHost*>(host)->OnPluginMessage(
                code, message != nullptr ? *message : empty);
        },
        std::intptr_t{0});
}

std::intptr_t TwPluginHost::SendMessage(int code, TwHostMessage& message) {
    if (interfaceFunction == nullptr || plugin == nullptr) {
        return -1;
    }
    return interfaceFunction(plugin, code, &message);
}

std::intptr_t TwPluginHost::SendMessage(int code) {
    TwHostMessage message;
    return SendMessage(code, message);
}

TwPluginHostCallback TwPluginHost::GetCallback(int index) const noexcept {
    if (index < 1 || index > CallbackCount) {
        return {};
    }
    return callbacks[index - 1];
}

void TwPluginHost::SetCallback(int index, TwPluginHostCallback callback) noexcept {
    if (index >= 1 && index <= CallbackCount) {
        callbacks[index - 1] = callback;
    }
}

void* TwPluginHost::FindOwner(int key) const noexcept {
    const TwEventArgument* owner = owners.Find(key);
    return owner != nullptr ? owner->GetPointer() : nullptr;
}

bool TwAudioEffectPluginHost::CreatePlugin() {
    if (GetInterfaceFunction() == nullptr) {
        return false;
    }
    TwHostMessage message = TwHostMessage::FromPointers(
        this, reinterpret_cast<const void*>(&TwPluginHost::HostMessageFunction));
    const std::intptr_t answer = GetInterfaceFunction()(nullptr, TwPluginConnectHost, &message);
    // -1 is the protocol's "not handled", never an object.
    SetPlugin(answer == 0 || answer == -1 ? nullptr : reinterpret_cast<void*>(answer));
    return GetPlugin() != nullptr;
}

std::intptr_t TwAudioEffectPluginHost::GetTailSize() {
    return SendMessage(TwAudioPluginGetTailSize);
}

void TwAudioEffectPluginHost::ProcessUpdate() {
    (void)SendMessage(TwAudioPluginProcessUpdate);
}
