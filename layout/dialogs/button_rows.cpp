// The standard "Ok"/"Cancel" and "Close" button rows.
#include "layout/dialogs/button_rows.h"

#include "controls/basic/button.h"
#include "controls/core/control.h"
#include "controls/layouts/side_layout.h"

TwOkCancelButtons::TwOkCancelButtons(TwControl& window, bool withCancel) {
    TwAssertGuiThread(window);
    layout = new TwLayoutBottom(&window); // owned by the layout stack it joins
    okButton = new TwButton(&window, "okbutton", TwButton::OkKind);
    constexpr std::int32_t OkMinimalClientHeight = 20;
    okButton->SetMinClientSize({okButton->GetMinClientSize().x, OkMinimalClientHeight});
    okButton->MakeDefault();
    layout->AddControl(okButton);
    if (withCancel) {
        cancelButton = new TwButton(&window, "cancelbutton", TwButton::CancelKind);
        layout->AddControl(cancelButton);
    }
}

TwCloseButton::TwCloseButton(TwControl& window) {
    TwAssertGuiThread(window);
    layout = new TwLayoutBottom(&window); // owned by the layout stack it joins
    closeButton = new TwButton(&window, "closebutton", TwButton::CloseKind);
    closeButton->MakeDefault();
    layout->AddControl(closeButton);
}
