// The style demo's sample form, built in code: the radio group and the bound values are objects
// of their own that a control description cannot name.
#include "styles/demo/style_demo_form.h"

#include "controls/basic/button.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/knob.h"
#include "controls/value/rotator.h"
#include "controls/value/tracker.h"
#include "layout/dialog_parts.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"
#include "xml/values/value_number.h"

namespace {

using IntValue = TwValueNumber<int, int, 1, 0>;

// Each call makes a separate value object, so no two controls share one. The current number comes
// first, then the range: 20, -50, 50 starts the pan dial at 20.
TwValue* NewValue(int number, int minimum, int maximum) {
    return new IntValue(TwValueStorage<int>(number), minimum, maximum);
}

// The default layout serves labels and check boxes; the two push buttons pass a centred one
// instead.
TwContentRef Text(const char* text, int layout = TwTextAlignMiddleLine) {
    return TwContentRef::FromText(TwString(text), layout);
}

TwPanel* AddPanel(TwControl& window, TwLayout& layout, const char* name, const char* caption) {
    auto* panel = new TwPanel(&window, TwString(name));
    panel->SetCaption(TwString(caption), TwCaptionType::Small);
    // Only the vertical ratio is replaced; the horizontal one keeps the value the panel was made
    // with.
    panel->SetLayoutRatio({panel->GetLayoutRatio().x, 0}); // as high as its row needs
    layout.AddControl(panel);
    return panel;
}

} // namespace

// Builds from the outside in: the edge strips, then the column of panels, then each panel's own
// layout and controls. Panels stand in the column in the order they are added.
TwStyleDemoForm::TwStyleDemoForm()
    : window(std::make_unique<TwWindow>(nullptr, TwString("StyleDemo"),
                                        TwString("Quillbox style demo"))) {
    TwWindow& form = *window;
    // Nothing of the demo is stored in or read from the user's data folder.
    form.GetFlags().SetAutoSaveState(false);
    form.GetFlags().SetEnableSaveState(false);
    form.GetFlags().SetMoveToScreenCenter(false);

    // The bottom strip and the right strip first, so that they take their sides before the
    // panels fill the rest.
    auto* bottom = new TwLayoutBottom(&form);
    // The range is 0 to 100, so the position can be given directly as a percentage.
    progressBar = new TwProgressBar(&form, TwString("progress"), 0.0, 100.0);
    progressBar->SetPosition(ProgressPercent);
    bottom->AddControl(progressBar);

    auto* right = new TwLayoutRight(&form);
    scrollBar = new TwScrollBar(&form, TwString("scroll"), TwScrollBar::Vertical, 0, 100,
                                ScrollPosition, ScrollPage);
    right->AddControl(scrollBar);

    auto* column = new TwLayoutVertical(&form);
    buttonPanel = AddPanel(form, *column, "buttons", "Buttons");
    auto* buttonRow = new TwLayoutHorizontal(buttonPanel);
    applyButton =
        new TwButton(buttonPanel, TwString("apply"), Text("Apply", TwTextAlignCentredLine));
    bypassButton =
        new TwButton(buttonPanel, TwString("bypass"), Text("Bypass", TwTextAlignCentredLine));
    // The flag is added to the existing class flags with OR, so that the button keeps the others.
    // It is set before the button is switched on.
    bypassButton->SetClassFlags(bypassButton->GetClassFlags() | (TwButton::SwitchableFlag));
    bypassButton->SetSwitched(true);
    enabledBox = new TwCheckBox(buttonPanel, TwString("enabled"), Text("Enabled"),
                                TwStateRef<std::int32_t>::Value(TwCheckBox::On));
    muteBox = new TwCheckBox(buttonPanel, TwString("mute"), Text("Mute"));
    // The pointers have different types, and a braced list in a range-based for needs a single
    // element type, hence the casts to the common base. The list order is the order in the row.
    for (TwControl* control :
         {static_cast<TwControl*>(applyButton), static_cast<TwControl*>(bypassButton),
          static_cast<TwControl*>(enabledBox), static_cast<TwControl*>(muteBox)}) {
        buttonRow->AddControl(control);
    }

    modePanel = AddPanel(form, *column, "mode", "Mode");
    auto* modeRow = new TwLayoutHorizontal(modePanel);
    const char* const modes[] = {"Low", "Mid", "High"};
    // RadioCount sets the number of passes while the array's size comes from its initialiser. A
    // larger RadioCount needs as many more names, or the loop reads past the end.
    for (int index = 0; index < RadioCount; ++index) {
        radioBoxes[index] = new TwCheckBox(modePanel, TwString(modes[index]), Text(modes[index]));
        radioGroup.Add(radioBoxes[index]);
        modeRow->AddControl(radioBoxes[index]);
    }
    // Selected once all the boxes have joined the group; index 1 is "Mid".
    radioGroup.Select(radioBoxes[1]);

    valuePanel = AddPanel(form, *column, "values", "Values");
    // Overrides the zero height ratio that AddPanel gave this panel, while the two panels above
    // keep theirs.
    valuePanel->SetLayoutRatio({valuePanel->GetLayoutRatio().x, 100}); // takes the height left
    constexpr int LabelAndControl = 2;
    new TwLayoutGrid(valuePanel, LabelAndControl, 0); // pushes itself
    // The bool picks the kind of control: false gives a tracker, true a knob. The static_cast is
    // unchecked, so the flag and the cast type must be changed together.
    gainTracker = static_cast<TwTracker*>(AddValueControl(
        *valuePanel, false, Text("Gain"), TwString("gain"), NewValue(GainValue, 0, 100), true));
    // Two values make this tracker an interval: the lower end at 20 and the upper at 70, each with
    // the range 0 to 100.
    rangeTracker = new TwTracker(valuePanel, TwString("range"), NewValue(20, 0, 100), true,
                                 NewValue(70, 0, 100), true);
    AddWithLabel(*valuePanel, Text("Range"), rangeTracker);
    panRotator = new TwRotator(valuePanel, TwString("pan"), NewValue(PanValue, -50, 50), true);
    AddWithLabel(*valuePanel, Text("Pan"), panRotator);
    panRotator->SetLayoutRatio(
        {0, panRotator->GetLayoutRatio().y}); // a round dial, not stretched along the row
    driveKnob = static_cast<TwKnob*>(AddValueControl(
        *valuePanel, true, Text("Drive"), TwString("drive"), NewValue(DriveValue, 0, 100), true));
    mixKnob = static_cast<TwKnob*>(AddValueControl(*valuePanel, true, Text("Mix"), TwString("mix"),
                                                   NewValue(MixValue, 0, 100), true));
}

// Defaulted here and not in the header, because unique_ptr needs the complete TwWindow to delete
// it and the header only declares the class.
TwStyleDemoForm::~TwStyleDemoForm() = default;

// At 200 % the design size of 480 by 460 becomes 960 by 920.
void TwStyleDemoForm::Show() {
    window->ShowWindow();
    window->Resize(window->ScaleX(Width), window->ScaleY(Height));
}
