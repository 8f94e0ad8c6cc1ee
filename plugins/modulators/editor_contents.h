// The effect's own editor contents beside the shell's: the adapter builds that hand the
// shell's "UserControls" container to the effect (TwPlugin::CreateEditorContents) and tell the
// effect before the controls go (TwPlugin::OnEditorClosed).
#pragma once

#include "effect/adapter/tarvelwork_audio_effect_plugin.h"

class TwControl;

// GUI thread, after the shell built its contents: the effect fills the container, which is
// answered (null without a shell, a container or an effect). Nothing escapes.
TwControl* TwCreateEffectEditorContents(TwAudioEffectPluginToAudioPluginAdapter& plugin);
// GUI thread, before the shell deletes its contents: the effect forgets its controls.
void TwCloseEffectEditorContents(TwAudioEffectPluginToAudioPluginAdapter& plugin);

// The common adapter with the effect's own editor contents.
class TwContentsAudioEffectPlugin : public TwTarvelworkAudioEffectPlugin {
public:
    using TwTarvelworkAudioEffectPlugin::TwTarvelworkAudioEffectPlugin;
    void CreateEditorContents() override;
    void DestroyEditorContents() override;
};

// As TwCreateDeliverablePluginInstance, with the effect's own editor contents.
TwAudioPlugin* TwCreateContentsPluginInstance(const TwDeliverableInfo& deliverable,
                                              TwPluginInterfaceFunction function) noexcept;
