// TwStyle: how large a control is and how it looks; the vocabulary controls and styles share.
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "windows/color.h"
#include "windows/geometry.h"
#include "xml/values/name_table_gui.h"

#include <cstdint>
#include <memory>

class TwAlphaMask;
class TwBitmap;
class TwControl;
class TwCursor;
class TwDrawer;
class TwFont;
class TwRenderer;
class TwStream;
class TwWindows;
class TwXMLItem;
struct TwSystemEvent;

// The control looks, caption types, standard icons, bitmaps, fonts, cursors and colours and the
// check-box states are the named enumerations of xml/values/name_table_gui.h.

// Bits of the draw-state byte (TwControl::GetDrawState).
enum TwDrawState : std::uint8_t {
    TwDrawStateEnabled = 1,
    TwDrawStateFocused = 2,
    TwDrawStateHighlighted = 4,
    TwDrawStatePressed = 8,
};

// Integer metrics of a style; the names in comments are the definition keys.
enum TwStyleSize : std::int32_t {
    TwStyleSizeDefLayoutSpace = 0,           // deflayoutspace
    TwStyleSizeScrollerLayoutSpace = 1,      // scrollerlayoutspace
    TwStyleSizeXSpaceInTwContent = 2,        // xspaceintwcontent
    TwStyleSizeYSpaceInTwContent = 3,        // yspaceintwcontent
    TwStyleSizeXBorderInTwContent = 4,       // xborderintwcontent
    TwStyleSizeYBorderInTwContent = 5,       // yborderintwcontent
    TwStyleSizeDefaultListBoxItemHeight = 6, // defaultlistboxitemheight
    TwStyleSizeListBoxItemCheckBoxSize = 7,  // listboxitemcheckboxsize
    TwStyleSizeDefaultTreeItemHeight = 8,    // defaulttreeitemheight
    TwStyleSizeTreeItemCheckBoxSize = 9,     // treeitemcheckboxsize
    TwStyleSizeAlphaEnabled = 10,            // alphaenabled
    TwStyleSizeAlphaDisabled = 11,           // alphadisabled
    TwStyleSizeTabSetLeftSize = 12,          // tabsetleftsize
    TwStyleSizeTabSetRightSize = 13,         // tabsetrightsize
    TwStyleSizeTabSetOverlapSize = 14,       // tabsetoverlapsize
    TwStyleSizeMenuBarLeftSize = 15,         // menubarleftsize
    TwStyleSizeMenuBarRightSize = 16,        // menubarrightsize
    TwStyleSizeMenuBarOverlapSize = 17,      // menubaroverlapsize
    TwStyleSizeCheckBoxIconSize = 18,        // checkboxiconsize
    TwStyleSizeMaxStdIconSizeX = 19,         // maxstdiconsizex
    TwStyleSizeMaxStdIconSizeY = 20,         // maxstdiconsizey
    TwStyleSizeMaxStdBitmapSizeX = 21,       // maxstdbitmapsizex
    TwStyleSizeMaxStdBitmapSizeY = 22,       // maxstdbitmapsizey
    TwStyleSizeHSplitterSize = 23,           // hsplittersize
    TwStyleSizeVSplitterSize = 24,           // vsplittersize
    TwStyleSizeWindowBorderSizeX = 25,       // windowbordersizex
    TwStyleSizeWindowBorderSizeY = 26,       // windowbordersizey
};
inline constexpr int TwStyleSizeCount = 27;

// What GetDescription fills in; a fresh record holds 0, 0 and empty strings.
struct TwStyleDescription {
    std::int32_t reserved = 0; // always 0
    std::int32_t version = 0;
    TwString className;
    TwString description;
    TwString credit;
};

// The style interface. Every query a control makes about its looks or sizes comes here; the
// style owns every object it returns (bitmaps, fonts, cursors stay valid across Initialize).
// Controls never keep a style pointer: they find it through their top window at each query
// (TwControl::GetStyle). GUI thread only, like the control trees; the style keeps no lock.
//
// Pure operations have no body here; a concrete style supplies every one of them.
// Out-parameters are written by the callee.
class TwStyle : public TwEventTarget {
public:
    TwStyle();
    TwStyle(const TwStyle&) = delete;
    TwStyle& operator=(const TwStyle&) = delete;
    // Deletes the renderer, then the folder string, then the event-target part.
    ~TwStyle() override;

    virtual TwStyleDescription& GetDescription(TwStyleDescription& description) = 0;
    // Replaces the definition pack by one read from the stream; takes effect at Initialize.
    virtual void LoadResources(TwStream& stream) = 0;
    virtual void SaveResources(TwStream& stream) = 0;
    // The folder override when set, else "TwStyles" below the shared application data folder.
    virtual TwString& GetStyleFolder(TwString& folder);
    // User settings (main colours, resize factors, chosen style); empty here.
    virtual void LoadSettings(TwXMLItem& item);
    virtual void StoreSettings(TwXMLItem& item);
    // Attaches the style to the GUI object and (re)builds it; here only the owner is stored.
    virtual void Initialize(TwWindows* owner);
    // Shows the configuration window modally; true when the look changed. False here.
    virtual bool ShowConfiguration(TwControl* owner);
    virtual TwBitmap* GetIcon(TwStdIcon::Value icon, TwControl* control,
                              std::uint8_t drawState) = 0;
    virtual TwBitmap* GetStdBitmap(TwStdBitmap::Value bitmap, TwControl* control,
                                   std::uint8_t drawState) = 0;
    // A small image of the style's pack by its name (file icons: "fileicon", "fileiconaudio"
    // ...), owned by the style and kept until its pack or scale changes; null when the style
    // has no image of that name. Null here.
    virtual TwBitmap* GetNamedImage(const TwString& name, TwControl* control);
    // Font -1 stands for the control's own font (0 without a control); the drawer resolves it.
    virtual TwFont* GetFont(std::int32_t font, TwControl* control, std::uint8_t drawState) = 0;
    virtual TwCursor* GetCursor(TwStdCursor::Value cursor, TwControl* control,
                                std::uint8_t drawState) = 0;
    // The colour, adjusted for the control and its draw state when a control is given.
    virtual TwColor& GetColor(TwColor& colour, TwStdColor::Value id, TwControl* control,
                              std::uint8_t drawState) = 0;
    virtual std::int32_t GetSize(TwStyleSize id) = 0;
    // Opacity of the shadow under text of the control's type; 255 here.
    virtual std::uint8_t GetTextShadowAlpha(TwControl* control);
    // With a caption type other than none, the rectangle's top becomes the caption height.
    virtual void AdjustForCaption(TwControl& control, TwRect& rect) = 0;
    // The size plus (minus) twice the control's border in that direction.
    virtual std::int32_t InnerToOuter(TwControl& control, bool vertical, std::int32_t size) = 0;
    virtual std::int32_t OuterToInner(TwControl& control, bool vertical, std::int32_t size) = 0;
    // The client rectangle and the area layouts may fill, in control coordinates.
    virtual void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) = 0;
    // Points in control coordinates.
    virtual bool IsPointInside(TwControl& control, std::int32_t x, std::int32_t y) = 0;
    virtual bool IsInCaption(TwControl& control, std::int32_t x, std::int32_t y) = 0;
    virtual void GetMinimalInnerSize(TwControl& control, std::int32_t& width,
                                     std::int32_t& height) = 0;
    // Never below the type's minimal size; 0, 0 for a type of TwControlType::Count or more.
    virtual void GetDefaultSize(TwControl& control, std::int32_t& width, std::int32_t& height) = 0;
    // The width is always 0 (a collapsed width of 0 keeps the normal width).
    virtual void GetCollapsedSize(TwControl& control, std::int32_t& width,
                                  std::int32_t& height) = 0;
    // Design units to pixels by the resize factors, truncated toward zero; unchanged here.
    virtual std::int32_t ScaleX(std::int32_t value);
    virtual std::int32_t ScaleY(std::int32_t value);
    virtual void GetOuterSize(TwControl& control, std::int32_t innerWidth, std::int32_t innerHeight,
                              std::int32_t& width, std::int32_t& height, bool innerBorder) = 0;
    // Runs whenever the control's visible rectangle is recomputed; sets its styleFlag.
    virtual void PrepareControl(TwControl& control) = 0;
    // Non-zero: the style consumed the event, and that is the dispatcher's result.
    virtual std::int32_t PreviewEvent(TwControl& control, const TwSystemEvent& event) = 0;
    // The style's renderer (null before a concrete style made one); the control is not used.
    virtual TwRenderer* GetRenderer(TwControl* control);
    // Frame, background and caption of the control.
    virtual void DrawDecoration(TwControl& control, TwDrawer& drawer) = 0;
    // The control is destroyed or leaves this style: drop everything kept for it.
    virtual void ReleaseControl(TwControl& control) = 0;
    // May fill the mask; a non-empty mask becomes the window's shape. Empty here.
    virtual void BuildWindowShape(TwControl& window, TwAlphaMask& mask);
    // Moves the rectangle the control's content is drawn in (a pressed button shifts it).
    virtual void AdjustContentRect(TwControl& control, TwRect& rect) = 0;

    // Operations for particular control kinds.
    virtual double TrackerPositionToValue(TwControl& control, std::int32_t x) = 0;
    virtual TwRect& GetValueButtonRect(TwRect& rect, TwControl& control) = 0;
    virtual std::int32_t ScrollBarMouse(TwControl& control, const TwSystemEvent& event) = 0;
    virtual TwStdCursor::Value ScrollBarCursor(TwControl& control, std::int32_t x,
                                               std::int32_t y) = 0;
    virtual void DrawCheckMark(TwControl& control, TwDrawer& drawer, TwCheckBoxState::Value state,
                               const TwRect& rect) = 0;
    virtual void DrawListItem(TwControl& control, TwDrawer& drawer, const TwRect& rect,
                              std::int32_t itemFlags, bool current) = 0;
    virtual void DrawTreeExpander(TwControl& control, TwDrawer& drawer, const TwRect& rect,
                                  std::int32_t x, std::int32_t y, bool expanded) = 0;
    virtual void DrawTreeLine(TwControl& control, TwDrawer& drawer, std::int32_t x1,
                              std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
    virtual void DrawTab(TwControl& control, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, bool selected) = 0;
    virtual void DrawMenuBarItem(TwControl& control, TwDrawer& drawer, std::int32_t x1,
                                 std::int32_t y1, std::int32_t x2, std::int32_t y2, bool open,
                                 bool enabled) = 0;
    virtual void DrawSplitter(TwControl& control, TwDrawer& drawer, std::int32_t x1,
                              std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::int32_t orientation, bool pressed) = 0;

    // Table-driven styles answer these two.
    virtual std::int32_t GetCaptionHeight(TwControlType::Value type,
                                          TwCaptionType::Value captionType, bool thinBorder) = 0;
    // Inner (true) or outer (false) border of a control type.
    virtual void GetBorderSizes(TwControlType::Value type, bool inner, std::int32_t& borderX,
                                std::int32_t& borderY) = 0;

    TwWindows* GetOwner() const noexcept { return owner; }
    const TwString& GetFolder() const noexcept { return folder; }
    void SetFolder(const TwString& override) { folder = override; }

protected:
    // A concrete style makes its renderer in Initialize.
    void SetRenderer(std::unique_ptr<TwRenderer> newRenderer);

private:
    std::unique_ptr<TwRenderer> renderer;
    TwWindows* owner = nullptr; // not owned
    TwString folder;
};
