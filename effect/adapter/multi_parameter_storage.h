// The stored form of the multiparameters (inside the plug-in state and on the clipboard) and the
// clipboard copy and paste of one multiparameter.
#pragma once

#include "effect/adapter/multi_parameter.h"

#include <cstdint>

class TwClipboard;

// The name under which the clipboard format is registered, and the root element of a copy.
inline constexpr const char* TwMultiParameterClipboardFormatName = "TarvelworkMultiParameter";
inline constexpr const char* TwMultiParameterClipboardRoot = "MultiParameter";

// Stores one target into, or loads it from, the item ("Parameter" or, in older states, the
// multiparameter's own element). plugin resolves the identifier on loading (null: index 0).
// Damaged numbers keep the entry's current values.
void TwStoreParameterToEdit(TwAudioEffectPluginToAudioPluginAdapter::TwParameterToEdit& target,
                            TwStoreContext& context, TwAudioPlugin* plugin);

// Seam towards the window system's clipboard formats: the function that registers a format by
// name (or finds it) and answers its number. While none is installed, copy and paste through
// the process clipboard fail with "Error opening system clipboard. ".
using TwClipboardFormatRegistrar = std::uint32_t (*)(const char* name);
TwClipboardFormatRegistrar
SetClipboardFormatRegistrar(TwClipboardFormatRegistrar registrar) noexcept;

// GUI thread, under the multiparameter lock. Copy puts the multiparameter's XML (root
// "MultiParameter", "utf-8") on the clipboard under the format; Paste reads the format's block
// and loads the multiparameter from its root element, whatever its name. The clipboard's and the
// reader's errors pass through as TwException; a failure before loading changes nothing.
void TwCopyMultiParameterToClipboard(
    TwClipboard& clipboard, std::uint32_t format,
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter& multi);
void TwPasteMultiParameterFromClipboard(
    TwClipboard& clipboard, std::uint32_t format,
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter& multi);
// The same through the process clipboard and the registered "TarvelworkMultiParameter" format.
void TwCopyMultiParameterToClipboard(
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter& multi);
void TwPasteMultiParameterFromClipboard(
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter& multi);
