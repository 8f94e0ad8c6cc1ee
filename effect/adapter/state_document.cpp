// The adapter's stored state: the root attributes of "settings", the effect's settings and the
// standard groups under the editor and processing locks, and the state document as bytes.
#include "effect/adapter/state_document.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/editor_hosting.h"
#include "plugin/plugin.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "streams/zlib_stream.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <string>

namespace {

// The largest MaxLFOBlockSize a document may set; larger or non-positive values are foreign.
constexpr std::int64_t MaximumStoredBlockSize = 1 << 20;

// Answers while no shell is registered, so that TwGetStateEditorSeam can return a reference and
// callers need no null check.
TwStateEditorSeam builtInSeam;
// Borrowed, never deleted here. The release store and the acquire load make whatever was written
// to the object before its registration visible to a thread that reads the pointer.
std::atomic<TwStateEditorSeam*> registeredSeam{nullptr};

// The integer attribute when it is present and a whole decimal number.
bool ReadIntegerAttribute(const TwXMLItem& item, const char* name, std::int64_t& value) {
    const TwAttribute* attribute = item.FindAttribute(name);
    // On false the value may still hold the number of an earlier attribute, so callers must test
    // the result before they use it.
    return attribute != nullptr && TwParseStateInteger(attribute->value, value);
}

// Deletes every sub-element of the item; its attributes and text stay.
void RemoveAllSubItems(TwXMLItem& item) {
    // Each round removes by the name of the first sub-element left, so no list of names is needed
    // and repeated names do no harm.
    while (item.GetSubItemCount() > 0) {
        item.RemoveSubItems(item.GetSubItem(0)->GetName());
    }
}

// The reader accepts a document whose end is missing; a state is applied only when its root is
// closed: the text ends with "</settings>", or with a self-closed root that holds no element.
bool IsCompleteDocument(const std::string& text, bool hasSubItems) {
    // The explicit length 5 keeps the NUL in the set, which a plain literal would end at. Blanks
    // and NULs after the document are therefore ignored.
    std::size_t end = text.find_last_not_of(std::string(" \t\r\n\0", 5));
    if (end == std::string::npos || text[end] != '>') {
        return false;
    }
    // Finds the start of the last tag; the text from there to the final '>' decides whether the
    // root was closed.
    const std::size_t open = text.rfind('<', end);
    if (open == std::string::npos) {
        return false;
    }
    // Blanks are removed from the copy, so "</settings >" also counts as the closing tag.
    std::string tag = text.substr(open, end + 1 - open);
    tag.erase(
        std::remove_if(tag.begin(), tag.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
        tag.end());
    if (tag == std::string("</") + TwStateDocumentRootName + ">") {
        return true;
    }
    // The sub-element test matters for a cut text such as "<settings><settings/>": its last tag
    // looks like a self-closed root but is a child of a root left open.
    return !hasSubItems && end >= 1 && text[end - 1] == '/' &&
           text.compare(open, 9, "<settings") == 0;
}

} // namespace

// Narrows the text to plain chars, because std::from_chars does not read UTF-16, then trims and
// parses it. The value is written only on success.
bool TwParseStateInteger(const TwString& text, std::int64_t& value) noexcept {
    std::string digits;
    // Growing the string can throw, and an exception leaving a noexcept function would end the
    // process.
    try {
        const int length = text.GetLength();
        digits.reserve(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            const char16_t unit = text.GetAt(i);
            // Tested before the narrowing cast, which would otherwise cut U+0130 down to 0x30, the
            // digit 0.
            if (unit > 0x7F) {
                return false;
            }
            digits.push_back(static_cast<char>(unit));
        }
    } catch (...) {
        return false;
    }
    const std::size_t first = digits.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t last = digits.find_last_not_of(" \t\r\n");
    const char* begin = digits.data() + first;
    const char* end = digits.data() + last + 1;
    std::int64_t parsed = 0;
    const auto result = std::from_chars(begin, end, parsed, 10);
    // from_chars stops at the first character it cannot use, so "12a" parses as 12 with the
    // pointer on 'a'; the pointer test refuses it. An overflow is reported through ec.
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    value = parsed;
    return true;
}

TwString TwStateEditorSeam::GetActivePresetsPath(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    // The name and the suffix are joined without a separator, so plug-ins with different names use
    // different files.
    TwString fileName = plugin.GetName();
    fileName.AppendLiteral("presets.active");
    return CombinePath(GetSystemPath(TwSystemPathUserApplicationData), fileName);
}

void TwSetStateEditorSeam(TwStateEditorSeam* seam) noexcept {
    registeredSeam.store(seam, std::memory_order_release);
}

TwStateEditorSeam& TwGetStateEditorSeam() noexcept {
    // Loaded once into a local: with a second load for the dereference, the pointer could become
    // null between test and use.
    TwStateEditorSeam* seam = registeredSeam.load(std::memory_order_acquire);
    return seam != nullptr ? *seam : builtInSeam;
}

void TwStoreStateItem(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    plugin.Store(context);
}

void TwSaveStateDocument(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwStream& target,
                         bool compressed) {
    TwXMLItem item(TwStateDocumentRootName);
    TwStoreStateItem(plugin, item);
    if (compressed) {
        item.SaveCompressed(target, "UTF-8");
    } else {
        item.Save(target, true, "UTF-8");
    }
}

bool TwParseStateDocument(const void* data, std::int64_t size, TwXMLItem& item) noexcept {
    try {
        // The streams take 32-bit lengths; this limit keeps the casts below from cutting the size.
        if (data == nullptr || size <= 0 || size > INT32_MAX) {
            return false;
        }
        // Inflate first; bytes that do not inflate are the plain text itself.
        std::string text;
        try {
            TwMemoryStream source;
            source.AttachBuffer(data, static_cast<std::int32_t>(size));
            TwZLibStream inflater(&source, false, TwZLibStream::BestLevel);
            // Bounds the memory that a small compressed input can grow to.
            inflater.SetDecompressedLimit(TwMaxInflatedDocumentBytes);
            char block[4096];
            for (;;) {
                const std::int32_t read = inflater.Read(block, sizeof block);
                if (read <= 0) {
                    break;
                }
                text.append(block, static_cast<std::size_t>(read));
            }
        } catch (const TwException&) {
            // A part inflated before the failure is dropped, so that the raw bytes are tried as
            // text instead of a fragment.
            text.clear();
        }
        if (text.empty()) {
            text.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        }
        TwMemoryStream plain;
        plain.AttachBuffer(text.data(), static_cast<std::int32_t>(text.size()));
        // Parsed into a scratch item, so a document that fails the checks below leaves the
        // caller's item as it was.
        TwXMLItem parsed;
        parsed.Load(plain);
        if (!(parsed.GetName() == TwString(TwStateDocumentRootName)) ||
            !IsCompleteDocument(text, parsed.GetSubItemCount() > 0)) {
            return false;
        }
        item.Assign(parsed);
        return true;
    } catch (...) {
        // Exceptions from parsing or from running out of memory become a plain false here, as the
        // function is noexcept.
        return false;
    }
}

bool TwLoadStateDocument(TwAudioEffectPluginToAudioPluginAdapter& plugin, const void* data,
                         std::int64_t size) noexcept {
    try {
        TwXMLItem item;
        if (!TwParseStateDocument(data, size, item)) {
            return false;
        }
        TwStoreContext context(false, &item);
        plugin.Store(context);
        return true;
    } catch (...) {
        return false;
    }
}

// Storing writes the root attributes around the settings. Loading reads the version first, then
// the settings, and last the channel mode, bypass and block size. These root attributes are
// handled here and not in StoreSettings, so switching program slots does not touch them.
void TwAudioEffectPluginToAudioPluginAdapter::Store(TwStoreContext& context) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::Store", [&] {
        if (context.item == nullptr) {
            return;
        }
        TwXMLItem& item = *context.item;
        if (context.storing) {
            item.SetAttributeInt("Version", hostData.stateVersion);
            StoreSettings(context);
            item.SetAttribute("ChannelMode", TwGetChannelModeInfo(channelMode.load()).storedName);
            // Written only when on. The attribute has to be removed otherwise, because the item
            // may come from an earlier save and clearing its sub-elements leaves attributes in
            // place.
            if (bypass.load()) {
                item.SetAttributeInt("Bypass", 1);
            } else {
                item.RemoveAttribute("Bypass");
            }
            // Stored only when it differs from the default; loading reads a missing attribute as
            // LoadedMaxLFOBlockSize.
            if (MaxLFOBlockSize != LoadedMaxLFOBlockSize) {
                item.SetAttributeInt("MaxLFOBlockSize", MaxLFOBlockSize);
            } else {
                item.RemoveAttribute("MaxLFOBlockSize");
            }
            return;
        }

        std::int64_t number = 0;
        // Set before StoreSettings, so that code running during the load already sees the
        // document's version.
        hostData.stateVersion = ReadIntegerAttribute(item, "Version", number)
                                    ? static_cast<std::int32_t>(number)
                                    : UnversionedStateVersion;
        StoreSettings(context);
        // Starting from the current mode means that a document without any mode attribute leaves
        // the mode alone.
        int mode = channelMode.load();
        if (const TwAttribute* stored = item.FindAttribute("ChannelMode")) {
            mode = LookupChannelModeName(stored->value);
        }
        bool resetLatency = false;
        // Read after ChannelMode, so this attribute wins when both are present: 0 selects
        // left/right, any other number surround.
        if (ReadIntegerAttribute(item, "EnableSurroundProcessing", number)) {
            mode = static_cast<std::int32_t>(number) != 0 ? TwChannelModeSurround
                                                          : TwChannelModeLeftRight;
            resetLatency = true;
        }
        // Surround needs eight channels per bus, which only surround naming gives.
        if (mode == TwChannelModeSurround && channelsPerBus <= 2) {
            mode = TwChannelModeLeftRight;
            resetLatency = true;
        }
        // The mode is set only on a change, but the latency queue is reset on its own flag, even
        // when the resulting mode equals the current one.
        if (mode != channelMode.load()) {
            SetChannelMode(mode);
        }
        if (resetLatency) {
            ResetLatencyQueue();
        }
        // The number counts only if this very attribute was read, since the variable may still
        // hold an earlier one. A missing or malformed attribute switches bypass off.
        bypass.store(ReadIntegerAttribute(item, "Bypass", number) && number != 0);
        // Accepts 1 to 1048576, so the cast to int loses nothing; 0 or 2000000 falls back to
        // LoadedMaxLFOBlockSize.
        MaxLFOBlockSize = ReadIntegerAttribute(item, "MaxLFOBlockSize", number) && number >= 1 &&
                                  number <= MaximumStoredBlockSize
                              ? static_cast<int>(number)
                              : LoadedMaxLFOBlockSize;
    });
}

// Shared by the whole state and by the program slots, which OnChangePreset saves and loads through
// this method alone.
void TwAudioEffectPluginToAudioPluginAdapter::StoreSettings(TwStoreContext& context) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] {
        if (context.item == nullptr) {
            return;
        }
        TwXMLItem& item = *context.item;
        {
            // The editor lock is taken before the processing lock; code that needs both must keep
            // this order, or two threads could block each other. The scope ends before the base
            // class's Store and the editor refresh, so neither runs under the locks taken here.
            TwLocker editorLocker(EditorLock());
            TwLocker processingLocker(ProcessingLock());
            if (context.storing) {
                // The item may hold an earlier save, whose groups would otherwise remain beside
                // the new ones. Sub-elements that a caller wants to add must therefore come after
                // this call.
                RemoveAllSubItems(item);
                if (effect != nullptr) {
                    effect->StoreSettings(item);
                }
                StoreStandardSettings(context);
                smoothingFirstBlock = true;
            } else {
                if (effect != nullptr) {
                    effect->LoadSettings(item);
                }
                StoreStandardSettings(context);
                smoothingFirstBlock = true;
                // Runs while the processing lock is still held, so code that waits for that lock
                // does not meet new settings with the old processing state.
                InitProcessing();
            }
        }
        TwAudioPlugin::Store(context);
        if (!context.storing) {
            ActualiseAfterLoading();
        }
    });
}

// Serves both directions: context.storing tells each group whether to write or read. The feature
// flags must be the same for saving and loading, or a stored group is passed over. StoreSettings
// calls this with both locks held.
void TwAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings(TwStoreContext& context) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings", [&] {
        if (features.midiHandling) {
            StoreControllers(context);
        }
        if (features.multiParameters) {
            StoreMultiParameters(context);
        }
        if (features.activePresets) {
            StoreActivePresets(context);
        }
        StoreCurrentPresetIndex(context);
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::StoreCurrentPresetIndex(TwStoreContext& context) {
    if (context.item == nullptr) {
        return;
    }
    if (context.storing) {
        context.item->SetAttributeInt("CurrentPresetIndex", presetManager.currentPresetIndex);
        return;
    }
    std::int64_t number = 0;
    // -1 is the manager's "no preset"; readers check the index against the current count.
    if (ReadIntegerAttribute(*context.item, "CurrentPresetIndex", number) && number >= -1 &&
        number <= INT32_MAX) {
        // Anything missing, malformed or below -1 keeps the present index, and the upper bound
        // makes the cast exact.
        presetManager.currentPresetIndex = static_cast<int>(number);
    }
}

// Called by StoreSettings at the end of a load, which includes every switch of program slots;
// without an editor there is nothing to bring up to date.
void TwAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading() {
    if (!editor) {
        return;
    }
    editor->Layout();
    if (features.activePresets) {
        TwStateEditorSeam& seam = TwGetStateEditorSeam();
        seam.RefreshActivePresetDisplay(*this);
        seam.RefreshABCDDisplay(*this);
    }
}
