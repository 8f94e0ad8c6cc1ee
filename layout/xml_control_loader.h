// TwControl::TwXmlLoader: creates child controls, layouts and values from XML descriptions by
// element tag, through a registry of creators.
#pragma once

#include "controls/core/control.h"
#include "foundation/string/string.h"
#include "xml/values/value.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class TwXMLItem;

// One loader per deliverable (Instance), filled on its first lookup and only read afterwards.
// GUI thread only; the registry has no lock. Tags and value type names match ignoring case.
class TwControl::TwXmlLoader {
public:
    // Creates the object of one element tag.
    class Creator {
    public:
        explicit Creator(const TwString& tag) : tag(tag) {}
        virtual ~Creator() = default;
        Creator(const Creator&) = delete;
        Creator& operator=(const Creator&) = delete;

        const TwString& GetTag() const noexcept { return tag; }
        virtual void Create(TwControl* parent, TwXMLItem& element, bool addToLayout) = 0;

    private:
        TwString tag;
    };

    // A control of class T: made with the parent and an empty name (the parent owns it), loads
    // its element, and, with addToLayout and unless it became the parent's client control, goes
    // into the parent's last layout, which then reads the element's attributes for it.
    // `make` passes the constant constructor arguments after the parent and the empty name;
    // without one the constructor's defaults apply.
    template <typename T>
    class Control final : public Creator {
    public:
        using Make = T* (*)(TwControl* parent);
        explicit Control(const TwString& tag, Make make = &MakeWithDefaults)
            : Creator(tag), make(make) {}
        void Create(TwControl* parent, TwXMLItem& element, bool addToLayout) override {
            // The parent's child list owns the control from its construction on; a throwing
            // constructor frees the memory itself.
            Placed(make(parent), element, addToLayout);
        }

    private:
        static T* MakeWithDefaults(TwControl* parent) { return new T(parent, TwString()); }
        Make make;
    };

    // A layout of class T made for the owner (it pushes itself onto the owner's stack) with the
    // given constant arguments; it loads its element, and the controls described inside become
    // children of the owner placed in the owner's last layout.
    template <typename T, auto... Arguments>
    class Layout final : public Creator {
    public:
        using Creator::Creator;
        void Create(TwControl* owner, TwXMLItem& element, bool addToLayout) override {
            (void)addToLayout;
            T* layout = new T(owner, Arguments...);
            layout->LoadFromXml(element);
            Instance().CreateChildren(owner, element, true);
        }
    };

    // Creates the value of one "type".
    class ValueCreator {
    public:
        explicit ValueCreator(const TwString& typeName) : typeName(typeName) {}
        virtual ~ValueCreator() = default;
        ValueCreator(const ValueCreator&) = delete;
        ValueCreator& operator=(const ValueCreator&) = delete;

        const TwString& GetTag() const noexcept { return typeName; }
        // A new value the caller owns, loaded from the element's attributes.
        virtual std::unique_ptr<TwValue> Create(TwXMLItem& element) = 0;

    private:
        TwString typeName;
    };

    // A value of class T made by `make` (its initial value and range), then loaded.
    template <typename T>
    class Value final : public ValueCreator {
    public:
        using Make = std::unique_ptr<T> (*)();
        Value(const TwString& typeName, Make make) : ValueCreator(typeName), make(make) {}
        std::unique_ptr<TwValue> Create(TwXMLItem& element) override {
            std::unique_ptr<TwValue> value = make();
            value->LoadAttributes(element);
            return value;
        }

    private:
        Make make;
    };

    // The deliverable's loader. Its first use also lets TwControl::LoadFromXml create children
    // through it (TwControl::SetXmlChildrenCreator), value controls make their values
    // (TwControlValue::SetValueMaker) and TwControl::QueryClose ask its question with the
    // message box (TwMessageDialogWindow::InstallCloseQuestion), edits show clipboard failures
    // in the error box, value controls take typed values in the edit-text dialog and
    // TwWindows::ShowHelp shows the help window (TwHelpWindow::Install); a description with
    // child elements loaded before that throws.
    static TwXmlLoader& Instance();

    // Unhooks all of them again (the module is being unloaded).
    ~TwXmlLoader();
    TwXmlLoader(const TwXmlLoader&) = delete;
    TwXmlLoader& operator=(const TwXmlLoader&) = delete;

    // Registers every known tag and value type once; later calls do nothing.
    void RegisterAll();
    // Inserts a creator of the given class for the name (kept sorted within its bucket).
    template <typename CreatorClass, typename... Extra>
    void AddCreator(const TwString& name, Extra&&... extra) {
        creators.Insert(std::make_unique<CreatorClass>(name, std::forward<Extra>(extra)...));
    }
    template <typename CreatorClass, typename... Extra>
    void AddValueCreator(const TwString& name, Extra&&... extra) {
        valueCreators.Insert(std::make_unique<CreatorClass>(name, std::forward<Extra>(extra)...));
    }

    // The creator of the element's tag; null when none is registered.
    Creator* FindCreator(const TwXMLItem& element);
    // The value its required "type" names (a missing one throws "Could not find required
    // attribute (type)."); null when no value class has that name.
    std::unique_ptr<TwValue> CreateValue(TwXMLItem& element);
    // Creates the children of every child element whose tag is registered, in document order;
    // other child elements are data of the parent and passed over. A failure stops at once and
    // propagates; what was made before stays linked to its parent.
    void CreateChildren(TwControl* parent, TwXMLItem& element, bool addToLayout);

    int GetValueCreatorCount() const noexcept { return valueCreators.count; }

private:
    TwXmlLoader();
    static void Placed(TwControl* control, TwXMLItem& element, bool addToLayout);

    // Buckets by the case-insensitive hash, each sorted by the case-insensitive comparison.
    template <typename Entry, std::size_t BucketCount>
    struct Table {
        std::array<std::vector<std::unique_ptr<Entry>>, BucketCount> buckets;
        int count = 0;
        void Insert(std::unique_ptr<Entry> entry);
        Entry* Find(const TwString& name) const;
    };

    Table<Creator, 32> creators;
    Table<ValueCreator, 8> valueCreators;
    bool registered = false;
};
