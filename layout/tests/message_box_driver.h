// Drives the message boxes a test opens on the off-screen window system (the modal window driver
// over TwMessageDialogWindow), with the steps only a box has: a click on one of its buttons and
// the window manager's close request.
#pragma once

#include "controls/basic/button.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/tests/modal_window_driver.h"
#include "platform/offscreen/window_system_offscreen.h"

class MessageBoxDriver : public ModalWindowDriver<TwMessageDialogWindow> {
public:
    using ModalWindowDriver::ModalWindowDriver;

    // A left click in the middle of the box's button.
    static Step Click(TwWindowSystemOffscreen& system, int buttonIndex) {
        return [&system, buttonIndex](TwMessageDialogWindow& box) {
            TwButton* button = box.GetButton(buttonIndex);
            TwSystemEvent event;
            event.x = button->GetWindowOrigin().x + button->GetSizeValue().x / 2;
            event.y = button->GetWindowOrigin().y + button->GetSizeValue().y / 2;
            event.type = TwSystemEvent::LeftButtonDown;
            event.modifiers = TwSystemEvent::LeftButton;
            system.SendInput(box.GetNativeWindow()->GetNativeHandle(), event);
            event.type = TwSystemEvent::LeftButtonUp;
            event.modifiers = 0;
            system.SendInput(box.GetNativeWindow()->GetNativeHandle(), event);
        };
    }
    // The window manager's close request (the caption's close of a decorated window).
    static Step CloseRequest(TwWindowSystemOffscreen& system) {
        return [&system](TwMessageDialogWindow& box) {
            system.SendCloseRequest(box.GetNativeWindow()->GetNativeHandle());
        };
    }
};
