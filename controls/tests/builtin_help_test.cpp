// The built-in usage help of edits, switchers, trackers, rotators and knobs: the kind's name,
// its description and the usage lines each kind and state writes, translated.
#include "controls/basic/builtin_help.h"

#include "controls/value/knob.h"
#include "controls/value/rotator.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "testing/string_text.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Number = TwValueNumber<double, double, 0, 0>;

// Each call allocates a separate value, so the two ends of an interval tracker do not share one.
// The 5 lies inside the range 0 to 10.
Number* MakeValue() {
    return new Number(TwValueStorage<double>(5.0), 0.0, 10.0);
}

// The key or button a usage line names first: the text of its first "control" element. It shows
// which lines were written and in which order without repeating every text.
std::string FirstControlName(const std::string& line) {
    // The name lies between the first opening and the first closing tag. For a line starting with
    // the Home key element, start is 0, the opening tag is 9 characters long and end is 17, which
    // leaves the 8 characters of "Home key".
    const std::string open = "<control>";
    const std::size_t start = line.find(open);
    const std::size_t end = line.find("</control>");
    if (start == std::string::npos || end == std::string::npos) {
        // Returning the whole line with a marker makes the later comparison fail and print the
        // offending text, where substr with npos would throw or cut wrongly.
        return "(no control element) " + line;
    }
    return line.substr(start + open.size(), end - start - open.size());
}

// Keeps the order of the sub-items, which the tests compare. A wrongly named sub-item is reported
// but still collected, so one failure does not hide the others.
std::vector<std::string> UsageLines(const TwXMLItem& element) {
    std::vector<std::string> lines;
    for (int i = 0; i < element.GetSubItemCount(); ++i) {
        const TwXMLItem* item = element.GetSubItem(i);
        EXPECT_EQ(Utf8(item->GetName()), "controlitem");
        lines.push_back(Utf8(item->GetText()));
    }
    return lines;
}

// Writes the help of one control kind in one state into the element.
using HelpWriter = std::function<void(TwXMLItem&)>;

// Writes the help through a control's WriteHelpInfo; the control is made under a bare root.
template <typename Make>
HelpWriter ThroughControl(Make make) {
    // The factory is captured by value because the writer outlives this call: it is stored in a
    // HelpCase and run later. Root and control are made anew on each run, and root stays alive
    // until the help is written.
    return [make](TwXMLItem& element) {
        TwControl root(nullptr, "Root");
        TwControl* control = make(root);
        // Checked here so that each case going through a control also proves that the control
        // announces its help.
        EXPECT_TRUE(control->HasBuiltInHelp());
        control->WriteHelpInfo(element);
    };
}

// The label only names the case in failure messages. The description is compared by its beginning,
// the first controls as a complete ordered list.
struct HelpCase {
    const char* label;
    HelpWriter write;
    const char* kindName;
    const char* descriptionStart;
    std::vector<std::string> firstControls;
};

// Expected for both trackers and knobs with a single value when value entry is off.
const std::vector<std::string> SingleValueLines = {"Click/drag using left mouse button",
                                                   "Right mouse button", "Mouse wheel", "Home key",
                                                   "Esc or Backspace keys"};

// Takes its list by value, so the shared constant stays unchanged. The entry line comes last in
// the single-value form; interval trackers have one after each mouse button line, so their cases
// spell out the full list.
std::vector<std::string> WithEntryLine(std::vector<std::string> lines) {
    lines.push_back("Shift + left mouse button");
    return lines;
}

// Pairs each kind with value entry left at its default and, for trackers and the knob, turned off;
// the default is expected to include the entry line. Edit and switcher use their writer functions
// directly, the others go through a control. The rotator is expected to describe itself as a knob.
std::vector<HelpCase> HelpCases() {
    return {
        {"edit",
         WriteEditHelp,
         "Edit",
         "Edit control provides",
         {"Shift+arrows/home/end", "Ctrl+C", "Ctrl+V", "Ctrl+A", "Ctrl+Tab"}},
        {"switcher", WriteSwitcherHelp, "Switcher", "Switcher is", {"Left mouse button", "Up"}},
        {"tracker", ThroughControl([](TwControl& root) {
             return new TwTracker(&root, "Gain", MakeValue(), true);
         }),
         "Tracker", "Tracker (also known", WithEntryLine(SingleValueLines)},
        {"tracker without value entry", ThroughControl([](TwControl& root) {
             auto* tracker = new TwTracker(&root, "Gain", MakeValue(), true);
             tracker->SetValueEntry(false);
             return tracker;
         }),
         "Tracker", "Tracker (also known", SingleValueLines},
        {"interval tracker",
         ThroughControl([](TwControl& root) {
             return new TwTracker(&root, "Range", MakeValue(), true, MakeValue(), true);
         }),
         "Interval tracker",
         "Tracker (also known",
         {"Click/drag using left mouse button", "Shift + left mouse button",
          "Click/drag using right mouse button", "Shift + right mouse button", "Mouse wheel",
          "Esc or Backspace keys", "Home key"}},
        {"interval tracker without value entry",
         ThroughControl([](TwControl& root) {
             auto* tracker = new TwTracker(&root, "Range", MakeValue(), true, MakeValue(), true);
             tracker->SetValueEntry(false);
             return tracker;
         }),
         "Interval tracker",
         "Tracker (also known",
         {"Click/drag using left mouse button", "Click/drag using right mouse button",
          "Mouse wheel", "Esc or Backspace keys", "Home key"}},
        {"rotator", ThroughControl([](TwControl& root) {
             return new TwRotator(&root, "Pan", MakeValue(), true);
         }),
         "Knob", "Knob is", WithEntryLine(SingleValueLines)},
        {"knob without value entry", ThroughControl([](TwControl& root) {
             auto* knob = new TwKnob(&root, "Drive", MakeValue(), true);
             knob->SetValueEntry(false);
             return knob;
         }),
         "Knob", "Knob is", SingleValueLines},
    };
}

TEST(TwBuiltInHelpTest, EachKindWritesItsNameDescriptionAndUsageLines) {
    for (const HelpCase& tested : HelpCases()) {
        SCOPED_TRACE(tested.label);
        TwXMLItem element("help");
        tested.write(element);
        EXPECT_EQ(Utf8(element.GetAttribute("controlname")), tested.kindName);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(Utf8(element.GetAttribute("control")).rfind(tested.descriptionStart, 0), 0u);
        std::vector<std::string> names;
        for (const std::string& line : UsageLines(element)) {
            names.push_back(FirstControlName(line));
        }
        // Comparing whole vectors catches missing, extra and reordered lines alike.
        EXPECT_EQ(names, tested.firstControls);
    }
}

// The texts are kept character for character: a trailing space, capitalisation that differs
// between the single and the interval form, and markup around several names of one line.
TEST(TwBuiltInHelpTest, TextsAreStoredExactly) {
    TwXMLItem edit("help");
    WriteEditHelp(edit);
    EXPECT_EQ(Utf8(edit.GetAttribute("control")),
              "Edit control provides standard way to specify any kind of text string. It can "
              "have limited length or limited set of allowed characters. ");

    TwXMLItem single("help");
    WriteTrackerHelp(single, false, true);
    // The Home key line has index 3 with or without value entry, since the entry line is appended
    // after it.
    EXPECT_EQ(UsageLines(single)[3],
              "<control>Home key</control> configures minimal possible value, conversely "
              "<control>end key</control> setups a maximal one.");

    TwXMLItem interval("help");
    WriteTrackerHelp(interval, true, false);
    // Without value entry the two Shift lines are absent, which puts the Home key line at index 4;
    // with them it would be at 6.
    EXPECT_EQ(UsageLines(interval)[4],
              "<control>Home key</control> configures minimal possible value, conversely "
              "<control>End key</control> setups maximal one to the bottom limit. Hold "
              "<control>Alt key</control> to apply remarked tasks to the top limit.");

    TwXMLItem switcher("help");
    WriteSwitcherHelp(switcher);
    EXPECT_EQ(UsageLines(switcher)[1],
              "<control>Up</control> and <control>down</control> arrow keys, "
              "<control>buttons</control> in the control and <control>mouse-wheel</control> "
              "increase or decrease the value.");
}

// The control's own text goes into the "info" attribute and must not replace the built-in kind
// name, which is written by the same call.
TEST(TwBuiltInHelpTest, ControlsKeepTheirOwnHelpTextBesideTheUsage) {
    TwControl root(nullptr, "Root");
    auto* knob = new TwKnob(&root, "Drive", MakeValue(), true);
    knob->SetHelp("Drives the saturation.");
    TwXMLItem element("help");
    knob->WriteHelpInfo(element);
    EXPECT_EQ(Utf8(element.GetAttribute("info")), "Drives the saturation.");
    EXPECT_EQ(Utf8(element.GetAttribute("controlname")), "Knob");
}

// Marks every text it is asked for, so that untranslated texts stand out.
class MarkingTable : public TwTranslationTable {
public:
    bool Translate(const TwString& text, const TwString& context, TwString& result) const override {
        // The stored texts are expected to be looked up without a context; a writer that passed
        // one would fail here.
        EXPECT_TRUE(context.IsEmpty());
        // Assigning first discards anything already in result, so the marker is at the very start.
        result = TwString("T:");
        result += text;
        return true;
    }
};

TEST(TwBuiltInHelpTest, EveryStoredTextIsTranslated) {
    MarkingTable table;
    // Installed before the cases are built and written, so every lookup below goes through the
    // marking table.
    TwTranslationTable* previous = SetTranslationTable(&table);
    for (const HelpCase& tested : HelpCases()) {
        SCOPED_TRACE(tested.label);
        TwXMLItem element("help");
        tested.write(element);
        EXPECT_EQ(Utf8(element.GetAttribute("controlname")), std::string("T:") + tested.kindName);
        EXPECT_EQ(Utf8(element.GetAttribute("control")).rfind("T:", 0), 0u);
        for (const std::string& line : UsageLines(element)) {
            // The marker directly before the first control element shows that the line was looked
            // up from its beginning, markup included, and not just from the text after the key
            // name.
            EXPECT_EQ(line.rfind("T:<control>", 0), 0u) << line;
        }
    }
    // The table is a local object, so the previous one must be back before it goes out of scope;
    // later tests would otherwise use a dangling pointer. The EXPECT checks above do not leave the
    // function, so a failed one still gets here.
    SetTranslationTable(previous);
}

} // namespace
