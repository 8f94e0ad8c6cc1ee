// Helpers of the loader tests: an XML element parsed from text, and a named child of a control.
#pragma once

#include "controls/core/control.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

// The element the text describes; a text that does not parse fails the test.
inline std::unique_ptr<TwXMLItem> Parse(const std::string& text) {
    auto item = std::make_unique<TwXMLItem>();
    TwMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
    stream.Seek(0, TwStream::FromStart);
    EXPECT_TRUE(item->Load(stream));
    return item;
}

// The first direct child of that name as a T, null when there is none or it is no T.
template <typename T>
T* Child(const TwControl& parent, const char* name) {
    for (TwControl* child : parent.GetChildren()) {
        if (child->GetName() == TwString(name)) {
            return dynamic_cast<T*>(child);
        }
    }
    return nullptr;
}
