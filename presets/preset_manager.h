// The preset manager: applies preset elements to the edited object, steps to the previous or
// next preset of the presets file and opens the preset window.
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "presets/preset_files.h"
#include "presets/preset_tree.h"
#include "streams/memory_stream.h"
#include "xml/values/content.h"
#include "xml/xml_item.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class TwCaptionButton;
class TwControl;
class TwPresetManagerBase;

// What the preset window, the preset menu and the preset bar use of a preset manager, whatever
// its edited type (TwPresetManagerT<X>::GetAccess). GUI thread only.
class TwPresetAccess {
public:
    virtual ~TwPresetAccess() = default;
    virtual TwPresetManagerBase& GetManager() noexcept = 0;
    // The edited type's row or menu content of a preset; false: the preset gets no row.
    virtual bool GetPresetContent(TwXMLItem& preset, TwContentRef& content, TwControl* window) = 0;
    // The edited type's store into the element; false when nothing was stored.
    virtual bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* window,
                             bool replacing) = 0;
    // TwPresetManagerT::LoadPresetData, LoadRelativePreset and OpenPresetWindow.
    virtual bool LoadPresetData(TwXMLItem& preset, TwControl* control) = 0;
    virtual bool LoadRelativePreset(TwControl* sender, int delta) = 0;
    virtual bool OpenPresetWindow(TwControl* anchor) = 0;
};

// Marks the types whose objects have presets; it has no members.
class TwPresetBase {};

// The part of every preset manager that does not depend on the edited type. GUI thread only; the
// manager holds no lock and keeps no presets in memory.
class TwPresetManagerBase : public TwEventTarget {
public:
    TwPresetManagerBase() = default;
    TwPresetManagerBase(const TwPresetManagerBase&) = delete;
    TwPresetManagerBase& operator=(const TwPresetManagerBase&) = delete;
    ~TwPresetManagerBase() override;

    // name + "presets.xml".
    TwString GetPresetsFileName() const;
    // The presets file in the user's application-data folder. Throws "Could not retrieve system
    // path." when that folder cannot be found.
    TwString GetPresetsFilePath() const;

    // Set by the owner when it binds the manager; empty after construction.
    TwString name;

    // ---- the preset bar (controls/presets/preset_bar.h) ----

    // The click handlers of the bar's buttons, connected with the manager as target; each
    // does nothing before the bar was built. The clicked caption button is no control: the
    // control that shows the bar stands in for it as the owner of the preset window, the anchor
    // of the preset menu and the control given to a load.
    void OnPresetButtonClick(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPresetMenuButtonClick(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPreviousPresetClick(const TwOnItemParams<TwCaptionButton*>& params);
    void OnNextPresetClick(const TwOnItemParams<TwCaptionButton*>& params);

    // Shows the preset menu for the anchor with the descriptions of "Edit" and "Close"; true
    // when the caller opens the preset window instead (the presets file cannot be read). The
    // preset bar installs it; while none is installed the "Presets" button opens the window.
    using PresetMenuPresenter = bool (*)(TwPresetAccess& access, TwControl* anchor,
                                         const TwString& editDescription,
                                         const TwString& closeDescription);
    // Returns the presenter installed before.
    static PresetMenuPresenter SetPresetMenuPresenter(PresetMenuPresenter presenter) noexcept;

    // The manager's operations for the preset window, menu and bar, whatever the edited type;
    // null until TwPresetManagerT::GetAccess made it.
    TwPresetAccess* FindAccess() const noexcept { return access.get(); }

    // The "Presets" button of the manager's preset bar and the control that shows the bar; not
    // owned, null until the bar is built.
    TwCaptionButton* presetButton = nullptr;
    TwControl* presetBarControl = nullptr;
    // Position of the current preset in the flat preset order; -1 when the preset window found
    // none. Checked against the current count by every reader.
    int currentPresetIndex = 0;

    static constexpr int DefaultExchangeIntervalDays = 7;
    // Address of the online preset exchange page; empty turns the exchange off. Kept here so
    // that the preset window of any edited type reads it.
    TwString exchangeAddress;
    // Days that must pass between two automatic exchanges when the preset window opens.
    int exchangeIntervalDays = DefaultExchangeIntervalDays;
    // Sends the current settings to the maker as a preset suggestion, with the window it was
    // asked from; set only for a plug-in's own manager. While set, the preset window offers it.
    std::function<void(TwControl* window)> submitPreset;

protected:
    std::unique_ptr<TwPresetAccess> access;

    // Window-system seams: how the manager reaches the window system it runs in, through the
    // hooks the presets GUI installs (TwSetPresetLoadHooks, presets/preset_window.h); without
    // them the manager works without a window system.

    // The window system that OnPresetLoaded is posted to; null posts nothing.
    virtual TwEventProcessor* GetWindowSystem() const;
    // Lays the control out again and repaints it after a preset was loaded (the control's
    // UpdateLayout). Called only with a control that is set.
    virtual void UpdateRefreshControl(TwControl* control);
};

// How the manager calls the three preset operations of the edited type X. The default calls
// members of X of these names; a type whose operations live elsewhere specialises this template.
template <typename X>
struct TwPresetOperations {
    // Fills the row content of a list or menu entry; false: the preset gets no row.
    // Without a member of that name: the default content (TwDefaultPresetContent).
    static bool GetPresetContent(X& object, TwXMLItem& preset, TwContentRef& content,
                                 TwControl* window) {
        if constexpr (requires { object.GetPresetContent(preset, content, window); }) {
            return object.GetPresetContent(preset, content, window);
        } else {
            return TwDefaultPresetContent(preset, content);
        }
    }
    // Writes the object's state into the element; false when nothing was stored (always false
    // without a member of that name).
    static bool StorePreset(X& object, TwXMLItem& preset, int presetCount, TwControl* parent,
                            bool replacing) {
        if constexpr (requires { object.StorePreset(preset, presetCount, parent, replacing); }) {
            return object.StorePreset(preset, presetCount, parent, replacing);
        } else {
            return false;
        }
    }
    // Reads the object's state from the element; true when it was applied.
    static bool LoadPreset(X& object, TwXMLItem& preset, TwControl* control) {
        return object.LoadPreset(preset, control);
    }
};

// The preset manager of one edited type. Owned as a member by the edited object's owner, which
// binds it by setting name, object and refreshControl. GUI thread only.
template <typename X>
class TwPresetManagerT : public TwPresetManagerBase {
public:
    // The manager's modeless preset window (presets/preset_window.h).
    class PresetWindow;

    TwPresetManagerT() = default;
    // Deletes the preset window when the manager owns it; the event-target part then disconnects
    // every handler.
    ~TwPresetManagerT() override { DeleteOwnedPresetWindow(); }

    // Applies one "preset" element of a presets document to the edited object. An element with
    // a "compressed" attribute (whatever its value) is decoded first: its text read as
    // hexadecimal bytes, inflated, or parsed as plain XML when it does not inflate. A text that
    // is not hexadecimal throws "Invalid character to be converted to a number."; bytes that give
    // no XML element throw the parser's TwException; the edited object is then unchanged. When
    // LoadPreset of X returns false, returns false with no notification and no refresh;
    // otherwise posts OnPresetLoaded, refreshes refreshControl and returns true.
    bool LoadPresetData(TwXMLItem& preset, TwControl* control);

    // Loads the preset delta places away from currentPresetIndex in the flat preset order of the
    // presets file, wrapping at both ends, and makes it current. False (nothing changed) when the
    // file is missing, damaged or holds no preset. Decoding failures of LoadPresetData pass on
    // and leave currentPresetIndex as it was.
    bool LoadRelativePreset(TwControl* sender, int delta);

    // Creates a new preset window owned by the anchor, deletes the window held before when the
    // manager owns it, keeps the new one and shows it modelessly; returns what showing returns.
    bool OpenPresetWindow(TwControl* anchor);

    // The type-independent operations of this manager, made on first use and kept.
    TwPresetAccess& GetAccess();

    // The edited object, not owned; set before any operation runs.
    X* object = nullptr;
    // Laid out and repainted after a preset was loaded; may be null. Not owned.
    TwControl* refreshControl = nullptr;
    // Posted after every successful load with the edited object as its sender.
    TwEvent<TwOnNotifyParams> OnPresetLoaded;
    // The preset window, or null; deleted by the manager when ownsPresetWindow is set.
    PresetWindow* presetWindow = nullptr;
    bool ownsPresetWindow = true;

private:
    void DeleteOwnedPresetWindow() noexcept;
};

// The position that a relative step from current by delta reaches among count presets (count
// above 0): below 0 it is moved up by 100 * count, and to 0 when still negative, then taken
// modulo count. Computed in 64 bits, so no index or step overflows.
int TwStepPresetIndex(int current, int delta, int count) noexcept;

// Whether an envelope preset fits an envelope with these ranges: each of "minx", "maxx", "miny",
// "maxy" is read as a number, the envelope's own value written with 6 decimals standing in for a
// missing attribute, and must differ from the envelope's value by less than 1e-50. A value that
// is not a finite number does not fit. The envelope preset picture and its list row use it.
bool TwEnvelopePresetFitsRanges(const TwXMLItem& preset, double minX, double maxX, double minY,
                                double maxY);

// Decodes the compressed form of a preset into the item: the element's text as hexadecimal bytes,
// inflated, or parsed as plain XML when it does not inflate. Throws "Invalid character to be
// converted to a number." for a text that is not hexadecimal and the parser's TwException (or
// "The XML does not contain any elements.") when the bytes hold no element.
void TwDecodeCompressedPreset(const TwXMLItem& preset, TwXMLItem& decoded);

// The preset window class is completed here, before the operations that create and delete it.
#include "presets/preset_window.h"

// ---------------------------------------------------------------------------------------------
// Template operations

template <typename X>
bool TwPresetManagerT<X>::LoadPresetData(TwXMLItem& preset, TwControl* control) {
    bool applied;
    if (preset.FindAttribute("compressed") != nullptr) {
        TwXMLItem decoded;
        TwDecodeCompressedPreset(preset, decoded);
        applied = TwPresetOperations<X>::LoadPreset(*object, decoded, control);
    } else {
        applied = TwPresetOperations<X>::LoadPreset(*object, preset, control);
    }
    if (!applied) {
        return false;
    }
    TwOnNotifyParams params;
    if constexpr (std::is_convertible_v<X*, TwObject*>) {
        params.sender = object;
    }
    OnPresetLoaded.Post(GetWindowSystem(), params);
    if (refreshControl != nullptr) {
        UpdateRefreshControl(refreshControl);
    }
    return true;
}

template <typename X>
bool TwPresetManagerT<X>::LoadRelativePreset(TwControl* sender, int delta) {
    TwXMLItem document(name.Concat("presets"));
    try {
        if (LoadPresetsFile(GetPresetsFilePath(), document) != TwDocumentFileState::Loaded) {
            return false;
        }
    } catch (const TwException&) {
        return false; // no application-data folder
    }
    TwList<TwXMLItem*> presets;
    CollectPresetItems(document, presets);
    if (presets.IsEmpty()) {
        return false;
    }
    const int index = TwStepPresetIndex(currentPresetIndex, delta, presets.Count());
    LoadPresetData(*presets[index], sender);
    currentPresetIndex = index;
    return true;
}

// The access of one edited type: forwards to the manager and to TwPresetOperations<X>.
template <typename X>
class TwPresetAccessT final : public TwPresetAccess {
public:
    explicit TwPresetAccessT(TwPresetManagerT<X>& manager) noexcept : manager(manager) {}
    TwPresetManagerBase& GetManager() noexcept override { return manager; }
    bool GetPresetContent(TwXMLItem& preset, TwContentRef& content, TwControl* window) override {
        return TwPresetOperations<X>::GetPresetContent(*manager.object, preset, content, window);
    }
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* window,
                     bool replacing) override {
        return TwPresetOperations<X>::StorePreset(*manager.object, preset, presetCount, window,
                                                  replacing);
    }
    bool LoadPresetData(TwXMLItem& preset, TwControl* control) override {
        return manager.LoadPresetData(preset, control);
    }
    bool LoadRelativePreset(TwControl* sender, int delta) override {
        return manager.LoadRelativePreset(sender, delta);
    }
    bool OpenPresetWindow(TwControl* anchor) override { return manager.OpenPresetWindow(anchor); }

private:
    TwPresetManagerT<X>& manager;
};

template <typename X>
TwPresetAccess& TwPresetManagerT<X>::GetAccess() {
    if (access == nullptr) {
        access = std::make_unique<TwPresetAccessT<X>>(*this);
    }
    return *access;
}

template <typename X>
void TwPresetManagerT<X>::DeleteOwnedPresetWindow() noexcept {
    if (ownsPresetWindow && presetWindow != nullptr) {
        delete presetWindow;
    }
    presetWindow = nullptr;
}

template <typename X>
bool TwPresetManagerT<X>::OpenPresetWindow(TwControl* anchor) {
    auto* window = new PresetWindow(this, anchor);
    DeleteOwnedPresetWindow();
    presetWindow = window;
    return window->Show(anchor);
}
