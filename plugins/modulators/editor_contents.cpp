#include "plugins/modulators/editor_contents.h"

#include "controls/core/control.h"
#include "foundation/core/report.h"
#include "plugin/plugin.h"

#include <memory>
#include <new>

namespace {

TwControl* FindNamedControl(TwControl& control, const TwString& name) {
    if (control.GetName() == name) {
        return &control;
    }
    for (TwControl* child : control.GetChildren()) {
        if (TwControl* found = FindNamedControl(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TwControl* TwCreateEffectEditorContents(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    return TwGuardEntry(
        "TwCreateEffectEditorContents",
        [&]() -> TwControl* {
            auto* root = dynamic_cast<TwControl*>(plugin.GetEditorReferences().rootControl);
            TwControl* user =
                root != nullptr ? FindNamedControl(*root, TwString("UserControls")) : nullptr;
            if (user == nullptr || plugin.GetEffect() == nullptr) {
                return nullptr;
            }
            plugin.GetEffect()->CreateEditorContents(user);
            root->InvalidateMinimalSize();
            return user;
        },
        static_cast<TwControl*>(nullptr));
}

void TwCloseEffectEditorContents(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    if (plugin.GetEffect() != nullptr && plugin.GetEditorReferences().shell != nullptr) {
        TwGuardEntry("TwCloseEffectEditorContents",
                     [&] { plugin.GetEffect()->OnEditorClosed(nullptr); });
    }
}

void TwContentsAudioEffectPlugin::CreateEditorContents() {
    TwTarvelworkAudioEffectPlugin::CreateEditorContents();
    TwCreateEffectEditorContents(*this);
}

void TwContentsAudioEffectPlugin::DestroyEditorContents() {
    TwCloseEffectEditorContents(*this);
    TwTarvelworkAudioEffectPlugin::DestroyEditorContents();
}

TwAudioPlugin* TwCreateContentsPluginInstance(const TwDeliverableInfo& deliverable,
                                              TwPluginInterfaceFunction function) noexcept {
    return TwInitializeDeliverablePlugin(std::unique_ptr<TwTarvelworkAudioEffectPlugin>(
                                             new (std::nothrow)
                                                 TwContentsAudioEffectPlugin(deliverable)),
                                         deliverable, function);
}
