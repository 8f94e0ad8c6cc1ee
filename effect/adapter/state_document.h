// The plug-in state document (root "settings"): saving and loading it as bytes, the strict number
// reading of its attributes, and the editor-shell hooks that loading a state and switching
// program slots reach.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

class TwAudioEffectPluginToAudioPluginAdapter;
class TwMemoryStream;
class TwStream;
class TwXMLItem;

// The root element of every state document.
inline constexpr const char* TwStateDocumentRootName = "settings";

// Writes the plug-in's state into a fresh "settings" item (the plug-in's Store, storing).
void TwStoreStateItem(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& item);

// The plug-in's state as the bytes a host keeps: compact UTF-8 XML through one zlib stream
// (level 9), or the plain XML text when `compressed` is false. Appended to the stream.
void TwSaveStateDocument(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwStream& target,
                         bool compressed = true);

// Parses bytes of a state document, zlib-compressed or plain XML text, into the item. True only
// when the bytes hold a well-formed document whose root is "settings"; the item is then that
// document. Never throws.
bool TwParseStateDocument(const void* data, std::int64_t size, TwXMLItem& item) noexcept;

// Loads a state document from bytes into the plug-in. The bytes are parsed completely before
// anything changes: garbage, a truncated text or another root leaves the plug-in untouched and
// answers false. True when the document was applied (the plug-in's Store, loading). Never throws.
bool TwLoadStateDocument(TwAudioEffectPluginToAudioPluginAdapter& plugin, const void* data,
                         std::int64_t size) noexcept;

// A whole decimal integer (optional '-', ASCII digits, surrounding blanks allowed) in 64 bits;
// false for an empty text, any other character or an overflow.
bool TwParseStateInteger(const TwString& text, std::int64_t& value) noexcept;

// The editor shell's part in state changes. Until an editor shell registers one, no editor
// exists for these operations: displays are not refreshed, the morph window never opens and a
// question is answered no. Every operation runs on the GUI thread.
class TwStateEditorSeam {
public:
    virtual ~TwStateEditorSeam() = default;
    // After a state was loaded while an editor exists (ActualiseAfterLoading, LoadActivePreset).
    virtual void RefreshActivePresetDisplay(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
        (void)plugin;
    }
    // The A-B-C-D control shows the plug-in's current program slot again.
    virtual void RefreshABCDDisplay(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
        (void)plugin;
    }
    // Runs the A-B-C-D morph window modally over the editor: fills keptState with the settings
    // from its opening and answers 1 for OK, anything else for cancel.
    virtual int RunMorphWindow(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                               TwXMLItem& keptState) {
        (void)plugin;
        (void)keptState;
        return 0;
    }
    // A rich-text question box; true when the user agrees.
    virtual bool AskQuestion(const TwString& text, const TwString& title) {
        (void)text;
        (void)title;
        return false;
    }
    // The full path of the plug-in's "presets.active" file; empty: the plug-in has none.
    virtual TwString GetActivePresetsPath(TwAudioEffectPluginToAudioPluginAdapter& plugin);
};

// Registers the process's editor-shell hooks (null restores the built-in ones). The object is
// borrowed and must outlive its registration.
void TwSetStateEditorSeam(TwStateEditorSeam* seam) noexcept;
TwStateEditorSeam& TwGetStateEditorSeam() noexcept;
