// The root class of the framework's object hierarchy.
#pragma once

// Streams, controls, events and most other classes derive from TwObject, so that owning lists
// can delete their items through its virtual destructor. It holds no data.
class TwObject {
public:
    TwObject() = default;
    TwObject(const TwObject&) = default;
    TwObject& operator=(const TwObject&) = default;
    virtual ~TwObject();
};
