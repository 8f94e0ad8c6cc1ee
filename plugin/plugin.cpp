// The effect side of the effect interface protocol: message dispatch, the interface function's
// body and the process-wide random generator. Settings storage is in plugin_settings.cpp.
#include "plugin/plugin.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "plugin/parameter_description.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The parameter type converts a derived effect to its TwPlugin base before the cast, so the word
// matches the TwPlugin pointer that TwPluginInterface later casts back from void.
std::intptr_t AsAnswer(const TwPlugin* plugin) noexcept {
    return reinterpret_cast<std::intptr_t>(plugin);
}

// A frame or channel count from a slot: negative or oversized words give 0.
int CountFromSlot(std::intptr_t value) noexcept {
    // The range test comes before the narrowing, so a word such as -1 or 0x80000000 becomes 0
    // instead of wrapping into another count.
    return value < 0 || value > 0x7FFFFFFF ? 0 : static_cast<int>(value);
}

} // namespace

TwPlugin::~TwPlugin() = default;

std::intptr_t TwPlugin::Dispatch(int code, TwHostMessage& message) {
    switch (code) {
    case TwPluginConnectHost:
        ConnectHost(message.GetPointer(0),
                    reinterpret_cast<TwHostMessageFunction>(message.GetValue(1)));
        return AsAnswer(this);
    case TwPluginDelete:
        // Waits for a locked operation (processing) to finish before the effect goes.
        (void)GetLock().Lock(-1);
        // The lock in use may be this object's own member, so it has to be released before the
        // delete destroys it. Nothing after the delete may touch a member.
        GetLock().Unlock();
        delete this;
        return 0;
    case TwPluginGetDescription:
        return reinterpret_cast<std::intptr_t>(&description);
    case TwPluginCreated:
        OnCreated();
        return 0;
    case TwPluginParameterChanged: {
        TwLocker locker(GetLock());
        const std::intptr_t index = message.GetValue(0);
        // Two separate tests: inTable guards the record lookup, fitsInt only the narrowing to int.
        // With 10 records, index 12 still reaches OnParameterChanged as 12 but finds no record,
        // while an index too wide for an int arrives as -1.
        const bool inTable = index >= 0 && index < description.GetRecordCount();
        const bool fitsInt = index >= -0x7FFFFFFF - 1 && index <= 0x7FFFFFFF;
        OnParameterChanged(fitsInt ? static_cast<int>(index) : -1);
        const TwParameterDescription* record =
            inTable ? description.GetRecord(static_cast<int>(index)) : nullptr;
        // An index without a record always triggers the recompute, since no flag can rule it out;
        // a known parameter triggers it only when its record carries the flag.
        if (record == nullptr || record->HasFlag(TwParameterNeedsUpdate)) {
            OnParametersChanged();
        }
        return 0;
    }
    case TwPluginCreateEditor:
        CreateEditorContents(message.GetPointerAs<TwControl>(0));
        return 0;
    case TwPluginEditorClosed:
        OnEditorClosed(message.GetPointerAs<TwControl>(0));
        return 0;
    case TwPluginStoreSettings: {
        auto* item = message.GetPointerAs<TwXMLItem>(0);
        TwLocker locker(GetLock());
        // A null item answers 0 and stores nothing, so the caller cannot tell it from a completed
        // store.
        return item != nullptr ? StoreSettings(*item) : 0;
    }
    case TwPluginLoadSettings: {
        auto* item = message.GetPointerAs<TwXMLItem>(0);
        TwLocker locker(GetLock());
        return item != nullptr ? LoadSettings(*item) : 0;
    }
    case TwPluginNotification:
        OnNotification();
        return 0;
    case TwPluginGetValue:
        return GetPluginValue(message.GetValue(0));
    case TwPluginRandomize: {
        const auto* amount = message.GetPointerAs<const double>(0);
        TwLocker locker(GetLock());
        return amount != nullptr ? Randomize(*amount) : 0;
    }
    case TwPluginGetValue2:
        return GetPluginValue2(message.GetValue(0), message.GetValue(1));
    default:
        // TwAudioEffectPlugin::Dispatch forwards the codes it does not handle, so this is also the
        // answer for codes neither class knows.
        return -1;
    }
}

void TwPlugin::ConnectHost(void* hostObject, TwHostMessageFunction function) {
    host = hostObject;
    hostFunction = function;
}

std::intptr_t TwPlugin::SendHostMessage(int code, TwHostMessage& message) {
    if (hostFunction == nullptr) {
        return -1;
    }
    return hostFunction(host, code, &message);
}

std::intptr_t TwPlugin::SendHostMessage(int code) {
    // The message lives only for this call, so whatever the host writes into it is dropped and
    // just the returned word reaches the effect.
    TwHostMessage message;
    return SendHostMessage(code, message);
}

TwAudioEffectPlugin::~TwAudioEffectPlugin() = default;

int TwAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = std::isfinite(rate) && rate >= 1.0 ? rate : 0.0;
    constexpr double Beyond = 2147483647.0;
    // Converting a double beyond the int range is undefined, hence the comparison first. 44100.5
    // gives 44100 here and stays 44100.5 in sampleRate; 3e9 gives 0 here but is kept in
    // sampleRate.
    wholeHertzSampleRate = sampleRate < Beyond ? static_cast<int>(sampleRate) : 0;
    return 0;
}

void TwAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    (void)parent;
    // The release store pairs with the acquire load in IsEditorOpen. The flag is set even for a
    // null parent.
    editorOpen.store(true, std::memory_order_release);
}

void TwAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    (void)parent;
    editorOpen.store(false, std::memory_order_release);
}

std::intptr_t TwAudioEffectPlugin::Dispatch(int code, TwHostMessage& message) {
    switch (code) {
    case TwAudioPluginSetChannels: {
        // One lock spans all three steps, so Process, which takes the same lock, cannot run
        // between the new rate and the recompute. OnParametersChanged must follow the set-up to
        // see the new rate.
        TwLocker locker(GetLock());
        const int answer =
            SetChannelsAndSampleRate(CountFromSlot(message.GetValue(0)), message.GetDouble(1));
        OnParametersChanged();
        CopyParameterValues();
        return answer;
    }
    case TwAudioPluginProcess: {
        constexpr int buses = TwMaxChannelSlots / TwBusSlotCount;
        const TwAudioBlock block(message.GetPointerAs<float*>(1), message.GetPointerAs<float*>(2),
                                 CountFromSlot(message.GetValue(3)),
                                 {buses, buses, TwBusSlotCount, TwBusSlotCount});
        TwLocker locker(GetLock());
        Process(message.GetPointerAs<TwHostSyncInfo>(0), block);
        return 0;
    }
    case TwAudioPluginIsOutputSilent: {
        TwLocker locker(GetLock());
        return IsOutputSilent() ? 1 : 0;
    }
    case TwAudioPluginGetLatency: {
        TwLocker locker(GetLock());
        return GetLatency();
    }
    case TwAudioPluginAdvance: {
        TwLocker locker(GetLock());
        // A negative or oversized frame count still calls Advance, with 0 frames.
        Advance(CountFromSlot(message.GetValue(0)));
        return 0;
    }
    case TwAudioPluginGetTailSize: {
        TwLocker locker(GetLock());
        return GetTailSize();
    }
    case TwAudioPluginProcessUpdate:
        ProcessUpdate();
        return 0;
    case TwAudioPluginRefreshEditor:
        RefreshEditor();
        return 0;
    default:
        return TwPlugin::Dispatch(code, message);
    }
}

void TwReportPluginInterfaceFailure() noexcept {
    ReportSystemException("TwPluginInterface");
}

// Normal answers return from inside the try block; the code after the handlers runs only when an
// exception was caught.
std::intptr_t TwDispatchPluginMessage(TwPlugin* effect, bool created, int code,
                                      TwHostMessage* message) noexcept {
    if (effect == nullptr) {
        return -1;
    }
    try {
        if (code == TwPluginGetObject) {
            return AsAnswer(effect);
        }
        TwHostMessage empty;
        return effect->Dispatch(code, message != nullptr ? *message : empty);
    } catch (const TwException&) {
    } catch (...) {
        TwReportPluginInterfaceFailure();
    }
    // Only an effect that TwPluginInterface constructed in this same call is deleted here. One
    // that existed before stays alive after a throw, because its caller still holds the pointer.
    if (created) {
        // A new effect that failed while being connected: the caller never sees it.
        delete effect;
    }
    return 0;
}
