// The items of list boxes: the feature byte every item type carries, the content item of
// TwListBox and the plain string item.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>

class TwSTML;
class TwXMLItem;

// The feature byte of a list item. Bits 4, 6 and 7 are free for the item types.
struct TwListBoxItemBaseWithFeatures {
    static constexpr std::uint8_t CheckMask = 0x03; // 0 off, 1 on, 2 grayed (3 drawn as 1)
    static constexpr std::uint8_t Enabled = 0x04;
    static constexpr std::uint8_t Selected = 0x08; // multi-selection lists only
    static constexpr std::uint8_t HasCheckBox = 0x20;
    // Enabled, with a check box, unchecked.
    static constexpr std::uint8_t InitialFeatures = Enabled | HasCheckBox;

    std::uint8_t features = InitialFeatures;

    std::int32_t GetCheck() const noexcept { return features & CheckMask; }
    // Stores the low two bits of the state.
    void SetCheck(std::int32_t state) noexcept {
        features = static_cast<std::uint8_t>((features & ~CheckMask) | (state & CheckMask));
    }
    bool IsEnabled() const noexcept { return (features & Enabled) != 0; }
    bool IsSelected() const noexcept { return (features & Selected) != 0; }
    bool HasCheckBoxBit() const noexcept { return (features & HasCheckBox) != 0; }
    void SetFeature(std::uint8_t bit, bool on) noexcept {
        features = static_cast<std::uint8_t>(on ? features | bit : features & ~bit);
    }
};

// The item of TwListBox: a shared content and a user-data slot (kind 2 is deleted with the
// item).
class TwListBoxItem : public TwListBoxItemBaseWithFeatures {
public:
    TwListBoxItem() = default;
    explicit TwListBoxItem(TwContentRef itemContent, std::uint8_t initialFeatures = InitialFeatures)
        : content(std::move(itemContent)) {
        features = initialFeatures;
    }

    TwString GetText() const { return content.GetText(); }
    // A new reference to the item's own content.
    TwContentRef GetContent(bool /*current*/) const { return content; }

    // The content reads the element (a shared content is copied first); then "check" (low two
    // bits), "hascheckbox", "enabled" and "selected", each only when present.
    static void LoadFromXml(TwListBoxItem& item, TwXMLItem& element);

    TwContentRef content;
    TwEventArgument userData;
};

// The item of the string lists: the string is the text; drawn as one left-aligned, vertically
// centred line.
class TwStringListBoxItem : public TwListBoxItemBaseWithFeatures {
public:
    TwStringListBoxItem() = default;
    explicit TwStringListBoxItem(const TwString& itemText) : text(itemText) {}

    TwString GetText() const { return text; }
    // A new content showing the string (text flags 24).
    TwContentRef GetContent(bool current) const;

    TwString text;
};

// An item whose caption is a rich text built by the item type on first use and kept: every
// content asked for afterwards is the same whatever the item's state (the installer's component
// rows).
template <int Kind>
class TwSTMLListBoxItem : public TwListBoxItemBaseWithFeatures {
public:
    TwSTMLListBoxItem() = default;
    TwSTMLListBoxItem(const TwSTMLListBoxItem&) = delete;
    TwSTMLListBoxItem& operator=(const TwSTMLListBoxItem&) = delete;
    virtual ~TwSTMLListBoxItem() = default;

    // The caption's rich text; asked once, by the first GetContent.
    virtual std::shared_ptr<TwSTML> CreateCaption() const = 0;
    // The text the item is found and stored by; empty here.
    virtual TwString GetText() const { return TwString(); }

    TwContentRef GetContent(bool /*current*/) const {
        if (caption.IsNull()) {
            caption = TwContentRef::FromSTML(CreateCaption());
        }
        return caption;
    }

    // A second content the item type may keep; released with the item.
    TwContentRef extraContent;

private:
    mutable TwContentRef caption; // null until the first GetContent
};
