// The VST 3 adapter's state: the plug-in's state document, zlib-compressed, with the bypass flag.
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "streams/memory_stream.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <vector>

namespace {

constexpr const char* StateRootName = "settings";
// The root attribute that carries the bypass switch (the effect's own state writes it too).
constexpr const char* BypassAttributeName = "Bypass";

} // namespace

Vst::tresult TwAudioPluginVST3Adapter::getState(Vst::IBStream* state) {
    if (state == nullptr) {
        return Vst::kInvalidArgument;
    }
    TellHostOfValueChanges();
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::getState",
        [&]() -> Vst::tresult {
            TwXMLItem item{TwString(StateRootName)};
            TwStoreContext context(true, &item);
            plugin->Store(context);
            // The host's bypass parameter is part of the state: a recalled project or preset
            // comes back bypassed when it was stored bypassed.
            if (plugin->IsBypassed()) {
                item.SetAttributeInt(TwString(BypassAttributeName), 1);
            } else {
                item.RemoveAttribute(TwString(BypassAttributeName));
            }
            TwMemoryStream memory;
            item.SaveCompressed(memory, TwString("utf-8"));
            const std::int64_t size = memory.GetSize();
            memory.Seek(0, TwStream::FromStart);
            const std::uint8_t* bytes = memory.GetCurrentData();
            if (size <= 0 || bytes == nullptr || size > INT32_MAX) {
                return Vst::kInternalError;
            }
            Vst::int32 written = 0;
            return state->write(const_cast<std::uint8_t*>(bytes), static_cast<Vst::int32>(size),
                                &written);
        },
        Vst::kResultOk);
}

Vst::tresult TwAudioPluginVST3Adapter::setState(Vst::IBStream* state) {
    if (state == nullptr) {
        return Vst::kInvalidArgument;
    }
    // A state that cannot be read is reported to the host (kResultFalse); the plug-in keeps its
    // settings.
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::setState",
        [&]() -> Vst::tresult {
            TwMemoryStream memory;
            std::uint8_t piece[StateReadPieceSize];
            for (;;) {
                Vst::int32 read = 0;
                const Vst::tresult answer = state->read(piece, StateReadPieceSize, &read);
                // Some hosts answer "false" for the read that reaches the end: its bytes count.
                if (read > 0) {
                    memory.Write(piece, std::min(read, StateReadPieceSize));
                }
                if (answer != Vst::kResultOk || read <= 0) {
                    break;
                }
            }
            memory.Seek(0, TwStream::FromStart);
            // The whole document is read before the plug-in is touched: a broken one changes
            // nothing.
            TwXMLItem item;
            item.LoadCompressedOrPlain(memory);
            if (item.name != TwString(StateRootName)) {
                return Vst::kResultFalse;
            }
            TwStoreContext context(false, &item);
            plugin->Store(context);
            bool bypassed = false;
            if (const TwAttribute* stored = item.FindAttribute(TwString(BypassAttributeName))) {
                double value = 0.0;
                bypassed = ParseFiniteDouble(stored->value, value) > 0 && value != 0.0;
            }
            plugin->SetBypass(bypassed);
            return Vst::kResultOk;
        },
        Vst::kResultFalse);
}
