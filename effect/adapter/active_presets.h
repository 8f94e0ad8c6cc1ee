// Helpers of the active preset list: its file and the stored state text of one entry.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"

class TwXMLItem;

// Parses an entry's stored state (hexadecimal text of a zlib-compressed or plain document; blanks
// and line breaks are skipped) into the item. False when the bytes hold no element; throws
// TwException when the text is not hexadecimal or the XML is malformed. The item changes only
// on success.
bool TwDecodeActivePresetState(const TwString& text, TwXMLItem& item);

// Replaces the list with the "preset" elements of the file at path (attribute "Name", the
// element's text the state). A missing file gives an empty list; a broken one throws after
// emptying the list. Answers the entry count.
int TwReadActivePresetsFile(const TwString& path, TwList<TwActivePreset>& list);
