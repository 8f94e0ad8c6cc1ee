// TwValueList: a choice of one text out of a fixed list, shown and stored as the chosen text.
#pragma once

#include "foundation/text/string_list.h"
#include "xml/values/value.h"

#include <type_traits>

// Text is the item type (const char* or TwString), Texts how the creator passes the items (an
// array of 8-bit literals, or a TwStringList by reference), Index the type of the index (int).
// The items are not owned and must outlive the value; `count` is given by the creator (for a
// string list it is not taken from the list).
//
// Every operation that validates keeps 0 <= index <= count - 1 (index 0 when count is 0). Items
// are never read outside the texts: an index outside the items (also one written directly into a
// bound variable) shows the empty text.
//
// Instances (explicitly instantiated in value_list.cpp):
//   TwValueList<const char*, const char* const*, int>
//   TwValueList<TwString, const TwStringList&, int>
template <typename Text, typename Texts, typename Index>
class TwValueList : public TwValue {
public:
    // How the texts are held: the array pointer itself, or a pointer to the string list.
    using TextSource = std::conditional_t<std::is_reference_v<Texts>,
                                          const std::remove_reference_t<Texts>*, Texts>;

    // Binds the storage and brings the bound index into range (0 when negative or when there
    // are no items, count - 1 when larger); `defined` is set and the index becomes the default.
    // A negative count counts as 0.
    TwValueList(const TwValueStorage<Index>& storage, Texts texts, int count);
    ~TwValueList() override;

    // The chosen item's text, never through the converter.
    TwString GetText() const override;
    // ParseText.
    void SetText(const TwString& text) override;
    bool Reset() override;
    // The chosen item's text; empty when there are no items.
    TwString FormatText() const override;
    // The item nearest to the position: trunc((count - 1) x p + 0.5).
    TwContentRef GetContentAt(double position) const override;
    // Selects the first item whose text equals the text (TwString::Compare: ASCII case and
    // diacritics ignored); no match changes nothing and gives false.
    bool ParseText(const TwString& text) override;
    void Validate() override;
    // index += count (level ignored), then Validate.
    bool Increment(int count, int level) override;
    bool Step(int count) override;
    // index / (count - 1); 0 when count is 1 or less.
    double GetPosition() const override;
    bool SetPosition(double position) override;
    int GetItemCount() const override;
    TwContentRef GetItemContent(int index) const override;
    // Assigns the index without Validate; an index outside the items changes nothing (false).
    bool SetItemIndex(int index) override;

    Index GetIndex() const noexcept { return storage.Get(); }
    bool IsDefined() const noexcept { return storage.defined; }
    // The text of item i; empty outside the items.
    TwString GetItemText(int index) const;

    TextSource texts;
    int count;
    // What Reset restores; a creator may write it after construction.
    int defaultIndex;
    TwValueStorage<Index> storage;

private:
    // The item nearest to the position, saturated to the int range.
    int IndexAtPosition(double position) const noexcept;
    // Sets `defined`, assigns, Validate; true when the final index differs from `before`.
    bool AssignAndValidate(long long index, Index before);
};

extern template class TwValueList<const char*, const char* const*, int>;
extern template class TwValueList<TwString, const TwStringList&, int>;
