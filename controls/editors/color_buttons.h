// TwColorButton: a push button whose face is a colour swatch; TwColorSelectButton: a colour
// button that lets the user pick its colour in a modal colour editor.
#pragma once

#include "controls/basic/button.h"
#include "controls/basic/state_ref.h"
#include "windows/color.h"

#include <cstdint>

class TwColorEditor;

// The colour lives in the own cell (opaque black unless given) or in a bound external cell.
// Programmatic changes do not notify. GUI thread.
class TwColorButton : public TwButton {
public:
    TwColorButton(TwControl* parent, const TwString& name,
                  const TwStateRef<TwColor>& colour = TwStateRef<TwColor>::Own());

    // ---- TwControl operations ----

    // The button's attributes, then "color" (hexadecimal).
    void LoadFromXml(TwXMLItem& element) override;
    // The style-scaled 32 x 16.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // The outline of the content rectangle less 4 pixels in the shape colour, filled one pixel
    // further in with the colour's red, green and blue at the shape colour's alpha.
    void DrawContents(TwDrawer& drawer) override;
    // The control state (not the button's) and "color" (eight digits).
    bool SaveState(TwXMLItem& element) override;
    // The control state and "color" (default: the current colour).
    void LoadState(TwXMLItem& element) override;

    // ---- colour ----

    // Binds the external cell (nothing when already bound), writes a value into the cell in use
    // or returns to the own cell; the changed flag is set and the button repaints after a
    // change. Does not notify.
    void SetColorRef(const TwStateRef<TwColor>& colour);
    // The colour in the cell in use.
    TwColor GetColor() const noexcept { return *colorCell; }
    using TwControl::GetColor;
    bool HasColorChanged() const noexcept { return colorChanged; }

private:
    TwColor ownColor = TwColor::FromValue(0xFF000000);
    TwColor* colorCell = &ownColor;
    bool colorChanged = false;
};

// A click opens the modal "Select a color" window with a colour editor that the button follows
// live (posting its notify event for each change); OK keeps the edited colour, anything else
// restores the colour the button had before the click; either way the notify event follows.
class TwColorSelectButton : public TwColorButton {
public:
    TwColorSelectButton(TwControl* parent, const TwString& name,
                        const TwStateRef<TwColor>& colour = TwStateRef<TwColor>::Own());

    void Click(std::int32_t x, std::int32_t y) override;

    // The editor window while it is open; null otherwise.
    TwColorEditor* GetOpenEditor() const noexcept { return openEditor; }

    // Notify handler of the open editor.
    void OnEditorChanged(const TwOnNotifyParams& params);

private:
    TwColorEditor* openEditor = nullptr;
};
