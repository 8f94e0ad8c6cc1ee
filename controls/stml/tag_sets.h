// Tag sets: named sequences of recorded tags that a rich text replays where the name is used.
#pragma once

#include "foundation/string/string.h"
#include "xml/xml_item.h"

#include <memory>
#include <vector>

// One recorded tag: its name, its attributes and whether it was a closing tag.
struct TwSTMLRecordedTag {
    TwString name;
    std::vector<TwAttribute> attributes;
    bool closing = false;
};

// A tag set: "<tagset name=N>" followed by tags up to "</tagset>". Opening N replays the tags in
// order; closing N closes the recorded opening tags in reverse order.
struct TwSTMLDefinition {
    TwString name;
    std::vector<TwSTMLRecordedTag> tags;
};
