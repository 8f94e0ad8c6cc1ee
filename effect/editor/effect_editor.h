// The effect editor shell: the editor root over a control top window embedded in the host's
// window, the editor's assembly (frame, bypass button, the automatic parameter panel) and its
// installation into a deliverable.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/editor/editor_frame.h"
#include "effect/editor/multiparameter_panel.h"
#include "foundation/event/event.h"
#include "foundation/sync/erw_lock.h"
#include "plugin/editor_root.h"
#include "plugin/parameter_change_route.h"

#include <memory>
#include <vector>

class TwActivePresetsLayout;
class TwCaptionButton;
class TwControl;
class TwLayoutGrid;
class TwPluginParameters;
class TwWindow;
class TwWindows;

// Names of the assembled editor's parts (control names in the tree).
inline constexpr const char* TwEditorWindowName = "PluginEditor";
inline constexpr const char* TwUserControlsName = "UserControls";
inline constexpr const char* TwMainParametersName = "MainPluginParameters";
inline constexpr const char* TwBypassButtonName = "Bypass";
// Interval of the editor window's update timer in milliseconds (the editor's 50 ms timer).
inline constexpr int TwEditorUpdateIntervalMs = 50;

// The editor root of an effect: one TwWindow top window that carries the control tree, embedded
// into the host's window. It is the adapter's editor shell while its contents exist, and
// listens to the plug-in's change route meanwhile: every value change reaches the parameter
// controls, the group panels, the effect's own contents and the Bypass button. GUI thread.
class TwEffectEditorRoot : public TwEventTarget,
                           public TwEditorRoot,
                           public TwAdapterEditorShell,
                           public TwParameterChangeListener {
public:
    // `windows` and `plugin` outlive the root.
    TwEffectEditorRoot(TwWindows& windows, TwAudioEffectPluginToAudioPluginAdapter& plugin);
    ~TwEffectEditorRoot() override;
    TwEffectEditorRoot(const TwEffectEditorRoot&) = delete;
    TwEffectEditorRoot& operator=(const TwEffectEditorRoot&) = delete;

    // ---- TwEditorRoot ----
    void CreateEditorWindow() override;
    void DeleteChildren() override;
    void ClearRegisteredItems() override;
    void Layout() override;
    void ShowChildren() override;
    TwEditorSize GetMinimalSize() override;
    void SetSize(const TwEditorSize& size) override;
    void SetNativeParent(NativeWindow parentWindow) override;
    void ShowWindow() override;
    void HideWindow() override;
    void Invalidate() override;
    bool DispatchEvent(int type, int code, int x, int y, int modifiers) override;
    CursorPosition GetCursorPos() override;
    int QueryModifierState() override;
    void RealizeWindow() override;
    TwEditorSize GetNativeSize() override;
    EventSources GetEventSources() override;
    int ProcessEvents() override;
    TwSynchronizationObject* GetRootLock() override { return &rootLock; }
    // Sets the content scale of the module's default style and rebuilds it; the contents are laid
    // out again and the window wants its size times the change of scale, at least what the
    // contents need. A style that fails to rebuild keeps its previous scale.
    TwEditorSize SetContentScale(double factor) override;

    // ---- TwAdapterEditorShell ----
    void InvalidateRoot() override;
    void Relayout() override;
    // The update tick: a pass of the change route, the panel's notifications and the
    // multiparameter controls.
    void UpdateValues() override;
    bool GetChannelModeCaption(TwString& caption) override;
    void SetChannelModeCaption(const TwString& caption) override;
    void RefreshABCDControl() override;
    // The active-presets pages follow the loaded "Edit" flag and current active preset.
    void RefreshActivePresetDisplay() override;
    // The multiparameter buttons (and the knob panel) show the multiparameters again.
    void RefreshMultiParameterEditor() override;
    // Forgets the parameter controls at once and posts the rebuild of the contents.
    void ParametersChanged() override;

    // ---- TwParameterChangeListener ----
    // The controls of the changed parameters show their values, the group panels their
    // switches, the effect's contents are repainted and told, the Bypass button follows.
    void OnParametersChanged(const TwParameterChanges& changes) override;

    // Builds the contents: the frame's caption with the preset bar and the Bypass caption
    // button, the "UserControls" container with the "MainPluginParameters" panel, then the rest
    // of the frame (caption text, caption buttons, bottom bar).
    void BuildContents();
    // Deletes the contents (the window stays).
    void DestroyContents();

    // The top window; null before CreateEditorWindow.
    TwWindow* GetWindow() const noexcept { return window.get(); }
    TwAudioEffectPluginToAudioPluginAdapter& GetPlugin() const noexcept { return plugin; }
    // The control that shows the flat parameter index; null when none does.
    TwControl* FindParameterControl(int index) const;
    // The automatic parameter editor of the current contents; null while none are built.
    TwPluginParameters* GetParameterPanel() const noexcept { return parameterPanel; }
    TwCaptionButton* GetBypassButton() const noexcept {
        return frame ? frame->GetBypassButton() : nullptr;
    }
    // The frame of the current contents; null while none are built.
    TwEditorFrame* GetFrame() const noexcept { return frame.get(); }
    // The active-presets layout of the current contents; null while none are built.
    TwActivePresetsLayout* GetActivePresetsLayout() const noexcept { return activePresets.get(); }
    // The multiparameter controls of the current contents; null without multiparameters.
    TwMultiParameterPanel* GetMultiParameterPanel() const noexcept {
        return multiParameterPanel.get();
    }
    // The update timer's tick (the window's timer): the editor control's repaint.
    void OnUpdateTimer();

private:
    // A parameter shown in the panel.
    struct ParameterControl {
        int index = 0;
        TwControl* control = nullptr;
    };
    class EditorWindow;

    // The "MainPluginParameters" panel and the grid of its section panels (null without one).
    struct ParameterPanel {
        TwControl& main;
        TwLayoutGrid* sections;
    };
    // Adds the "MainPluginParameters" panel to a new column of the parent.
    ParameterPanel AddParameterPanel(TwControl& parent);
    // Empties the style's kept texture frames: a hidden, closed or resized editor needs none of
    // those drawn so far, and a host may hold many editors of the module's style.
    void ReleaseStyleFrames() noexcept;
    void KeepRequestedSize();
    // After the contents changed with the values: the size a new editor would take, asked of
    // the host when shown.
    void FollowContentsSize();
    void OnRebuild(const TwOnNotifyParams& params);

    TwWindows& windows;
    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwERWLock rootLock;
    std::unique_ptr<TwWindow> window;
    TwControl* userControls = nullptr;            // the container the effect fills
    TwPluginParameters* parameterPanel = nullptr; // the automatic parameter editor
    TwEditorFrameState frameState;
    std::unique_ptr<TwEditorFrame> frame;
    std::unique_ptr<TwActivePresetsLayout> activePresets;
    std::unique_ptr<TwMultiParameterPanel> multiParameterPanel;
    TwEditorSize requestedSize; // the size last given by SetSize, raised to the contents' size
    TwEditorSize givenSize;     // the size SetSize was given (the host's)
    TwEditorSize askedSize;     // the size last asked of the host
    TwEditorSize hostSize;      // the last size the host chose itself
    std::vector<ParameterControl> parameterControls;
    bool contentsBuilt = false;
    bool askingHost = false; // a size request to the host runs
    // Posted by ParametersChanged; runs the plug-in's editor rebuild on the GUI thread.
    TwEvent<TwOnNotifyParams> rebuildEvent;
};

// Registers the editor shell with the effect adapter and the module's window system with the
// editor hosting (the X11 display, opened when the first editor opens). Idempotent. Called by
// every deliverable library when it is loaded.
void TwInstallEffectEditorShell() noexcept;
// The builder TwInstallEffectEditorShell registers, for tests that install it over another
// window system.
TwAdapterEditorBuilder TwGetEffectEditorBuilder() noexcept;
