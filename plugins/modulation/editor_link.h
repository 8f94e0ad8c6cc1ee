// TwEditorLink: the fixed object a special parameter's editor slot holds, so that the slot never
// changes while the effect's editor comes and goes.
#pragma once

#include "foundation/core/object.h"
#include "plugin/automation_adapter.h"

// A special parameter reads its editor slot on whatever thread changes the object (under the
// processing lock) to ask for an editor update. With this link in the slot from the effect's
// construction on, the slot stays the same for the effect's life: the editor control the link
// forwards to is the GUI thread's alone and changes without any lock.
class TwEditorLink final : public TwObject, public TwParameterControlLink {
public:
    TwEditorLink() = default;
    TwEditorLink(const TwEditorLink&) = delete;
    TwEditorLink& operator=(const TwEditorLink&) = delete;
    ~TwEditorLink() override = default;

    // GUI thread: the editor control the link forwards to (null: none, the editor is closed).
    void SetTarget(TwObject* control) noexcept {
        targetControl = control;
        target = TwFindControlLink(control);
    }
    TwObject* GetTarget() const noexcept { return targetControl; }

    // GUI thread: forwarded to the editor control, nothing while none is open.
    void RefreshParameterControl(int recordIndex) override {
        if (target != nullptr) {
            target->RefreshParameterControl(recordIndex);
        }
    }
    void RelayoutParameterGroup() override {
        if (target != nullptr) {
            target->RelayoutParameterGroup();
        }
    }
    void RefreshParameterEditor() override {
        if (target != nullptr) {
            target->RefreshParameterEditor();
        }
    }
    TwEvent<TwOnNotifyParams>* GetParameterChangeEvent() override {
        return target != nullptr ? target->GetParameterChangeEvent() : nullptr;
    }
    TwObject* GetLinkedControl() override { return targetControl; }

    // The slot to hand to the special parameter: it holds this link.
    TwObject** GetSlot() noexcept { return &self; }

private:
    TwObject* self = this;
    TwObject* targetControl = nullptr;
    TwParameterControlLink* target = nullptr;
};
