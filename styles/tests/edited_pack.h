// Test helper: the project's built-in style pack with its definition edited, loaded into a
// textured style, for the tests of how the style reads its elements.
#pragma once

#include "streams/memory_stream.h"
#include "styles/textured/built_in_pack.h"
#include "styles/textured/textured_style.h"
#include "xml/resource_library.h"
#include "xml/xml_item.h"

#include <cstdint>
#include <functional>

// The built-in pack with its definition (the directory) changed by the edit, loaded into the
// style; what the style refuses throws as LoadResources throws.
inline void LoadEditedPack(TwTexturedStyle& style, const std::function<void(TwXMLItem&)>& edit) {
    const auto bytes = TwGetBuiltInStylePack();
    TwMemoryStream source;
    source.AttachBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    TwResourceLibrary pack;
    pack.LoadFromMemory(source);
    edit(pack.GetDirectory());
    TwMemoryStream edited;
    pack.SaveToStream(edited);
    edited.Seek(0, TwStream::FromStart);
    style.LoadResources(edited);
}
