// The textured style's caption panel: its layout, its buttons and what they do, the caption text
// and the release of everything kept for a control.
#include "styles/textured/textured_caption.h"
#include "controls/core/top_window.h"

#include "controls/basic/button.h"
#include "controls/basic/state_ref.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "controls/core/text_measuring.h"
#include "controls/layouts/side_layout.h"
#include "foundation/format/format.h"
#include "layout/documentation_export.h"
#include "layout/occupy_border_layout.h"
#include "windows/drawer.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>
#include <memory>

namespace {

// Bits of captionButtonMask.
constexpr std::uint8_t CloseBit = 1;
// Also lets a double click on the caption maximize a top window that cannot collapse.
constexpr std::uint8_t MaximizeBit = 2;
constexpr std::uint8_t MinimizeBit = 4;
constexpr std::uint8_t HelpBit = 8;

// Text layout of the caption text: left, vertically centred, one line.
constexpr std::int32_t CaptionTextFlags = 24;
// Content alignment "left,center".
constexpr std::uint8_t LeftCentre = 1;

// Writes the flags back with one bit changed, so the button's other class flags survive.
void SetClassFlag(TwControl& control, std::uint8_t flag, bool on) noexcept {
    if (on) {
        control.SetClassFlags(control.GetClassFlags() | (flag));
    } else {
        control.SetClassFlags(control.GetClassFlags() & (static_cast<std::uint8_t>(~flag)));
    }
}

TwRect Moved(const TwRect& rect, std::int32_t x, std::int32_t y) noexcept {
    return TwRect{rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

// Edges may touch: a rectangle lies inside itself.
bool Inside(const TwRect& inner, const TwRect& outer) noexcept {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Ctrl, Alt and Shift all held: the help button's combination for its extra functions.
bool HelpCombinationHeld() {
    TwWindows* windows = TwControl::GetWindows();
    if (windows == nullptr) {
        return false;
    }
    constexpr std::uint8_t all = TwSystemEvent::Control | TwSystemEvent::Alt | TwSystemEvent::Shift;
    // Masking first lets other bits of the input state, such as further keys, be set without
    // spoiling the comparison.
    return (windows->GetWindowSystem().GetInputState() & all) == all;
}

// Null both when the control has no record and when the object under the key is of another type.
TwTexturedStyle::ControlCaptionInstance* FindCaptionRecord(const TwControl& control) noexcept {
    return dynamic_cast<TwTexturedStyle::ControlCaptionInstance*>(
        control.GetProperties().GetObject(TwTexturedStyle::CaptionRecordKey));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The records

TwTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(TwControl& control,
                                                                TwTexturedStyle&)
    : owner(control), captionPanel(new TwPanel(&control, "CaptionPanel", false)) {
    captionPanel->GetFlags().SetEnableSaveState(false);
    captionPanel->GetFlags().SetIgnoresParentEnabling(true);
    captionPanel->GetFlags().SetKeepOnRebuild(true);
    captionPanel->GetFlags().SetOverlayControl(true);
    // The handler is bound to this record, so the panel must not outlive it; ReleaseControl
    // deletes the panel first.
    captionPanel->GetLeftDoubleClickEvent().AddHandler(
        this, &ControlCaptionInstance::OnCaptionDoubleClick);
}

TwTexturedStyle::ControlCaptionInstance::~ControlCaptionInstance() = default;

// The tag sits in the properties of the control's own caption button and owns the TwButton that
// shows it, so the two go together. The slot is null until PlaceButton fills it, and deleting null
// does nothing.
TwTexturedStyle::SpecialCaptionButtonTag::~SpecialCaptionButtonTag() {
    delete button;
}

// ---------------------------------------------------------------------------------------------
// Layout of the panel

void TwTexturedStyle::ControlCaptionInstance::Update(TwTexturedStyle& style, TwControl& control) {
    const TwCaptionRecord* record = control.GetCaptionType() != TwCaptionType::NoCaption
                                        ? style.GetCaptionRecord(control)
                                        : nullptr;
    // Hiding the panel is enough. The buttons made so far are kept and used again when a later
    // Update finds a caption.
    if (record == nullptr) {
        captionPanel->SetVisible(false);
        return;
    }
    // Over the caption band, inside the record's content borders.
    const std::int32_t width = control.GetEffectiveSize().x;
    // With a width of 300 and side borders of 4 and 6 the panel is 290 wide; with an image height
    // of 24 and borders of 3 and 2 it is 19 high.
    captionPanel->SetPositionValue({record->contentLeftBorder, record->contentTopBorder});
    captionPanel->SetSize(
        {width - record->contentRightBorder - record->contentLeftBorder,
         record->captionImageHeight - record->contentBottomBorder - record->contentTopBorder});
    // PlaceButton adds a layout for each button it shows, so every Update starts from an empty
    // stack; without this the layouts of the previous Update would remain beside the new ones. The
    // count restarts with them, since it tells whether a gap has a button to follow.
    captionPanel->ClearLayouts();
    placedCount = 0;

    const bool topWindow = control.IsTopWindow();
    const std::uint8_t mask = control.GetCaptionButtonMask();
    const auto icon = [](std::int32_t stdIcon) { return TwContentRef::FromIcon(stdIcon, 0); };
    // The order of the PlaceButton calls is the order of the layouts on the panel and so decides
    // where the buttons stand along the band. The control's own buttons come after these five.
    PlaceButton(closeButton, (mask & CloseBit) != 0 && topWindow, style, "Close",
                icon(TwStdIcon::Close), &ControlCaptionInstance::OnClose,
                &ControlCaptionInstance::OnClose, false, {});
    // A window must be resizable both ways to be maximized, and a collapsed one loses the button
    // until an Update after it is expanded.
    const bool maximizable = (mask & MaximizeBit) != 0 && topWindow &&
                             !control.GetFlags().IsCollapsed() &&
                             control.GetWindowState().GetBackgroundBitmap() == nullptr &&
                             control.GetFlags().IsResizableX() && control.GetFlags().IsResizableY();
    PlaceButton(maximizeButton, maximizable, style, "Maximize", icon(TwStdIcon::Maximize),
                &ControlCaptionInstance::OnMaximize, &ControlCaptionInstance::OnMaximize, false,
                {});
    // Null as long as the window has never qualified, because buttons are made at first need. One
    // that exists but is now hidden is still kept up to date.
    if (maximizeButton != nullptr) {
        // Pressed while the window is maximized.
        SetClassFlag(*maximizeButton, TwButton::SwitchableFlag, true);
        maximizeButton->SetSwitched(control.IsWindowMaximized());
    }
    PlaceButton(minimizeButton, (mask & MinimizeBit) != 0 && topWindow && control.IsFreeWindow(),
                style, "Minimize", icon(TwStdIcon::Minimize), &ControlCaptionInstance::OnMinimize,
                &ControlCaptionInstance::OnMinimize, false, {});
    // Unlike its neighbours this button depends on neither the mask nor being a top window, so an
    // embedded control can have it too.
    PlaceButton(collapseButton, control.GetFlags().IsCollapsable(), style, "Collapse",
                icon(TwStdIcon::Collapse), &ControlCaptionInstance::OnCollapse,
                &ControlCaptionInstance::OnCollapse, false, {});
    // The right-button combination of the help button (a screenshot) is not part of this
    // build: it has no right handler.
    PlaceButton(helpButton, (mask & HelpBit) != 0 && !control.GetFlags().IsUseParentHelp(), style,
                "Help", icon(TwStdIcon::Help), &ControlCaptionInstance::OnHelp,
                &ControlCaptionInstance::OnHelpRightClick, false, {});

    // The control's own caption buttons, from the last to the first.
    for (std::size_t index = control.GetCaptionButtons().size(); index-- > 0;) {
        TwCaptionButton& own = *control.GetCaptionButtons()[index];
        auto* tag =
            dynamic_cast<SpecialCaptionButtonTag*>(own.properties.GetObject(CaptionButtonTagKey));
        // First Update for this caption button: the new tag's empty slot makes PlaceButton create
        // the TwButton and store it there. Later calls find the tag and reuse that button.
        if (tag == nullptr) {
            auto made = std::make_unique<SpecialCaptionButtonTag>();
            tag = made.get();
            own.properties.SetObject(CaptionButtonTagKey, std::move(made));
        }
        // A gap separates two buttons, so the first one placed gets none even when it asks for it.
        const bool spacer = placedCount > 0 && own.HasFlag(TwCaptionButton::GapBefore);
        PlaceButton(tag->button, true, style,
                    TwFormat::Format("Button{0}", static_cast<std::int64_t>(index)),
                    FitToBand(own.content, style, record->font),
                    &ControlCaptionInstance::OnCaptionButton,
                    &ControlCaptionInstance::OnCaptionButton, spacer, {own.width, own.height});
        TwButton& button = *tag->button;
        // The way back from the clicked TwButton to its record, read by OnCaptionButton. The
        // address is stored as a plain integer, so it is good only while the record lives.
        button.GetProperties().SetValue(CaptionButtonKey, reinterpret_cast<std::intptr_t>(&own));
        button.SetHelp(own.GetHelp());
        // PlaceButton was told to show the button, so one without the Visible flag is hidden only
        // now; it still has a layout and counts in placedCount.
        button.SetVisible(own.HasFlag(TwCaptionButton::Visible));
        button.SetEnabled(own.HasFlag(TwCaptionButton::Enabled));
        const bool switchable = own.HasFlag(TwCaptionButton::Switchable);
        SetClassFlag(button, TwButton::SwitchableFlag, switchable);
        if (switchable) {
            SetClassFlag(button, TwButton::UnswitchableFlag,
                         own.HasFlag(TwCaptionButton::CanSwitchOff));
            if (own.HasFlag(TwCaptionButton::HasSwitchedContent)) {
                button.SetSwitchedContent(own.GetSwitchedContent());
            } else {
                button.ClearSwitchedContent();
            }
            // With a toggle the switch state is tied to the byte it points to, the same byte that
            // OnCaptionButton writes after a click. Without one the button keeps the state itself.
            button.SetSwitchedRef(own.toggle != nullptr ? TwStateRef<std::uint8_t>::Cell(own.toggle)
                                                        : TwStateRef<std::uint8_t>::Own());
        }
    }
    captionPanel->SetVisible(true);
}

TwContentRef TwTexturedStyle::ControlCaptionInstance::FitToBand(const TwContentRef& content,
                                                                TwTexturedStyle& style,
                                                                std::int32_t captionFont) {
    // Content that names its font or has its own borders is left as its maker set it, whatever its
    // height. The null test stands first because the others look into the content.
    if (content.IsNull() || !content->Has(TwContentHasText) || content->fontId >= 0 ||
        content->Has(TwContentOwnBorders)) {
        return content;
    }
    const TwDrawScope scope(*captionPanel);
    TwDrawer* drawer = scope.GetDrawer();
    // Without a drawer nothing can be measured, and the content is used as it is.
    if (drawer == nullptr ||
        content->NaturalHeight(content, *drawer) <= captionPanel->GetSize().height) {
        return content;
    }
    // A text taller than the band loses the content's vertical borders first; one that is still
    // taller (a panel's band is lower than a line of the text font) is written as the caption's
    // own text is, in the caption's font.
    TwContentRef fitted = content;
    // MakeUnique detaches the copy before it is changed; the data is otherwise shared with the
    // caption button's own content, which must keep its borders and font for the next Update.
    fitted.MakeUnique().SetBorder(
        static_cast<std::int16_t>(style.GetSize(TwStyleSizeXBorderInTwContent)), 0);
    // In a band 16 high, a text that measures 20 with its borders and 15 without keeps its font;
    // one that still measures 17 gets the caption's font.
    if (fitted->NaturalHeight(fitted, *drawer) > captionPanel->GetSize().height) {
        fitted.MakeUnique().fontId = captionFont;
    }
    return fitted;
}

// Shows, makes or hides one button. The slot is a reference, so a button made here is remembered
// by the caller's member or tag. Name, size and handlers count only when the button is made; a
// later call for the same slot changes just its content and visibility.
void TwTexturedStyle::ControlCaptionInstance::PlaceButton(
    TwButton*& slot, bool visible, TwTexturedStyle& style, const TwString& name,
    const TwContentRef& content, Handler left, Handler right, bool spacer, TwPoint size) {
    // A hidden button stays in its slot for later use, gets no layout and is not counted. A slot
    // that was never filled stays null.
    if (!visible) {
        if (slot != nullptr) {
            slot->SetVisible(false);
        }
        return;
    }
    // Added before the button's own layout, so that the gap falls between the previous button and
    // this one.
    if (spacer) {
        // Owned by the panel through its layout stack.
        new TwLayoutOccupyBorder(captionPanel, 0, 0, style.ScaleX(SpacerWidth), 0);
    }
    if (slot != nullptr) {
        slot->SetContent(content);
        slot->SetVisible(true);
    } else {
        auto* button = new TwButton(captionPanel, name, content);
        slot = button;
        button->SetControlType(TwControlType::CaptionButton);
        // Set before AdaptSize, which then works with the minimum already in place.
        button->SetMinClientSize(size);
        button->AdaptSize();
        button->SetLayoutRatio({0, button->GetLayoutRatio().y});
        button->GetFlags().SetTabStop(false);
        button->GetFlags().SetGathersChildHelp(false);
        // Both handlers are bound to this record, so the button has to be gone before the record
        // is.
        if (left != nullptr) {
            button->clickEvent.AddHandler(this, left);
        }
        if (right != nullptr) {
            button->GetRightClickEvent().AddHandler(this, right);
        }
    }
    // Owned by the panel through its layout stack.
    (new TwLayoutRight(captionPanel))->AddControl(slot);
    ++placedCount;
}

// ---------------------------------------------------------------------------------------------
// What the buttons and the panel do (posted events, GUI thread)

void TwTexturedStyle::ControlCaptionInstance::OnClose(const TwOnClickParams&) {
    // Nothing of this record is used after the close: closing may delete the window.
    owner.OnCloseButton();
}

// Reached from both mouse buttons on the maximize button and from a double click on the panel.
void TwTexturedStyle::ControlCaptionInstance::OnMaximize(const TwOnClickParams&) {
    owner.OnMaximizeButton();
}

void TwTexturedStyle::ControlCaptionInstance::OnMinimize(const TwOnClickParams&) {
    owner.Minimize();
}

void TwTexturedStyle::ControlCaptionInstance::OnCollapse(const TwOnClickParams&) {
    owner.OnCollapseButton();
}

void TwTexturedStyle::ControlCaptionInstance::OnHelp(const TwOnClickParams&) {
    // With Ctrl, Alt and Shift held the click exports the window's documentation page.
    if (HelpCombinationHeld()) {
        TwExportWindowDocumentation(owner);
    } else {
        owner.ShowHelp(1, &owner);
    }
}

// A right click without the three keys does nothing.
void TwTexturedStyle::ControlCaptionInstance::OnHelpRightClick(const TwOnClickParams&) {
    if (HelpCombinationHeld()) {
        TwSaveWindowScreenshotForUser(owner);
    }
}

void TwTexturedStyle::ControlCaptionInstance::OnCaptionButton(const TwOnClickParams& params) {
    // The click event carries the address of the clicked button in word1; the button's property
    // then leads to the record. If either is missing, the click is ignored.
    auto* button = reinterpret_cast<TwButton*>(params.word1);
    if (button == nullptr) {
        return;
    }
    auto* record =
        reinterpret_cast<TwCaptionButton*>(button->GetProperties().GetValue(CaptionButtonKey));
    if (record == nullptr) {
        return;
    }
    if (record->toggle != nullptr) {
        *record->toggle = button->IsSwitched() ? 1 : 0;
    }
    // The toggle and this mark are written before the event fires, so its handlers already see the
    // new state. Nothing here touches the record after them.
    record->stateGiven = 1;
    TwOnItemParams<TwCaptionButton*> item;
    item.item = record;
    record->clickEvent.Fire(item);
}

void TwTexturedStyle::ControlCaptionInstance::OnCaptionDoubleClick(const TwOnClickParams& params) {
    // Collapsing comes first: a window that can both collapse and maximize collapses or expands on
    // a double click.
    if (owner.GetFlags().IsCollapsable()) {
        owner.SetCollapsed(!owner.GetFlags().IsCollapsed());
    } else if (owner.IsTopWindow() && (owner.GetCaptionButtonMask() & MaximizeBit) != 0) {
        OnMaximize(params);
    }
}

// ---------------------------------------------------------------------------------------------
// The style operations

void TwTexturedStyle::PrepareControl(TwControl& control) {
    TwBaseStyle::PrepareControl(control);
    ControlCaptionInstance* instance = FindCaptionRecord(control);
    // A record is made only for a control that has a caption. One that exists is updated even
    // after the caption is gone, and it is then that Update hides the panel.
    if (instance == nullptr && GetCaptionRecord(control) != nullptr) {
        auto made = std::make_unique<ControlCaptionInstance>(control, *this);
        instance = made.get();
        // The properties own the record from here on. The plain pointer taken before the move
        // stays good for the Update below.
        control.GetProperties().SetObject(CaptionRecordKey, std::move(made));
    }
    if (instance != nullptr) {
        instance->Update(*this, control);
    }
}

// Undoes PrepareControl in a fixed order: the tags with their buttons, then the panel, then the
// record. A control without a record has nothing to release.
void TwTexturedStyle::ReleaseControl(TwControl& control) {
    ControlCaptionInstance* instance = FindCaptionRecord(control);
    if (instance == nullptr) {
        return;
    }
    // The tags delete the buttons they hold, before their panel goes.
    for (std::size_t index = control.GetCaptionButtons().size(); index-- > 0;) {
        control.GetCaptionButtons()[index]->properties.Remove(CaptionButtonTagKey);
    }
    // The panel goes while the record still exists, since its events hold handlers bound to the
    // record and the record is what leads to the panel. Removing the property afterwards destroys
    // the record, and instance must not be used again.
    delete &instance->GetPanel();
    control.GetProperties().Remove(CaptionRecordKey);
}

// Finds the text's rectangle in the control's coordinates, measures the text, centres it if the
// record asks for that, and draws either the caption content or the plain caption. It relies on
// the panel as the last Update placed it.
void TwTexturedStyle::DrawCaptionText(TwControl& control, TwDrawer& drawer) {
    const TwCaptionRecord* record = GetCaptionRecord(control);
    const ControlCaptionInstance* instance = FindCaptionRecord(control);
    if (record == nullptr || instance == nullptr) {
        return;
    }
    const TwPanel& panel = instance->GetPanel();
    // The panel's rectangles are relative to the panel, so its position is added to both. The text
    // offset moves them up or down without changing their height.
    const std::int32_t x = panel.GetPositionValue().x;
    const std::int32_t y = panel.GetPositionValue().y + record->captionTextOffset;
    // A: where the text may go beside the buttons; B: the whole free width of the panel.
    TwRect area = Moved(panel.GetClientRect(), x, y);
    TwRect free = Moved(panel.GetClientControlArea(), x, y);

    const std::uint8_t drawState = control.GetDrawState();
    TwColor colour = record->textColor;
    // An alpha of 200 with a factor of 0.5 becomes 100. With 1.5 it would be 300 and is held at
    // 255, as converting a float beyond the range of the byte is undefined.
    colour.alpha = static_cast<std::uint8_t>(
        std::clamp(static_cast<float>(colour.alpha) * GetStateFactor(drawState), 0.0f, 255.0f));

    TwContentRef content;
    TwFont* font = nullptr;
    std::int32_t width = 0;
    if (!control.GetCaptionContentValue().IsNull()) {
        content = control.GetCaptionContent();
        // Font, colour and alignment are set on a detached copy, so the content stored in the
        // control keeps its own.
        TwContentData& data = content.MakeUnique();
        data.fontId = record->font;
        data.colorId = -1;
        // Packed as alpha, red, green, blue from the top byte down: an opaque 12, 34, 56 in
        // hexadecimal gives 0xFF123456.
        data.customColor = (std::uint32_t{colour.alpha} << 24) | (std::uint32_t{colour.red} << 16) |
                           (std::uint32_t{colour.green} << 8) | colour.blue;
        data.alignment = LeftCentre;
        std::int32_t height = 0;
        // Only the width is used later, for centring.
        content->Measure(content, drawer, width, height);
    } else {
        font = GetFont(record->font, &control, drawState);
        // Without a font the width stays 0 and the end of this method draws nothing.
        if (font != nullptr) {
            width = MeasureTextWidth({control.GetCaption(), *font}, TwMeasureSingleLine);
        }
    }

    if (record->centerText != 0) {
        // Both edges belong to the rectangle, hence the + 1. From 10 to 109 with a text 40 wide,
        // 60 pixels are spare, and 30 off each side leaves 40 to 79, exactly the text's width.
        const std::int32_t spare = free.right - free.left - width + 1;
        if (spare > 0) {
            free.left += spare / 2;
            free.right -= spare / 2;
        }
        // The span centred in free is taken only if it lies wholly within area; otherwise the text
        // is centred in area itself.
        if (Inside(free, area)) {
            area = free;
        } else {
            // Centred between the buttons; a text wider than that starts at the area's left
            // edge instead of reaching out of the band to the left.
            const std::int32_t inset = std::max(0, (area.right - area.left + 1 - width) / 2);
            // In an area from 0 to 59 a text 40 wide gets an inset of 10 and runs from 10 to 49.
            // At 80 wide the inset would be -10, which is raised to 0.
            area.left += inset;
            area.right -= inset;
        }
    }

    // The font is looked up only when there is no caption content, so just one of the two branches
    // can apply.
    if (!content.IsNull()) {
        content->Draw(content, drawer, area);
    } else if (font != nullptr) {
        drawer.AlignedTextOut(font, area.left, area.top, area.right, area.bottom,
                              control.GetCaption(), CaptionTextFlags, colour, record->textOp);
    }
}
