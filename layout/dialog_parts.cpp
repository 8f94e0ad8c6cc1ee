// The standard parts of dialogs: the OK/Cancel button row, labelled controls and value controls.
#include "layout/dialog_parts.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/knob.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value.h"

#include <algorithm>
#include <vector>

void AddOkCancelButtons(TwControl& window, bool noDefault) {
    TwAssertGuiThread(window);
    auto* row = new TwLayoutBottom(&window); // owned by the layout stack it pushed itself onto
    // Laid out first: the row takes the bottom before the layouts made earlier.
    window.MoveLastLayoutFirst();
    const auto addButton = [&](const char* buttonName, std::int32_t icon, std::int32_t modal) {
        auto* button = new TwButton(&window, buttonName, TwContentRef::FromIcon(icon, 0));
        button->SetModalValue(modal);
        if (!noDefault) {
            button->MakeDefault();
        }
        row->AddControl(button);
    };
    addButton("buttonok", TwStdIcon::Ok, TwModalValue::Ok);
    addButton("buttoncancel", TwStdIcon::Cancel, TwModalValue::Cancel);
}

TwControl* AddWithLabel(TwControl& parent, const TwContentRef& content, TwControl* control) {
    TwAssertGuiThread(parent);
    TwLayout* current = nullptr;
    if (parent.GetLayouts().empty()) {
        constexpr int LabelAndControl = 2;
        current = new TwLayoutGrid(&parent, LabelAndControl, 0); // pushes itself
    } else {
        current = parent.GetLayouts().back();
    }
    TwString labelName = control != nullptr ? control->GetName() : TwString();
    labelName += "Label";
    auto* labelControl = new TwStatic(&parent, labelName, content);
    labelControl->SetLayoutRatio({0, 0});
    current->AddControl(labelControl);
    if (control != nullptr) {
        control->SetLayoutRatio({100, control->GetLayoutRatio().y});
        control->SetLabelControl(labelControl);
        current->AddControl(control);
    }
    return labelControl;
}

TwControl* AddValueControl(TwControl& parent, bool knob, const TwContentRef& label,
                           const TwString& controlName, TwValue* value, bool ownsValue) {
    TwAssertGuiThread(parent);
    if (!knob) {
        auto* tracker = new TwTracker(&parent, controlName, value, ownsValue);
        AddWithLabel(parent, label, tracker);
        return tracker;
    }
    const std::vector<TwLayout*>& layouts = parent.GetLayouts();
    auto* grid = layouts.empty() ? nullptr : dynamic_cast<TwLayoutGrid*>(layouts.back());
    if (grid == nullptr) {
        if (ownsValue) {
            delete value; // handed over, and no control will own it
        }
        TwThrow("A knob needs a grid layout.");
    }
    auto* made = new TwKnob(&parent, controlName, value, ownsValue);
    made->SetLabel(label);
    grid->AddControl(made);
    // The knob fills the two cells a label and a tracker would fill.
    constexpr int LabelAndControl = 2;
    TwLayoutGrid::SetSpans(*made, LabelAndControl, TwLayoutGrid::GetRowSpan(*made));
    grid->AddCells(LabelAndControl - 1);
    return made;
}
