// The modal window that edits one multiparameter: its name, group, info, modes and switch time,
// and its list of targets with each target's parameter, range, inversion and shape. It edits the
// live multiparameter, so every change acts at once; Cancel puts back the copy taken when the
// window opened. GUI thread.
#pragma once

#include "controls/core/top_window.h"
#include "effect/adapter/multi_parameter.h"
#include "layout/dialogs/button_rows.h"
#include "xml/values/value_enum.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_time.h"

#include <cstdint>
#include <memory>

class TwButton;
class TwCaptionButton;
class TwCheckBox;
class TwControlValue;
class TwEdit;
class TwEnvelopeEditorControl;
class TwListBox;
class TwListBoxItem;
class TwPanel;
class TwSwitcher;
class TwTracker;

// Names of the window's controls that its handlers and tests address.
inline constexpr const char* TwMultiParameterEditorName = "MultiParameterEditor";

class TwAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor : public TwWindow {
public:
    using Adapter = TwAudioEffectPluginToAudioPluginAdapter;

    // The value of a target's "Value" or "MaxValue": a number 0 to 1 shown and typed as the
    // target parameter's own text, typed values clamped into 0 to 1.
    class TargetValue : public TwValueNumber<double, double, 0, 0> {
    public:
        TargetValue(TwAudioPlugin& plugin, double defaultNumber);
        // Binds the number and the parameter whose texts it shows.
        void Bind(double* number, int parameterIndex);
        TwString FormatText() const override;
        TwContentRef GetContentAt(double position) const override;
        bool ParseText(const TwString& text) override;

    private:
        TwAudioPlugin& plugin;
        int parameter = 0;
        double ownNumber = 0.0;
    };

    // The window over the live multiparameter `index` of the adapter; copies it for Cancel and
    // shows its first target.
    MultiParameterEditor(int index, TwMultiParameter& live, Adapter& adapter);
    ~MultiParameterEditor() override;

    // The "Value", "MaxValue" and "Depth" controls and the "SwitchTime" tracker show the
    // multiparameter's numbers again (after the host changed them).
    void Refresh() override;

    // ---- what the handlers do (also the tests' entries) ----

    // The target list, the value controls bound to the selected target, their enabling, the
    // shape editor and the "Parameter" button, from the live multiparameter.
    void RefreshTargets();
    // Selects the target at the index (clamped) and refreshes.
    void SelectTarget(int target);
    // The parameter selector over the selected target's parameter; a choice binds the target.
    void ChooseParameter();
    // The parameter selector from parameter 0; a choice inserts a new target after the
    // selected one and selects it.
    void AddTarget();
    // Removes the selected target; the last one stays (with an information box).
    void DeleteTarget();
    // Binds the selected target to the parameter (index, identifier, flags); -1 does nothing.
    void SetSelectedParameter(int parameterIndex);
    // Inserts a target bound to the parameter after the selected one and selects it.
    void InsertTarget(int parameterIndex);
    // Copies the edits' texts into the multiparameter's name, group and info.
    void TakeTexts();
    // Puts the copy taken at opening back into the live multiparameter.
    void RestoreCopy();
    // The multiparameter as XML on the clipboard, and back (TwException passes through).
    void CopyToClipboard();
    void PasteFromClipboard();

    int GetSelectedTarget() const noexcept { return selectedTarget; }
    TwMultiParameter& GetLive() const noexcept { return live; }
    TwEdit* GetNameEdit() const noexcept { return nameEdit; }
    TwEdit* GetGroupEdit() const noexcept { return groupEdit; }
    TwEdit* GetInfoEdit() const noexcept { return infoEdit; }
    TwSwitcher* GetModeSwitcher() const noexcept { return modeSwitcher; }
    TwSwitcher* GetRangeModeSwitcher() const noexcept { return rangeModeSwitcher; }
    TwControlValue* GetValueControl() const noexcept { return valueControl; }
    TwControlValue* GetMaxValueControl() const noexcept { return maxValueControl; }
    TwControlValue* GetDepthControl() const noexcept { return depthControl; }
    TwTracker* GetSwitchTimeTracker() const noexcept { return switchTimeTracker; }
    TwCheckBox* GetInvertBox() const noexcept { return invertBox; }
    TwCheckBox* GetUseFirstRangeBox() const noexcept { return useFirstRangeBox; }
    TwListBox* GetList() const noexcept { return list; }
    TwButton* GetParameterButton() const noexcept { return parameterButton; }
    TwEnvelopeEditorControl* GetShapeEditor() const noexcept { return shapeEditor; }
    TwOkCancelButtons& GetButtons() noexcept { return buttons; }

private:
    void BuildGlobal();
    void BuildTargets();
    // Refreshes the editor's multiparameter buttons (the shell's display).
    void RefreshButtons();
    // The value trackers' boxes hold the widest text of the bound parameter and of the switch
    // time, one width for the stacked boxes so that their bars line up.
    void FitValueBoxes();

    void OnCopy(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPaste(const TwOnItemParams<TwCaptionButton*>& params);
    void OnTextChanged(const TwOnNotifyParams& params);
    void OnModeChanged(const TwOnNotifyParams& params);
    void OnSetDefault(const TwOnClickParams& params);
    void OnListSelect(const TwOnNotifyParams& params);
    void OnListCheck(const TwOnItemParams<TwListBoxItem*>& params);
    void OnListDoubleClick(const TwOnClickParams& params);
    void OnParameterButton(const TwOnClickParams& params);
    void OnAdd(const TwOnClickParams& params);
    void OnDelete(const TwOnClickParams& params);
    void OnRangeChanged(const TwOnNotifyParams& params);
    void OnBoxChanged(const TwOnNotifyParams& params);
    void OnShapeChanged(const TwOnNotifyParams& params);
    void OnShapeEnabled(const TwOnItemParams<TwCaptionButton*>& params);
    void OnCancel(const TwOnClickParams& params);

    int index;
    TwMultiParameter copy;
    TwMultiParameter& live;
    Adapter& adapter;
    TwOkCancelButtons buttons;
    TwEdit* nameEdit = nullptr;
    TwEdit* groupEdit = nullptr;
    TwEdit* infoEdit = nullptr;
    TwSwitcher* modeSwitcher = nullptr;
    TwSwitcher* valueModeSwitcher = nullptr;
    TwTracker* switchTimeTracker = nullptr;
    TwSwitcher* rangeModeSwitcher = nullptr;
    TwControlValue* valueControl = nullptr;
    TwControlValue* maxValueControl = nullptr;
    TwControlValue* depthControl = nullptr;
    TwCheckBox* invertBox = nullptr;
    TwCheckBox* useFirstRangeBox = nullptr;
    TwListBox* list = nullptr;
    TwEnvelopeEditorControl* shapeEditor = nullptr;
    TwCaptionButton* shapeEnabledButton = nullptr;
    TwPanel* targetsPanel = nullptr;
    TwButton* parameterButton = nullptr;
    int selectedTarget = 0;
    // The cells the check boxes and the shape caption button show (the target's flags).
    std::int32_t invertState = 0;
    std::int32_t useFirstRangeState = 0;
    std::uint8_t shapeEnabledState = 0;
    // The values the controls show; the target values are bound to the selected target.
    TwValueTimeMS switchTimeValue;
    TargetValue targetValue;
    TargetValue targetMaxValue;
    TwValuePercents depthValue;
    TwValueEnum<Adapter::RangeMode> rangeModeValue;
};

// Builds the editor for multiparameter `index`, records it as the adapter's open multiparameter
// editor, runs it modally over the owner (the plug-in editor's root control), then clears the
// record and destroys it. Answers the modal result; 0 when the plug-in has no such
// multiparameter.
int OpenMultiParameterEditor(TwAudioEffectPluginToAudioPluginAdapter& adapter, int index,
                             TwControl* owner);
