// TwTexturedStyle: the style every window uses unless it is given another one; it paints the
// controls from the images of a style pack found by name in its style folder or built in.
#pragma once

#include "presets/configuration.h"
#include "styles/base/base_style.h"
#include "styles/definition/style_elements.h"
#include "styles/textured/stretched_frame_cache.h"

#include <array>
#include <cstdint>
#include <memory>

class TwCheckBox;
class TwStream;
class TwXMLItem;

// GUI thread only; no locks.
//
// The pack is chosen by LoadSettings (from the style folder) or, when the style has none at
// Initialize, by LoadDefaultResources (the built-in pack, else "twstyle.twrf" beside the module
// or in the working folder). Initialize checks the whole definition before it changes anything of
// its own, so a definition lacking a required element leaves the records of the previous build.
class TwTexturedStyle : public TwBaseStyle {
public:
    // One entry of the border table: what GetBorderSizes (border) and ComputeClientRects
    // (content offset) answer for a control type.
    struct BorderEntry {
        std::int32_t borderX = 0;
        std::int32_t borderY = 0;
        std::int32_t contentOffsetX = 0;
        std::int32_t contentOffsetY = 0;
    };
    using BorderTable = std::array<BorderEntry, TwControlType::Count>;

    // Every element record of the style, read from one definition.
    struct Elements {
        TwCaptionedElement window;
        TwCaptionedElement panel;
        TwCaptionedElement control;
        TwCaptionedElement menu;
        TwCaptionedElement edit;
        TwButtonElement button;
        TwButtonElement captionButton;
        TwCheckBoxElement checkBox;
        TwCheckBoxElement radioButton;
        TwTrackerElement tracker;
        TwTrackerElement progressBar;
        TwRotaryElement rotator;
        TwRotaryElement knob;
        TwScrollBarElement horizontalScrollBar;
        TwScrollBarElement verticalScrollBar;
        TwTabSetElement tabSet;
        TwTabSetElement menuBar;
        TwControlCheckBoxElement controlCheckBox;
        TwSelectionElement list;
        TwSelectionElement menuSelection;
        TwTreeControlElement tree;
        TwSplitterElement splitter;
    };

    // Extension of a pack file and the folder below the application-data folders.
    static constexpr const char* PackExtension = "twrf";
    static constexpr const char* StyleFolderName = "TwTexturedStyles";
    // Name of the built-in pack resource and of the pack file beside the module.
    static constexpr const char* BuiltInPackName = "twstyle";
    static constexpr const char* BuiltInPackFileName = "twstyle.twrf";

    // No pack, empty records, an empty current name, the default name "Default".
    TwTexturedStyle();
    ~TwTexturedStyle() override;
    TwTexturedStyle(const TwTexturedStyle&) = delete;
    TwTexturedStyle& operator=(const TwTexturedStyle&) = delete;

    // ---- the style interface ----

    // Version 0, class "TwTexturedStyle", "Universal textured style using XML definition".
    TwStyleDescription& GetDescription(TwStyleDescription& description) override;
    // The folder override when set, else "TwTexturedStyles" in the user's application-data
    // folder when that exists, else the same below the shared application-data folder.
    TwString& GetStyleFolder(TwString& folder) override;
    // Picks the pack named by "Style" (a plain file name: a name with a path separator or ".."
    // counts as missing), else "Default", else the first pack of the folder by name; loads it,
    // then lets the base style read its own settings. An empty or missing folder throws "No
    // styles are available. Please reinstall the software." (translated) and keeps the previous
    // pack and name; so does a pack that cannot be read.
    void LoadSettings(TwXMLItem& settings) override;
    // The base style's settings, then "Style" with the current style name.
    void StoreSettings(TwXMLItem& settings) override;
    // Runs the modal TwTexturedStyleConfiguration owned by the owner; true when it rebuilt the
    // style (styles/configuration/).
    bool ShowConfiguration(TwControl* owner) override;
    // Base initialisation (loading the default pack when there is none), the renderer on the
    // first run, then the element records and the border table. A missing required element or
    // child throws "Could not find required subitem ({0})." before any record changed.
    void Initialize(TwWindows* owner) override;

    // The base rectangles (a rotator's are its whole area, a tracker's its value button when
    // the bar reserves one), both moved by the type's content offset.
    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override;
    void GetCollapsedSize(TwControl& control, std::int32_t& width, std::int32_t& height) override;
    std::int32_t GetCaptionHeight(TwControlType::Value type, TwCaptionType::Value captionType,
                                  bool thinBorder) override;
    void GetBorderSizes(TwControlType::Value type, bool inner, std::int32_t& borderX,
                        std::int32_t& borderY) override;
    void DrawDecoration(TwControl& control, TwDrawer& drawer) override;
    void AdjustContentRect(TwControl& control, TwRect& rect) override;
    double TrackerPositionToValue(TwControl& control, std::int32_t x) override;
    TwRect& GetValueButtonRect(TwRect& rect, TwControl& control) override;
    std::int32_t ScrollBarMouse(TwControl& control, const TwSystemEvent& event) override;
    TwStdCursor::Value ScrollBarCursor(TwControl& control, std::int32_t x, std::int32_t y) override;
    void DrawCheckMark(TwControl& control, TwDrawer& drawer, TwCheckBoxState::Value state,
                       const TwRect& rect) override;
    // Where a check box draws its mark (control coordinates; whole is the box's area): the
    // width the style keeps for marks, as high as a box of one caption line, beside the first
    // line of the caption however many lines it has.
    TwRect GetCheckMarkRect(TwCheckBox& box, TwDrawer& drawer, const TwRect& whole);
    void DrawListItem(TwControl& control, TwDrawer& drawer, const TwRect& rect,
                      std::int32_t itemFlags, bool current) override;
    void DrawTreeExpander(TwControl& control, TwDrawer& drawer, const TwRect& rect, std::int32_t x,
                          std::int32_t y, bool expanded) override;
    void DrawTreeLine(TwControl& control, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2) override;
    void DrawTab(TwControl& control, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                 std::int32_t x2, std::int32_t y2, bool selected) override;
    void DrawMenuBarItem(TwControl& control, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, bool open, bool enabled) override;
    void DrawSplitter(TwControl& control, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2, std::int32_t orientation,
                      bool pressed) override;

    // ---- the pack ----

    // Loads the built-in pack: the resource "twstyle" of the owner's module, else the pack linked
    // into this library; failing those, "twstyle.twrf" beside the module file, else in the
    // working folder. None of them: TwException "No style definition has been found.".
    void LoadDefaultResources() override;

    const TwString& GetCurrentStyleName() const noexcept { return currentStyleName; }
    // The name StoreSettings writes as "Style"; the configuration window puts it back on Cancel.
    void SetCurrentStyleName(const TwString& name) { currentStyleName = name; }
    const BorderTable& GetBorderTable() const noexcept { return borderTable; }
    const Elements& GetElements() const noexcept { return *elements; }

    // Width and height of a set's normal image: its own values without textures, the largest
    // minimal sizes with minimal-size-by-corners, else its last texture's bitmap size.
    static TwSize GetMinimalSetSize(const TwStateImageSet& set) noexcept;
    // The bottom colour of an image's gradient from its top colour: the brightest channel M
    // moves by the gradient (down from 128 and above, up below, kept in 8 bits); the other
    // channels keep their ratio to it.
    static TwColor GetGradientEnd(TwColor top, std::int32_t gradient) noexcept;
    // Raises the default and the minimal size of the type to the set's minimal size.
    void RegisterPartSize(const TwStateImageSet& set, std::int32_t type);
    // The captioned element of a control type (window, panel, control, listbox, treecontrol,
    // edit, menu; with switchers too when forCaptionRecord), else null.
    const TwCaptionedElement* GetCaptionedElement(std::int32_t type,
                                                  bool forCaptionRecord) const noexcept;
    // The caption record of the control's type and caption type, null without one.
    const TwCaptionRecord* GetCaptionRecord(const TwControl& control) const noexcept;

    // Drawing one state image set into a rectangle for a draw state: the texture that fits, as
    // a nine-part frame (kept per target size in the frame cache), then the image's colour fill
    // and outline.
    void DrawStateImageSet(const TwStateImageSet& set, TwDrawer& drawer, const TwRect& rect,
                           std::uint8_t drawState);
    TwStretchedFrameCache& GetFrameCache() noexcept { return frameCache; }

    // ---- caption panel and caption buttons (textured_caption.h) ----

    // The per-control caption record and the record kept on a TwCaptionButton.
    class ControlCaptionInstance;
    class SpecialCaptionButtonTag;
    // Property keys: the caption record on the control (owned), the tag on a caption button
    // (owned), the caption button on the button made for it (plain value).
    static constexpr std::int32_t CaptionRecordKey = 0x45444343;
    static constexpr std::int32_t CaptionButtonTagKey = 0x43425343;
    static constexpr std::int32_t CaptionButtonKey = 0x49424343;

    // The base behaviour; then, for a control whose type and caption type have a caption
    // record, its caption record (made the first time) lays out the caption panel and its
    // buttons.
    void PrepareControl(TwControl& control) override;
    // Deletes the buttons of the control's caption buttons, its caption panel and its caption
    // record; a control without a caption record is left alone.
    void ReleaseControl(TwControl& control) override;
    // The caption text (or caption content) in the caption band, beside the caption buttons;
    // nothing before the control has a caption record.
    void DrawCaptionText(TwControl& control, TwDrawer& drawer);

private:
    // Reads every element record from the definition into a fresh record set; rotator and knob
    // start from the current ones and keep them when their blocks are broken.
    std::unique_ptr<Elements> ReadElements(const TwXMLItem& root);
    // Borders and content offsets in pixels: scaled by the resize factors.
    BorderTable BuildBorderTable(const Elements& read);
    void DrawCaptionedElement(const TwCaptionedElement& element, TwControl& control,
                              TwDrawer& drawer, std::int32_t width, std::int32_t height,
                              std::uint8_t drawState);

    // ---- value-dependent drawing (tracker and progress bars, rotators, knobs, scroll bars) ----

    // The bar over the control: the background outside the value span, the selector over it,
    // and a tracker's value button at the right end when the bar reserves one.
    void DrawTrackerBar(const TwTrackerElement& element, TwControl& control, TwDrawer& drawer,
                        std::int32_t width, std::int32_t height, std::uint8_t drawState);
    // The face fitted into the control (aspect kept), the selector on it at the value's angle.
    void DrawRotator(TwControl& control, TwDrawer& drawer, std::int32_t width, std::int32_t height,
                     std::uint8_t drawState);
    // The face at the left edge, the value button over the whole knob, the selector on the face.
    void DrawKnob(TwControl& control, TwDrawer& drawer, std::int32_t width, std::int32_t height,
                  std::uint8_t drawState);
    // The selector set centred at centre + (halfWidth dx, halfHeight dy) times the selector
    // ratio, (dx, dy) the direction of the control's normalised value.
    void DrawRotarySelector(const TwRotaryElement& element, TwControl& control, TwDrawer& drawer,
                            TwPoint centre, std::int32_t halfWidth, std::int32_t halfHeight,
                            std::uint8_t drawState);
    // The track, then the locator over the thumb span the bar computes.
    void DrawScrollBar(TwControl& control, TwDrawer& drawer, const TwRect& whole,
                       std::uint8_t drawState);
    // The width of a tracker's value button when the bar of the given width reserves one: the
    // element enables it, the tracker's flag is set and the bar is at least 1.3 times as wide
    // as the button's minimal width. -1 otherwise.
    std::int32_t GetReservedValueButtonWidth(TwControl& control, std::int32_t width);
    // A scroll bar's arrow zone and minimal thumb length in pixels along its axis.
    void GetScrollBarLengths(const TwControl& control, std::int32_t& arrowLength,
                             std::int32_t& minimalThumb);
    // A set's natural size in pixels: its first texture's bitmap scaled by the resize factors.
    TwSize GetScaledNaturalSize(const TwStateImageSet& set);
    // A check box's frame (the radio-button images in a group) and the mark of its state.
    void DrawCheckBox(TwControl& control, TwDrawer& drawer, const TwRect& whole,
                      std::uint8_t drawState);
    // The scroll-bar element of the control's type (horizontal or vertical).
    const TwScrollBarElement& ScrollBarElementOf(const TwControl& control) const;

    std::unique_ptr<Elements> elements = std::make_unique<Elements>();
    // The textures' nine-part frames per target size; emptied whenever the records are rebuilt
    // (a new pack, main colours or resize factors).
    TwStretchedFrameCache frameCache;
    // Whether the last ReadElements read the knob without an error.
    bool knobRead = false;
    BorderTable borderTable{};
    TwString currentStyleName;
    TwString defaultStyleName;
};

// name + "." + extension.
[[nodiscard]] TwString AppendExtension(const TwString& name, const TwString& extension);

// Whether a style name from settings is a plain file name: not empty, no "/" or "\", not "."
// and no "..". Anything else could make the pack path leave the style folder.
[[nodiscard]] bool TwIsPlainStyleName(const TwString& name);

// The file the plug-ins of the family share their configuration in (GetPluginConfigurationPath)
// is the presets' (presets/configuration.h): one definition for every library that reads it.
