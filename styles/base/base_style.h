// TwBaseStyle: the part of a style that answers the style interface from plain tables (colours,
// metrics, per-type sizes, content rendering, icons, bitmaps, fonts, cursors, resize factors).
#pragma once

#include "controls/core/style.h"
#include "windows/bitmap.h"
#include "windows/cursor.h"
#include "windows/font.h"
#include "xml/resource_library.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TwMemoryStream;

// The tables are filled by the style definition reader through the setters below (it runs in
// Initialize, after a pack is in place); until then colours, sizes and per-type entries are 0 and
// both resize factors 1.0. Icons, bitmaps, fonts and cursors are owned for the style's life and
// reloaded in place, so pointers handed out stay valid. Abstract: the drawing, the metric
// operations GetCaptionHeight and GetBorderSizes and the control-kind operations come from a
// derived style. GUI thread only; no locks.
//
// Indices outside their enumeration (icons, bitmaps, fonts, cursors, colours) throw TwException
// "Index out of range."; an unknown metric id reads 0, a control type of TwControlType::Count or
// more has zero sizes, no text shadow and leaves the inversion to its ancestors.
class TwBaseStyle : public TwStyle {
public:
    // One font of the table and the extra space the style puts between its characters.
    struct FontSlot {
        TwFont font;
        std::int32_t extraSpacing = 0;
    };
    // How a control type shows its content. inversion 0: never inverted, 1: always, any other
    // value: as the nearest ancestor decides (PrepareControl).
    struct ContentRendering {
        std::int8_t inversion = 0;
        std::uint8_t textShadowAlpha = 0;
    };
    // Multipliers of a colour's alpha for the draw-state bits (the disabled one applies when the
    // enabled bit is clear).
    struct StateAlphaFactors {
        float disabled = 0.0f;
        float focused = 0.0f;
        float highlighted = 0.0f;
        float pressed = 0.0f;
    };

    static constexpr int MainColorCount = 4;

    TwBaseStyle();
    // Frees the pack, then the bitmaps, icons, fonts and cursors.
    ~TwBaseStyle() override;

    // ---- the style interface ----

    // Reads a new pack from the stream and puts it in place of the old one, which is deleted.
    // When reading throws, the old pack stays and the exception passes on.
    void LoadResources(TwStream& stream) override;
    // Stores the owner, puts the default pack in place when there is none (LoadDefaultResources)
    // and reads the pack's definition into the tables (TwReadBaseStyleDefinition, in
    // styles/definition/). Failures throw; the tables read before them keep their new values.
    void Initialize(TwWindows* owner) override;
    // Puts the style's default pack in place. The base style has none: throws "Style resources
    // have not been loaded.".
    virtual void LoadDefaultResources();
    // Writes the pack in the resource-pack format. Throws as GetResources without a pack.
    void SaveResources(TwStream& stream) override;
    // Copies "maincolor0" .. "maincolor3" (where the item has them) and "ResizeX", "ResizeY"
    // (default 1.0) onto the definition root; the next Initialize applies them. Throws as
    // GetResources without a pack.
    void LoadSettings(TwXMLItem& item) override;
    // Copies the definition's main colours (each required) and the resize factors in use into
    // the item. Throws as GetResources without a pack.
    void StoreSettings(TwXMLItem& item) override;
    // Runs the modal TwBaseStyleConfiguration for the current owner; true when it rebuilt the
    // style (styles/configuration/).
    bool ShowConfiguration(TwControl* owner) override;
    // Control and state are not used by these four.
    TwBitmap* GetIcon(TwStdIcon::Value icon, TwControl* control, std::uint8_t drawState) override;
    // The pack's image of that id, scaled as the icons are; loaded on first use.
    TwBitmap* GetNamedImage(const TwString& name, TwControl* control) override;
    TwBitmap* GetStdBitmap(TwStdBitmap::Value bitmap, TwControl* control,
                           std::uint8_t drawState) override;
    TwFont* GetFont(std::int32_t font, TwControl* control, std::uint8_t drawState) override;
    TwCursor* GetCursor(TwStdCursor::Value cursor, TwControl* control,
                        std::uint8_t drawState) override;
    // The table colour; with a control, its alpha scaled by the state factors (clamped, then
    // truncated) and colours text .. dark inverted in value when the control's styleFlag and
    // invertColors differ.
    TwColor& GetColor(TwColor& colour, TwStdColor::Value id, TwControl* control,
                      std::uint8_t drawState) override;
    std::int32_t GetSize(TwStyleSize id) override;
    std::uint8_t GetTextShadowAlpha(TwControl* control) override;
    void AdjustForCaption(TwControl& control, TwRect& rect) override;
    std::int32_t InnerToOuter(TwControl& control, bool vertical, std::int32_t size) override;
    std::int32_t OuterToInner(TwControl& control, bool vertical, std::int32_t size) override;
    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override;
    bool IsPointInside(TwControl& control, std::int32_t x, std::int32_t y) override;
    bool IsInCaption(TwControl& control, std::int32_t x, std::int32_t y) override;
    void GetMinimalInnerSize(TwControl& control, std::int32_t& width,
                             std::int32_t& height) override;
    void GetDefaultSize(TwControl& control, std::int32_t& width, std::int32_t& height) override;
    void GetCollapsedSize(TwControl& control, std::int32_t& width, std::int32_t& height) override;
    std::int32_t ScaleX(std::int32_t value) override;
    std::int32_t ScaleY(std::int32_t value) override;
    void GetOuterSize(TwControl& control, std::int32_t innerWidth, std::int32_t innerHeight,
                      std::int32_t& width, std::int32_t& height, bool innerBorder) override;
    void PrepareControl(TwControl& control) override;
    std::int32_t PreviewEvent(TwControl& control, const TwSystemEvent& event) override;
    void ReleaseControl(TwControl& control) override;

    // ---- the pack ----

    // Throws TwException "Style resources have not been loaded." without a pack.
    TwResourceLibrary& GetResources();
    bool HasResources() const noexcept { return resources != nullptr; }
    // Fills the bitmap from the pack's TGA image of that id (names compared without regard to
    // case); a missing id gives a fully transparent 1 x 1 bitmap. With scale, the image is
    // resampled to its size times the resize factors unless both factors lie in [1.0, 1.5).
    void LoadStyleBitmap(TwBitmap& bitmap, const TwString& id, bool scale);
    // The memory stream of the pack's resource, rewound to 0. Throws "Cannot find requested
    // resource ({0})." for a missing id and "Attempt to attach compressed resource using
    // memory-stream." for an entry stored compressed.
    TwMemoryStream& GetResourceMemoryStream(const TwString& id);

    // ---- the tables, written by the definition reader ----

    FontSlot& GetFontSlot(TwStdFont::Value font);
    void SetColor(TwStdColor::Value id, TwColor colour);
    void SetSize(TwStyleSize id, std::int32_t value);
    const StateAlphaFactors& GetStateAlphaFactors() const noexcept { return stateAlpha; }
    // 1.0 times the state alpha factors for the bits of the draw state (the disabled one when
    // the enabled bit is clear).
    float GetStateFactor(std::uint8_t drawState) const noexcept;
    void SetStateAlphaFactors(const StateAlphaFactors& factors) noexcept { stateAlpha = factors; }
    TwColor GetMainColor(int index) const;
    void SetMainColor(int index, TwColor colour);
    // The cell of main colour index, for an editor bound to it; throws as GetMainColor.
    TwColor* GetMainColorCell(int index);
    TwColor GetIconColor() const noexcept { return iconColor; }
    void SetIconColor(TwColor colour) noexcept { iconColor = colour; }
    // The factors in use: the definition's (the user's choice) times the content scale.
    double GetResizeFactorX() const noexcept { return resizeX; }
    double GetResizeFactorY() const noexcept { return resizeY; }
    void SetResizeFactors(double horizontal, double vertical) noexcept;
    // The display's scale as the host reports it (1.0 until one is set): the next Initialize
    // multiplies the definition's resize factors by it; settings store and the configuration
    // shows the user's factors without it. A factor below 1 or not finite counts as 1.
    double GetContentScale() const noexcept { return contentScale; }
    void SetContentScale(double factor) noexcept;
    // Per control type (TwControlType::Count entries); other types read zero and are not stored.
    TwSize GetTypeDefaultSize(std::int32_t type) const noexcept;
    void SetTypeDefaultSize(std::int32_t type, TwSize size);
    TwSize GetTypeMinimalSize(std::int32_t type) const noexcept;
    void SetTypeMinimalSize(std::int32_t type, TwSize size);
    ContentRendering GetContentRendering(std::int32_t type) const noexcept;
    void SetContentRendering(std::int32_t type, ContentRendering rendering);

protected:
    // The border of the control in x and y: the thin-border sizes for a control with that flag,
    // else GetBorderSizes of its type (inner or outer).
    void GetControlBorder(TwControl& control, bool inner, std::int32_t& borderX,
                          std::int32_t& borderY);

private:
    std::array<TwCursor, TwStdCursor::Count> cursors;
    std::array<FontSlot, TwStdFont::Count> fonts;
    std::array<TwBitmap, TwStdIcon::Count> icons;
    std::array<TwBitmap, TwStdBitmap::Count> stdBitmaps;
    std::array<TwColor, TwStdColor::Count> colors{};
    std::array<std::int32_t, TwStyleSizeCount> sizes{};
    StateAlphaFactors stateAlpha;
    std::unique_ptr<TwResourceLibrary> resources;
    // Images asked for by name, with the pack and the resize factors they were loaded for.
    struct NamedImage {
        TwBitmap bitmap;
        const TwResourceLibrary* pack = nullptr;
        double resizeX = 0.0;
        double resizeY = 0.0;
        bool found = false;
    };
    std::map<std::u16string, NamedImage> namedImages;
    std::array<TwColor, MainColorCount> mainColors{};
    TwColor iconColor;
    double resizeX = 1.0;
    double resizeY = 1.0;
    double contentScale = 1.0;
    std::array<TwSize, TwControlType::Count> defaultSizes{};
    std::array<TwSize, TwControlType::Count> minimalSizes{};
    std::array<ContentRendering, TwControlType::Count> contentRendering{};
};
