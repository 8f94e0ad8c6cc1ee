// TwPluginHost and TwAudioEffectPluginHost: the runtime side of the effect interface protocol,
// which owns one effect and answers the effect's messages.
#pragma once

#include "foundation/containers/small_hash_map.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "plugin/host_message.h"
#include "plugin/plugin_description.h"

#include <cstdint>

class TwPluginSystem;
class TwPluginHost;

// Message codes, effect -> runtime (TwPluginHost::OnPluginMessage).
enum TwHostMessageCode : int {
    TwHostGetValue = 0,                    // value 1
    TwHostNotifyUnused = 1,                // callback 1 (never installed)
    TwHostNotifyAllParametersChanged = 2,  // callback 2
    TwHostNotifyParameterChanged = 3,      // callback 3, value 1 parameter index
    TwHostNotifyDropTemporaryAdapters = 4, // callback 4
    TwHostNotifyParameterSetChanged = 5,   // callback 5
    TwHostNotifyDisplaysChanged = 6,       // callback 6
    TwHostNotifyAdapter = 7,               // callback 7
};

// A notification callback: a function with a context word; an empty callback does nothing.
// The function receives the context, the host and the message's value 1.
struct TwPluginHostCallback {
    void (*function)(void* context, TwPluginHost& host, std::intptr_t value) = nullptr;
    void* context = nullptr;

    bool IsSet() const noexcept { return function != nullptr; }
};

// Owns one effect made by its interface function. Owner objects (the effect adapter under key 0,
// editors under their four-character codes) register in the owner table so that callbacks find
// them. The effect calls back on its own thread; callbacks run there.
class TwPluginHost : public TwEventTarget {
public:
    static constexpr int CallbackCount = 7;
    // The owner table's key of the effect adapter.
    static constexpr int AdapterOwnerKey = 0;

    explicit TwPluginHost(TwPluginInterfaceFunction function = nullptr) noexcept
        : interfaceFunction(function) {}
    // Sends code 1 to an effect it holds (the effect deletes itself), then frees a library it
    // loaded. Never throws.
    ~TwPluginHost() override;
    TwPluginHost(const TwPluginHost&) = delete;
    TwPluginHost& operator=(const TwPluginHost&) = delete;

    // Creates the effect through the interface function and keeps it; true when an effect came.
    virtual bool CreatePlugin() = 0;
    // An operation without behaviour in every host.
    virtual void OnIdle() {}
    // Answers a message of the effect (codes 0 to 7; others -1).
    virtual std::intptr_t OnPluginMessage(int code, TwHostMessage& message);
    // Answers -1 in every host.
    virtual std::intptr_t GetHostValue(std::intptr_t value) {
        (void)value;
        return -1;
    }

    // The host message function handed to the effect: calls OnPluginMessage of `host` (a
    // TwPluginHost*); -1 for a null host. A null record reads as an empty one; nothing escapes.
    static std::intptr_t HostMessageFunction(void* host, int code, TwHostMessage* message) noexcept;

    // Sends a message to the effect; -1 when there is no function or no effect.
    std::intptr_t SendMessage(int code, TwHostMessage& message);
    std::intptr_t SendMessage(int code);

    TwPluginInterfaceFunction GetInterfaceFunction() const noexcept { return interfaceFunction; }
    void SetInterfaceFunction(TwPluginInterfaceFunction function) noexcept {
        interfaceFunction = function;
    }
    // The effect object (a TwPlugin* as void*), null before CreatePlugin.
    void* GetPlugin() const noexcept { return plugin; }
    TwPluginDescription* GetDescription() const noexcept { return description; }
    void SetDescription(TwPluginDescription* value) noexcept { description = value; }
    const TwString& GetName() const noexcept { return name; }
    void SetName(const TwString& value) { name = value; }
    TwPluginSystem* GetSystem() const noexcept { return system; }
    void SetSystem(TwPluginSystem* value) noexcept { system = value; }

    // Callback i (1 to 7); an index outside that range answers an empty callback and is ignored
    // when set.
    TwPluginHostCallback GetCallback(int index) const noexcept;
    void SetCallback(int index, TwPluginHostCallback callback) noexcept;
    void ClearCallback(int index) noexcept { SetCallback(index, {}); }

    // Owner objects by key; see TwSmallHashMap.
    TwSmallHashMap<8>& GetOwners() noexcept { return owners; }
    // The owner registered under `key` as a borrowed pointer, null when none.
    void* FindOwner(int key) const noexcept;

    // A library the host loaded (dlopen handle), closed by the destructor; null: none.
    void SetLibrary(void* handle) noexcept { library = handle; }

protected:
    // Stores the effect object that the interface function answered.
    void SetPlugin(void* effect) noexcept { plugin = effect; }

private:
    TwPluginInterfaceFunction interfaceFunction = nullptr;
    void* plugin = nullptr;  // the effect object: the "user data" of every message
    void* library = nullptr; // a library this host loaded, closed with the host
    TwPluginHostCallback callbacks[CallbackCount];
    TwPluginDescription* description = nullptr; // the answer to code 2; the effect's
    TwString name;
    TwPluginSystem* system = nullptr; // the owning plug-in system, recorded at creation
    TwSmallHashMap<8> owners;
};

// The host of an audio effect.
class TwAudioEffectPluginHost : public TwPluginHost {
public:
    using TwPluginHost::TwPluginHost;

    // Calls the interface function with (null, 0, {host, host message function}); the new
    // effect connects and answers itself.
    bool CreatePlugin() override;
    // Code 105: the effect's tail in samples (-1 without an effect).
    virtual std::intptr_t GetTailSize();
    // Code 106: the effect's GUI-side update.
    virtual void ProcessUpdate();
};
