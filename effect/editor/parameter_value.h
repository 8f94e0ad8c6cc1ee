// The automatic parameter editor's value: one host parameter of the plug-in seen as a TwValue,
// and the control the panel makes for it.
#pragma once

#include "xml/values/value.h"

class TwAudioEffectPluginToAudioPluginAdapter;
class TwControl;

// Position = the parameter's normalised value. A change from the user sets the parameter and
// passes it to the host as automation; the texts are the plug-in's own value names. GUI thread.
//
// A continuous parameter steps by 0.0005 of its range (Step) and by up to 0.005 of it when
// accelerated (Increment, the step doubled per level); a range whose maximum lies below its
// minimum by 0.01 and 0.1. The steps are taken along the value, then mapped through the record's
// curve; Step of a curved record moves the position by thousandths instead.
class TwPluginParameterValue : public TwValue {
public:
    TwPluginParameterValue(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index);

    int GetIndex() const noexcept { return index; }
    // Step count of the parameter (0 for a continuous one).
    int GetStepCount() const noexcept { return stepCount; }

    bool Reset() override;
    TwString FormatText() const override;
    TwContentRef GetContentAt(double position) const override;
    bool ParseText(const TwString& text) override;
    void Validate() override {}
    bool Increment(int count, int level) override;
    bool Step(int count) override;
    double GetPosition() const override;
    bool SetPosition(double position) override;
    int GetItemCount() const override;

private:
    // Moves the value by `fraction` of the range (a fraction along the value, before the curve).
    bool MoveAlongValue(double fraction);

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    int index = 0;
    int stepCount = 0;
    // The record's curve, whether its max lies below its min, and the plain and largest
    // accelerated steps as fractions of the range along the value.
    int curve = 0;
    bool reversed = false;
    double plainStep = 0.0;
    double largestStep = 0.0;
};

// The help of the parameter's control: its record's help, for a number followed by its range
// ("<p><range>Range: -24.00 dB to 24.00 dB, default 0.00 dB</range>"); a parameter without a
// record of the effect's names its range ("Gain: -24.0 dB to 24.0 dB").
TwString TwParameterRangeHelp(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index);

// Whether the automatic panel shows the flat parameter index: a number, choice or switch that is
// not a multiparameter's, not of a record flagged TwParameterHidden and not of a special
// parameter (signal generator, ADSR or custom) whose record names an editor slot (the effect's
// own contents edit it).
bool TwIsPanelParameter(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index);

// Adds the control for the flat parameter index to the panel (whose last layout is a grid). In
// the knob layout a knob, or a switcher for an enumeration beside its label; in the tracker
// layout two grid cells, the label and a tracker (a switcher for an enumeration). A switch is
// a check box captioned with its name (in the tracker layout after an empty label cell). Null for a
// parameter that is shown by no control (a group, button or text, or a multiparameter's).
// Returns the value control.
TwControl* TwAddParameterControl(TwControl& panel, TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                 int index, bool knobs);

// A control of TwAddParameterControl that keeps a state of its own (a switch's check box) shows
// its parameter's value again; others repaint from the value by themselves.
void TwFollowParameterControl(TwControl& control);
