// The built-in usage help of edits, switchers, trackers, rotators and knobs: what their
// WriteHelpInfo adds for the help window. GUI thread.
#pragma once

class TwXMLItem;

// Each writer stores, translated with an empty context, the name of the control kind (attribute
// "controlname"), its description (attribute "control", replacing an earlier one) and one
// "controlitem" sub-item per usage line, appended in order. Call after TwControl::WriteHelpInfo.

// One usage line: a "controlitem" sub-item whose text is the translated line. The help window
// and the documentation export read that text; any control's WriteHelpInfo may use it.
void AddUsageLine(TwXMLItem& element, const char* line);

// TwEdit and TwMultiLineEdit: five usage lines.
void WriteEditHelp(TwXMLItem& element);
// TwSwitcher: two usage lines.
void WriteSwitcherHelp(TwXMLItem& element);
// TwTracker; an interval tracker has a second value. Value entry adds the lines on editing
// values as text.
void WriteTrackerHelp(TwXMLItem& element, bool interval, bool valueEntry);
// TwRotator and TwKnob: named "Knob"; value entry adds the line on editing the value as text.
void WriteKnobHelp(TwXMLItem& element, bool valueEntry);
