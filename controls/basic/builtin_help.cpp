// The built-in usage help texts of edits, switchers, trackers, rotators and knobs.
#include "controls/basic/builtin_help.h"

#include "foundation/core/report.h"
#include "foundation/string/string.h"
#include "xml/xml_item.h"

#include <initializer_list>

namespace {

// The texts are stored character for character, markup and trailing spaces included: the help
// window renders the "control" elements, and translation tables match the exact English text.

constexpr const char* EditName = "Edit";
// The compiler joins adjacent literals with nothing in between, so each piece has to carry the
// space at its own break. The space at the very end belongs to the text that is looked up for
// translation.
constexpr const char* EditDescription =
    "Edit control provides standard way to specify any kind of text string. It can have limited "
    "length or limited set of allowed characters. ";
// WriteEditHelp walks the whole array, so a new entry shows up in the help with no other change.
// The commas separate the usage lines: without one, two neighbouring lines would silently merge
// into a single entry.
constexpr const char* EditLines[] = {
    "<control>Shift+arrows/home/end</control> modifies selection.",
    "<control>Ctrl+C</control> copies selected text to clipboard.",
    "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it "
    "into current cursor position.",
    "<control>Ctrl+A</control> selects the whole text.",
    "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided "
    "because tab key alone moves keyboard focus to the next control.",
};

constexpr const char* SwitcherName = "Switcher";
constexpr const char* SwitcherDescription =
    "Switcher is an alternative to tracker or knob controls, but it has only a limited set of "
    "values.";
constexpr const char* SwitcherLines[] = {
    "<control>Left mouse button</control> shows a menu with list of all possible values. This "
    "function might be unavailable in certain cases when the number of possible values is too "
    "high.",
    "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in "
    "the control and <control>mouse-wheel</control> increase or decrease the value.",
};

constexpr const char* TrackerName = "Tracker";
constexpr const char* IntervalTrackerName = "Interval tracker";
// Used for both forms of the tracker, which differ in name and usage lines only. An edit here
// changes both helps and the text they look up for translation.
constexpr const char* TrackerDescription =
    "Tracker (also known an slider) is an alternative to common knob control. However the "
    "tracker is typically quite small, easy to use and capable of quite high precision and in "
    "most cases provides immediate text or similar representation of value you are editing.";

// The lines of a single-value tracker, shared with rotators and knobs.
constexpr const char* ClickDragLine =
    "<control>Click/drag using left mouse button</control> to change the value.";
// Belongs to controls with a single value. WriteTrackerHelp leaves it out for an interval tracker,
// where the right button drags the top limit instead.
constexpr const char* RightButtonDefaultLine =
    "<control>Right mouse button</control> selects default value.";
constexpr const char* FineLine =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the value more accurately.";
constexpr const char* HomeEndLine =
    "<control>Home key</control> configures minimal possible value, conversely <control>end "
    "key</control> setups a maximal one.";
// Names neither a value nor a limit, which lets the single-value tracker, the interval tracker and
// the knob share it.
constexpr const char* RestoreLine =
    "<control>Esc or Backspace keys</control> restore the original value when hit during "
    "dragging.";
// Added only when the caller passes valueEntry as true; the interval tracker has one such line for
// each limit instead.
constexpr const char* ValueEntryLine =
    "<control>Shift + left mouse button</control> lets you edit the value as text.";

// The lines of an interval tracker.
constexpr const char* BottomClickDragLine =
    "<control>Click/drag using left mouse button</control> to change the bottom limit.";
constexpr const char* BottomValueEntryLine =
    "<control>Shift + left mouse button</control> lets you edit the bottom value as text.";
constexpr const char* TopClickDragLine =
    "<control>Click/drag using right mouse button</control> to change the top limit.";
constexpr const char* TopValueEntryLine =
    "<control>Shift + right mouse button</control> lets you edit the top value as text.";
constexpr const char* BottomFineLine =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the bottom limit more accurately.";
// The last sentence points back to tasks described earlier, so this line has to stay behind
// BottomFineLine, which speaks of the bottom limit alone.
constexpr const char* IntervalHomeEndLine =
    "<control>Home key</control> configures minimal possible value, conversely <control>End "
    "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to "
    "apply remarked tasks to the top limit.";

constexpr const char* KnobName = "Knob";
constexpr const char* KnobDescription =
    "Knob is an alternative to trackers, which simulates physical knobs.";

// The lookup runs on each call, not at program start, so the constants above can remain plain
// English pointers. The English text itself is the key.
TwString Translated(const char* text) {
    return TranslateText(TwString(text), TwString());
}

// The attribute names are easily mixed up: "controlname" takes the short kind name, while
// "control" takes the long description.
void WriteKindAndDescription(TwXMLItem& element, const char* kindName, const char* description) {
    element.SetAttribute("controlname", Translated(kindName));
    element.SetAttribute("control", Translated(description));
}

// The list holds pointers only and lives until the call ends. That is enough, because the texts
// are string literals and each one is translated before the next is read.
void AddUsageLines(TwXMLItem& element, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
        AddUsageLine(element, line);
    }
}

} // namespace

// Every call appends a further sub-item. Running a writer twice on one element would therefore
// double its usage lines, although the two attributes would merely be replaced.
void AddUsageLine(TwXMLItem& element, const char* line) {
    element.AddSubItem("controlitem")->text = Translated(line);
}

void WriteEditHelp(TwXMLItem& element) {
    WriteKindAndDescription(element, EditName, EditDescription);
    for (const char* line : EditLines) {
        AddUsageLine(element, line);
    }
}

void WriteSwitcherHelp(TwXMLItem& element) {
    WriteKindAndDescription(element, SwitcherName, SwitcherDescription);
    for (const char* line : SwitcherLines) {
        AddUsageLine(element, line);
    }
}

// Produces five lines for a single value, or six with value entry. An interval tracker gets five,
// or seven with value entry, since each of its two limits then has a line of its own.
void WriteTrackerHelp(TwXMLItem& element, bool interval, bool valueEntry) {
    if (!interval) {
        WriteKindAndDescription(element, TrackerName, TrackerDescription);
        AddUsageLines(element,
                      {ClickDragLine, RightButtonDefaultLine, FineLine, HomeEndLine, RestoreLine});
        if (valueEntry) {
            AddUsageLine(element, ValueEntryLine);
        }
        return;
    }
    WriteKindAndDescription(element, IntervalTrackerName, TrackerDescription);
    AddUsageLine(element, BottomClickDragLine);
    // The text-editing line goes directly behind the drag line of the same limit, so the bottom
    // pair is complete before the top limit is described.
    if (valueEntry) {
        AddUsageLine(element, BottomValueEntryLine);
    }
    AddUsageLine(element, TopClickDragLine);
    if (valueEntry) {
        AddUsageLine(element, TopValueEntryLine);
    }
    AddUsageLines(element, {BottomFineLine, RestoreLine, IntervalHomeEndLine});
}

// Gives the same lines in the same order as a single-value tracker, so a change to one of the
// shared constants alters both helps. Only the name and description differ.
void WriteKnobHelp(TwXMLItem& element, bool valueEntry) {
    WriteKindAndDescription(element, KnobName, KnobDescription);
    AddUsageLines(element,
                  {ClickDragLine, RightButtonDefaultLine, FineLine, HomeEndLine, RestoreLine});
    if (valueEntry) {
        AddUsageLine(element, ValueEntryLine);
    }
}
