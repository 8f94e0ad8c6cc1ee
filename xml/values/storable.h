// TwStorable: the base of every object that keeps one piece of state under a name and stores it
// as one attribute of an XML item.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/core/object.h"
#include "foundation/string/string.h"

class TwXMLItem;

// The object is stored as the attribute called `name` holding GetText, and read back with
// SetText; a missing attribute resets it. No locks: one thread uses an object at a time.
class TwStorable : public TwObject {
public:
    // name "value", userData empty.
    TwStorable() : name("value") {}
    TwStorable(const TwStorable&) = delete;
    TwStorable& operator=(const TwStorable&) = delete;
    // Deletes an owned (kind 2) user object, then releases the name.
    ~TwStorable() override;

    // The text stored in XML.
    virtual TwString GetText() const = 0;
    // Sets the state from a stored text.
    virtual void SetText(const TwString& text) = 0;
    // Back to the default; true when it changed the value.
    virtual bool Reset() = 0;
    // Sets the attribute `name` of the item to GetText (replacing or inserting it); true.
    virtual bool Store(TwXMLItem& item);
    // SetText with the attribute `name` when the item has it, else Reset (a missing attribute
    // never keeps the previous state).
    virtual void Load(TwXMLItem& item);

    TwString GetName() const { return name; }

    // Name of the XML attribute the object is stored under; the "id" of a layout element.
    TwString name;
    // Attached by the holder: kind 1 a plain value, kind 2 an object owned by this storable.
    TwEventArgument userData;
};
