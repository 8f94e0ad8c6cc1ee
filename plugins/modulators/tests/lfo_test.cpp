// The modulator model: what a new modulator stores, what an element without attributes loads,
// the sync factor table, the older single-target form, entry objects across loads, clamping,
// the follower factors and the clipboard form.
#include "plugins/modulators/lfo.h"
#include "plugins/modulators/lfo_clipboard.h"
#include "plugins/modulators/parameter_records.h"

#include "foundation/core/exception.h"
#include "testing/memory_clipboard.h"
#include "testing/string_text.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The text of a double attribute.
std::string StoredText(double value) {
    // Writing the number through the same call that the store side is expected to use gives the
    // test its digits and format, so no decimal text has to be spelled out here.
    TwXMLItem scratch("Scratch");
    scratch.SetAttributeDouble("Value", value);
    return Utf8(scratch.GetAttribute("Value"));
}

// Storing and loading both run through Store; the first argument of the context picks the
// direction, true for writing into the item and false for reading from it.
void StoreInto(TwLFO& modulator, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    modulator.Store(context);
}

void LoadFrom(TwLFO& modulator, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    modulator.Store(context);
}

// A missing sub-item is recorded as a failure without ending the test. The item itself is returned
// then, so that callers still hold a valid reference; checks that follow it look at the parent
// element.
TwXMLItem& Sub(TwXMLItem& item, const char* name) {
    TwXMLItem* sub = item.FindSubItem(name);
    EXPECT_NE(sub, nullptr) << name;
    return sub != nullptr ? *sub : item;
}

// One expected attribute. The pointers are borrowed, so text taken from a std::string has to
// outlive the table.
struct AttributeCase {
    const char* element; // "" for the modulator's own element
    const char* name;
    const char* text; // null: the attribute is absent
};

// A new modulator starts with other values than an element without attributes loads. Where the two
// differ the attribute has to be written, or loading would bring back the wrong value: the
// follower starts as Logarithmic but loads as Linear when nothing is stored. Rows with a null text
// expect the attribute to be left out.
TEST(TwLFOTest, NewModulatorStoresItsDefaultsThatDifferFromTheStoredOnes) {
    TwLFO modulator;
    TwXMLItem item("Modulator");
    StoreInto(modulator, item);
    // These three strings are named because the table keeps only their c_str() pointers;
    // temporaries would be gone before the loop reads them.
    const std::string rms = StoredText(0.01);
    // The frequency limit is held as a base-10 logarithm, so 2000 is stored as about 3.301.
    const std::string maxRec = StoredText(std::log10(2000.0));
    const std::string tenth = StoredText(0.1);
    const AttributeCase cases[] = {
        {"", "Mode", "Normal"},
        {"", "Enabled", nullptr},
        {"", "Frequency", nullptr},
        {"Envelope", "FollowerMode", "Logarithmic"},
        {"Envelope", "Project", "0"},
        {"AudioEnvelope", "Project", "0"},
        {"Random", "Project", "0"},
        {"AudioEnvelope", "Threshold", "MIDI"},
        {"AudioEnvelope", "RMSLength", rms.c_str()},
        {"Pitch", "Stabilization", tenth.c_str()},
        {"Pitch", "Threshold", tenth.c_str()},
        {"Pitch", "MaxFrequencyRec", maxRec.c_str()},
        {"Pitch", "MinFrequencyRec", nullptr},
        {"Parameter", "ValueBackup", nullptr},
        {"Sync", "Length", "2"},
        {"Sync", "Type", nullptr},
        {"MIDIReset", "Channel", nullptr},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "/" + c.name);
        TwXMLItem& element = *c.element == 0 ? item : Sub(item, c.element);
        // The lookup by pointer tells an absent attribute from one that is present with some text.
        const TwAttribute* attribute = element.FindAttribute(c.name);
        if (c.text == nullptr) {
            EXPECT_EQ(attribute, nullptr);
        } else {
            EXPECT_EQ(Utf8(element.GetAttribute(c.name)), c.text);
        }
    }
    // Only the presence of the attribute is checked here, not its text.
    EXPECT_EQ(Sub(item, "MIDIEnvelope").FindAttribute("Attack") != nullptr, true);
    ASSERT_NE(item.FindSubItem("Signal"), nullptr);

    // Stored and loaded again, a new modulator keeps its values.
    TwLFO loaded;
    LoadFrom(loaded, item);
    EXPECT_DOUBLE_EQ(loaded.envelope.rmsLength.floating.value, 0.01);
    // The logarithm has no finite decimal form and has passed through text, so it is compared
    // within a small tolerance.
    EXPECT_NEAR(loaded.pitch.maxFrequencyRec.floating.value, std::log10(2000.0), 1e-11);
    EXPECT_EQ(loaded.follower.followerMode, TwLFOFollowerLogarithmic);
    EXPECT_FALSE(loaded.follower.project);
    // Length 2 was stored, and 2 to the power of 2 gives the factor 4.
    EXPECT_DOUBLE_EQ(loaded.GetSyncFactor(), 4.0);
}

TEST(TwLFOTest, ElementWithoutAttributesLoadsTheStoredDefaults) {
    TwLFO modulator;
    modulator.envelope.adsr.attack = 0.2; // the ADSR keeps what the element does not hold
    // Mode and learning are moved off the values expected below, so the checks show that loading
    // resets them even though the element says nothing about either.
    modulator.mode = TwLFOModePitch;
    modulator.learning = true;
    TwXMLItem item("Modulator");
    LoadFrom(modulator, item);
    EXPECT_DOUBLE_EQ(modulator.frequency.floating.value, 0.1);
    EXPECT_EQ(modulator.mode, TwLFOModeNormal);
    EXPECT_EQ(modulator.follower.followerMode, TwLFOFollowerLinear);
    // The stored default 0.5 s lies outside the range: held at its top, 0.1 s.
    EXPECT_DOUBLE_EQ(modulator.envelope.rmsLength.floating.value, 0.1);
    // The stored default is log10(20000), about 4.301, whereas a new modulator starts at
    // log10(2000).
    EXPECT_DOUBLE_EQ(modulator.pitch.maxFrequencyRec.floating.value, std::log10(20000.0));
    EXPECT_DOUBLE_EQ(modulator.pitch.stabilization.floating.value, 0.0);
    EXPECT_DOUBLE_EQ(modulator.pitch.threshold.floating.value, 0.0);
    EXPECT_TRUE(modulator.follower.project);
    EXPECT_TRUE(modulator.envelope.project);
    EXPECT_TRUE(modulator.randomizer.project);
    EXPECT_EQ(
        modulator.hostSync.GetRecord(TwAudioPluginHostSync::LengthRecord)->enumeration.valueIndex,
        TwLFO::WholeNoteLength);
    EXPECT_EQ(
        modulator.hostSync.GetRecord(TwAudioPluginHostSync::TypeRecord)->enumeration.valueIndex, 0);
    EXPECT_DOUBLE_EQ(
        modulator.hostSync.GetRecord(TwAudioPluginHostSync::PhaseRecord)->floating.value, 0.25);
    // A whole note is the default length, which is one cycle per whole note.
    EXPECT_DOUBLE_EQ(modulator.GetSyncFactor(), 1.0);
    EXPECT_DOUBLE_EQ(modulator.envelope.adsr.attack, 0.2);
    EXPECT_FALSE(modulator.learning);
    // An element that names no target still leaves one entry, so FirstEntry has an object to
    // return.
    EXPECT_EQ(modulator.GetTargetCount(), 1);
}

struct SyncCase {
    const char* length;
    const char* type; // null: absent
    double factor;
};

// The factor is 2 to the power of Length, with Length held between -7 and 7: 2 gives 4, and 99 is
// held at 7 and gives 128. Type scales that result: for Length 2, type 1 gives 4 * 3/2 = 6 and
// type 2 gives 4 * 4/3 = 16/3.
TEST(TwLFOTest, SyncFactorCountsCyclesPerWholeNote) {
    const SyncCase cases[] = {
        {"-7", nullptr, 1.0 / 128.0},
        {"0", nullptr, 1.0},
        {"2", nullptr, 4.0},
        {"7", nullptr, 128.0},
        {"2", "1", 6.0},
        {"2", "2", 16.0 / 3.0},
        {"99", nullptr, 128.0},
        {"-99", nullptr, 1.0 / 128.0},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.length);
        // Each case gets its own modulator, so no length or type is left over from the case
        // before.
        TwLFO modulator;
        TwXMLItem item("Modulator");
        TwXMLItem* sync = item.AddSubItem("Sync");
        sync->SetAttribute("Length", TwString(c.length));
        if (c.type != nullptr) {
            sync->SetAttribute("Type", TwString(c.type));
        }
        LoadFrom(modulator, item);
        EXPECT_DOUBLE_EQ(modulator.GetSyncFactor(), c.factor);
    }
}

TEST(TwLFOTest, TargetEntriesLoadInBothFormsKeepingTheFirstObject) {
    TwLFO modulator;
    // The address is taken before any load, because the first entry has to stay the same object
    // while the list grows from one entry to three.
    TwLFOParameter* const first = &modulator.FirstEntry();
    {
        // The older form: the entry's keys on the modulator's element.
        TwXMLItem item("Modulator");
        item.SetAttributeDouble("Value", 0.25);
        item.SetAttributeDouble("Range", 0.5);
        LoadFrom(modulator, item);
        ASSERT_EQ(modulator.GetTargetCount(), 1);
        EXPECT_DOUBLE_EQ(modulator.FirstEntry().Value.floating.value, 0.25);
        EXPECT_DOUBLE_EQ(modulator.FirstEntry().Range.floating.value, 0.5);
    }
    {
        TwXMLItem item("Modulator");
        for (double value : {0.1, 0.2, 0.3}) {
            TwXMLItem* entry = item.AddSubItem("Parameter");
            entry->SetAttributeDouble("Value", value);
            // The backup is twice the value, so an entry that mixed up the two attributes would
            // fail.
            entry->SetAttributeDouble("ValueBackup", value * 2.0);
        }
        LoadFrom(modulator, item);
        // The count has to be right before the loop dereferences the entries, hence an assertion
        // that ends the test.
        ASSERT_EQ(modulator.GetTargetCount(), 3);
        EXPECT_EQ(&modulator.FirstEntry(), first);
        for (int index = 0; index < 3; ++index) {
            EXPECT_DOUBLE_EQ(modulator.GetTarget(index)->Value.floating.value, 0.1 * (index + 1));
            EXPECT_DOUBLE_EQ(modulator.GetTarget(index)->valueBackup, 0.2 * (index + 1));
        }
    }
}

TEST(TwLFOTest, OlderFollowerSwitchOverridesTheModeAndValuesAreClamped) {
    TwLFO modulator;
    TwXMLItem item("Modulator");
    // The element names one mode here while the older switch below asks for another; the result
    // has to be the follower, not Random.
    item.SetAttribute("Mode", TwString("Random"));
    item.SetAttributeDouble("Frequency", 5.0);
    // The follower's settings live in the element called "Envelope"; those of the envelope source
    // are in "AudioEnvelope".
    TwXMLItem* follower = item.AddSubItem("Envelope");
    follower->SetAttributeInt("Enabled", 1);
    // A mode name that is not known loads as Linear and does not fail. The numbers around it are
    // held at the nearest limit: frequency 5 becomes 1, level -500 becomes -120 and channel 40
    // becomes 16.
    follower->SetAttribute("FollowerMode", TwString("Unknown"));
    follower->SetAttributeDouble("LevelMin", -500.0);
    item.AddSubItem("MIDIReset")->SetAttributeInt("Channel", 40);
    LoadFrom(modulator, item);
    EXPECT_EQ(modulator.mode, TwLFOModeFollower);
    EXPECT_EQ(modulator.follower.followerMode, TwLFOFollowerLinear);
    EXPECT_DOUBLE_EQ(modulator.frequency.floating.value, 1.0);
    EXPECT_DOUBLE_EQ(modulator.follower.levelMin.floating.value, -120.0);
    EXPECT_EQ(modulator.midiChannel, 16);
}

TEST(TwLFOTest, EveryAutomatedSettingHasItsOwnName) {
    TwLFO modulator;
    // The sources share kinds of settings, such as phase shift and interval size, so their names
    // are where two records could easily collide.
    const TwParameterDescription* records[] = {
        &modulator.follower.phaseShift,    &modulator.follower.intervalSize,
        &modulator.envelope.phaseShift,    &modulator.envelope.intervalSize,
        &modulator.randomizer.phaseShift,  &modulator.randomizer.intervalSize,
        &modulator.envelope.lfoModulation, &modulator.randomizer.lfoModulation,
        &modulator.follower.lfoModulation, &modulator.pitch.lfoModulation,
    };
    std::set<std::string> names;
    for (const TwParameterDescription* record : records) {
        // insert reports false in second when the name is already in the set, which makes the
        // later of two equal names fail and prints it.
        EXPECT_TRUE(names.insert(Utf8(record->name)).second) << Utf8(record->name);
    }
}

TEST(TwLFOTest, IntegerSettingsAreIntegerRecordsAtTheirDefault) {
    TwLFO modulator;
    const TwParameterDescription& octaves = modulator.pitch.shiftOctaves;
    EXPECT_EQ(octaves.type, TwParameterTypeInteger);
    EXPECT_EQ(Utf8(octaves.name), "Shift octaves");
    EXPECT_EQ(octaves.integer.min, -10);
    EXPECT_EQ(octaves.integer.max, 10);
    EXPECT_EQ(octaves.integer.defaultValue, 0);
    EXPECT_EQ(octaves.integer.value, 0);
    EXPECT_EQ(modulator.pitch.shiftSemitones.integer.min, -24);

    // Bounds in reverse order are put right and the default is held within them.
    TwParameterDescription record;
    // The bounds 8 and 1 become 1 to 8, and the default 12 is then cut to 8. The value starts at
    // that corrected default, not at 12.
    InitIntParameterRecord(record, TwString("Steps"), TwString("steps"), TwString(), 8, 1, 12,
                           TwString("{0}"), nullptr);
    EXPECT_EQ(record.integer.min, 1);
    EXPECT_EQ(record.integer.max, 8);
    EXPECT_EQ(record.integer.defaultValue, 8);
    EXPECT_EQ(record.integer.value, 8);
}

TEST(TwLFOTest, SampleRateGivesTheFollowerFactors) {
    TwLFO modulator;
    // The time is set before the sample rate because SetSampleRate works out the factors from the
    // times it finds.
    modulator.follower.attack.floating.value = 0.0;
    modulator.SetSampleRate(48000.0);
    // An attack of 0 s has to give exactly 0, with no infinity or NaN from the zero time.
    EXPECT_EQ(modulator.follower.attackCoefficient, 0.0);
    // The release is left at its initial 0.1 s, which is 4800 samples at this rate, so the factor
    // is exp(-1/4800), about 0.99979.
    EXPECT_DOUBLE_EQ(modulator.follower.releaseCoefficient, std::exp(-1.0 / (48000.0 * 0.1)));
    EXPECT_DOUBLE_EQ(modulator.envelope.adsr.timeScale, 48000.0);
}

TEST(TwLFOTest, PitchDetectorIsBuiltWhereThePitchSourceIsChosen) {
    constexpr double Rate = 48000.0;
    TwLFO idle;
    idle.SetSampleRate(Rate);
    EXPECT_EQ(idle.pitch.detector, nullptr); // other sources never pay for it

    // Chosen by the editor, at set-up, or by a loaded state: built for the kept rate.
    TwLFO chosen;
    // The three modulators differ in what comes last: the mode change, the sample rate or the
    // load. Each order has to end with a detector, so each of these steps must build one when the
    // other half is already known.
    chosen.SetSampleRate(Rate);
    chosen.SetMode(TwLFOModePitch);
    TwLFO setUp;
    // Assigning the field builds nothing by itself; the SetSampleRate call after it does.
    setUp.mode = TwLFOModePitch;
    setUp.SetSampleRate(Rate);
    TwLFO loaded;
    loaded.SetSampleRate(Rate);
    TwXMLItem item("Modulator");
    item.SetAttribute("Mode", TwString("Pitch"));
    LoadFrom(loaded, item);
    for (TwLFO* m : {&chosen, &setUp, &loaded}) {
        ASSERT_NE(m->pitch.detector, nullptr);
        EXPECT_EQ(m->pitch.detector->GetSampleRate(), 48000);
        EXPECT_EQ(m->mode, TwLFOModePitch);
    }
    // Leaving the pitch source keeps the detector, so the audio thread never sees it go.
    const TwPitchDetectorFFT* detector = chosen.pitch.detector.get();
    chosen.SetMode(TwLFOModeRandom);
    chosen.SetMode(TwLFOModePitch);
    EXPECT_EQ(chosen.pitch.detector.get(), detector);

    // Without a detector the pitch source holds its position.
    idle.mode = TwLFOModePitch;
    idle.pitch.lfoModulation.floating.value = 0.0;
    std::vector<float> samples(480, 0.5f);
    // Only the first pointer is filled and the other fifteen are null, which matches the single
    // channel passed to ComputeValue.
    const float* inputs[16] = {samples.data()};
    EXPECT_DOUBLE_EQ(idle.ComputeValue({}, inputs, 480, 1), 0.0);
}

TEST(TwLFOTest, ClipboardCarriesOneModulator) {
    MemoryClipboard clipboard;
    constexpr std::uint32_t Format = 7;
    TwLFO source;
    source.mode = TwLFOModeRandom;
    source.randomizer.speed.floating.value = 3.0;
    TwCopyModulatorToClipboard(clipboard, Format, source);
    // The tag is searched without its closing bracket, since attributes may follow the name.
    ASSERT_NE(clipboard.contents[Format].find("<Modulator"), std::string::npos);

    TwLFO target;
    TwPasteModulatorFromClipboard(clipboard, Format, target);
    EXPECT_EQ(target.mode, TwLFOModeRandom);
    EXPECT_DOUBLE_EQ(target.randomizer.speed.floating.value, 3.0);

    // Nothing of that format: the paste fails before the modulator is touched.
    target.mode = TwLFOModePitch;
    // Nothing was copied under format 8, so there is no text to load and the paste has to throw.
    EXPECT_THROW(TwPasteModulatorFromClipboard(clipboard, Format + 1, target), TwException);
    // The mode was set to Pitch after the first paste, so a load of the Random modulator still
    // held under format 7 would show here.
    EXPECT_EQ(target.mode, TwLFOModePitch);
}

// A pasted modulator stores itself so that pasting that copy gives the same modulator again,
// whatever the pasted text held: points on one x, points beyond the range, fixed and free twins.
TEST(TwLFOTest, PasteCopyPasteGivesTheSameModulator) {
    // Adjacent literals join into one string and a comma ends each text, so these ten literals
    // make five texts.
    const char* const texts[] = {
        R"(<Modulator/>)",
        R"(<Modulator><Signal><Envelope><Point/><Point x="4"/><Point Flags="1"/></Envelope>)"
        R"(</Signal></Modulator>)",
        R"(<Modulator><Signal><Envelope><Point x="1"/><Point x="1"/><Point x="1" Flags="1"/>)"
        R"(</Envelope></Signal></Modulator>)",
        R"(<Modulator><Signal><Envelope><Point x="0.5"/><Point x="0.5" Flags="3"/>)"
        R"(<Point x="0.5"/><Point x="0.5" Flags="3"/><Point x="0.2"/></Envelope></Signal>)"
        R"(</Modulator>)",
        R"(<Modulator><Signal><Envelope><Point x="-3" Flags="1"/><Point/><Point x="0.7"/>)"
        R"(<Point x="0.3" Flags="1"/><Point x="0.3"/></Envelope></Signal></Modulator>)",
    };
    constexpr std::uint32_t Format = 7;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        MemoryClipboard clipboard;
        // The text goes straight into the clipboard, which lets the test paste point lists that no
        // modulator has written.
        clipboard.contents[Format] = text;
        TwLFO first;
        TwPasteModulatorFromClipboard(clipboard, Format, first);
        TwCopyModulatorToClipboard(clipboard, Format, first);
        // A copy of the string is kept because the second round overwrites the same clipboard
        // entry.
        const std::string copied = clipboard.contents[Format];

        TwLFO second;
        TwPasteModulatorFromClipboard(clipboard, Format, second);
        TwCopyModulatorToClipboard(clipboard, Format, second);
        // The two copies are compared with each other, not with the pasted text: the first load
        // may reorder, clamp or complete what it read, but a second pass must change nothing more.
        EXPECT_EQ(clipboard.contents[Format], copied);
    }
}

} // namespace
