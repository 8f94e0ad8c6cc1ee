// Tests of the effect adapter's MIDI: note controllers, controller, pressure and pitch-bend
// assignments with channel matching, the held-note count and the notifications to the GUI thread.
#include "effect/tests/test_effect.h"
#include "testing/test_data_folder.h"

#include "effect/adapter/adapter_midi.h"
#include "effect/adapter/midi_controller.h"
#include "foundation/event/event_processor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;

// Prepares an adapter at 48 kHz without meters or an editor. The helpers write straight into the
// adapter's assignment records, and the tests then call the MIDI entry points and read the
// parameters back.
class TwAdapterMIDITest : public ::testing::Test {
protected:
    void SetUp() override {
        TwTestEffect::NextOptions() = TwTestEffect::Options();
        ASSERT_TRUE(adapter.Create());
        adapter.SetSampleRate(48000);
        // Starts the held-note count at zero, which the counts checked below rely on.
        adapter.InitProcessing();
        gain = TwTestEffect::GainIndex;
        steps = TwTestEffect::DryWetIndex;
    }

    Adapter::TwParameterInfo& Assignment(int index) { return adapter.controllerAssignments[index]; }
    Adapter::TwNoteController& NoteController(int index) { return adapter.noteControllers[index]; }

    // Controller `index` drives the parameter over "Up only" from 0.2 with range 0.5.
    void Assign(int index, int parameter, int channel, int controller) {
        // With these settings the parameter becomes 0.2 + 0.5 * controller value, so 0 gives 0.2
        // and 1 gives 0.7. Channel 0 in a record matches any channel, while other numbers count
        // from 1.
        Adapter::TwParameterInfo& record = Assignment(index);
        record.enabled = true;
        record.parameter = parameter;
        record.channel = channel;
        record.controller = controller;
        record.rangeMode = Adapter::RangeUpOnly;
        record.value = 0.2;
        record.range = 0.5;
        record.invert = false;
    }
    void AssignNote(int index, int parameter, bool logarithmic, int channel = 0) {
        // A note controller has no start value or range here: the note's frequency alone sets the
        // parameter, on a linear or a logarithmic scale.
        Adapter::TwNoteController& record = NoteController(index);
        record.enabled = true;
        record.parameter = parameter;
        record.logarithmic = logarithmic;
        record.channel = channel;
    }
    // Switches off both kinds of record, so that a default assignment cannot move the parameters a
    // test watches. The other fields keep their values until Assign or AssignNote overwrites them.
    void ClearAssignments() {
        for (int i = 0; i < Adapter::ControllerAssignmentCount; ++i) {
            Assignment(i).enabled = false;
        }
        for (int i = 0; i < Adapter::NoteControllerCount; ++i) {
            NoteController(i).enabled = false;
        }
    }

    TwTestDataFolder folder;
    TwTestAdapter adapter;
    int gain = 0;
    int steps = 0;
};

TEST_F(TwAdapterMIDITest, NoteOnSetsNoteControllersToTheNoteFrequency) {
    ClearAssignments();
    struct Case {
        int note;
        bool logarithmic;
        double expected;
    };
    // The linear cases map 20 Hz to 20 kHz onto 0 to 1, with note 69 at 880 Hz: (880 - 20) / 19980
    // is about 0.043. The logarithmic ones use the same limits: ln(880 / 20) / ln(1000) is about
    // 0.5478.
    const Case cases[] = {{60, false, (523.2511306011972 - 20.0) / 19980.0},
                          {69, false, (880.0 - 20.0) / 19980.0},
                          {60, true, 0.47259},
                          {69, true, 0.547818}};
    for (const Case& c : cases) {
        AssignNote(0, gain, c.logarithmic);
        adapter.ProcessNote(0, 0.0, 0, c.note, 1.0, true);
        EXPECT_NEAR(adapter.GetParameter(gain), c.expected, 1e-4) << "note " << c.note;
        EXPECT_EQ(adapter.lastNote, c.note);
        // The conversion called directly, with no bend, must agree with what the note-on wrote to
        // the parameter.
        EXPECT_NEAR(adapter.NoteToControllerValue(0, c.note, 0.0), c.expected, 1e-4);
    }
    // Four note-ons came without a note-off. Notes 60 and 69 were each played twice, so a repeated
    // note counts again.
    EXPECT_EQ(adapter.heldNotes, 4);
}

TEST_F(TwAdapterMIDITest, ControllerAssignmentsMatchChannelAndNumber) {
    ClearAssignments();
    Assign(0, gain, 3, 7);  // channel 3 only (received as 2)
    Assign(1, steps, 0, 7); // any channel
    // 0.9 lies outside the 0.2 to 0.7 that the record can produce, so an unwanted match would
    // show.
    adapter.SetParameter(gain, 0.9, 0);
    adapter.ProcessMIDIController(0, 0.0, 1, 7, 1.0); // channel 2: only the any-channel record
    EXPECT_NEAR(adapter.GetParameter(gain), 0.9, 1e-9);
    EXPECT_NEAR(adapter.GetParameter(steps), 0.7, 1e-9);
    adapter.ProcessMIDIController(0, 0.0, 2, 7, 0.0); // channel 3: both
    // Controller value 0 lands on the record's start value, 0.2 + 0.5 * 0.
    EXPECT_NEAR(adapter.GetParameter(gain), 0.2, 1e-9);
    EXPECT_NEAR(adapter.GetParameter(steps), 0.2, 1e-9);
    adapter.ProcessMIDIController(0, 0.0, 2, 8, 1.0); // another controller: nothing
    EXPECT_NEAR(adapter.GetParameter(gain), 0.2, 1e-9);
}

TEST_F(TwAdapterMIDITest, PressureAndPitchBendDriveTheirOwnAssignments) {
    ClearAssignments();
    Assign(0, gain, 0, Adapter::TwParameterInfo::PressureController);
    Assign(1, steps, 0, Adapter::TwParameterInfo::PitchBendController);
    adapter.ProcessAftertouch(0, 0.0, 0, -1, 1.0); // channel pressure
    EXPECT_NEAR(adapter.GetParameter(gain), 0.7, 1e-9);
    adapter.ProcessAftertouch(0, 0.0, 0, 64, 0.0); // key pressure alike
    EXPECT_NEAR(adapter.GetParameter(gain), 0.2, 1e-9);
    // A full bend up acts like controller value 1 and gives 0.7. A full bend down acts like 0 and
    // gives 0.2.
    adapter.ProcessPitchBend(0, 0.0, 0, 1.0);
    EXPECT_NEAR(adapter.GetParameter(steps), 0.7, 1e-9);
    adapter.ProcessPitchBend(0, 0.0, 0, -1.0);
    EXPECT_NEAR(adapter.GetParameter(steps), 0.2, 1e-9);
    EXPECT_NEAR(adapter.GetParameter(gain), 0.2, 1e-9) << "pressure record untouched by a bend";
}

TEST_F(TwAdapterMIDITest, PitchBendMovesNoteControllersOnlyWhileNotesAreHeld) {
    ClearAssignments();
    AssignNote(0, gain, false);
    adapter.ProcessNote(0, 0.0, 0, 69, 1.0, true);
    const double held = adapter.GetParameter(gain);
    adapter.ProcessPitchBend(0, 0.0, 0, 1.0); // one semitone up on the last note
    // One semitone above 880 Hz is about 932.33 Hz, which is about 0.0457 on the linear scale.
    EXPECT_NEAR(adapter.GetParameter(gain), (880.0 * std::exp2(1.0 / 12.0) - 20.0) / 19980.0, 1e-6);
    adapter.ProcessNote(0, 0.0, 0, 69, 0.0, false);
    // The second note-off has no matching note-on and takes the count from 0 to -1.
    adapter.ProcessNote(0, 0.0, 0, 69, 0.0, false);
    EXPECT_EQ(adapter.heldNotes, -1) << "no lower limit until InitProcessing";
    // Puts back the value of the unbent note, so that any effect of the next bend would show as a
    // difference.
    adapter.SetParameter(gain, held, 0);
    // With the count at -1 no note is held, so the bend must leave the note controller's parameter
    // alone.
    adapter.ProcessPitchBend(0, 0.0, 0, -1.0);
    EXPECT_NEAR(adapter.GetParameter(gain), held, 1e-9);
    adapter.InitProcessing();
    EXPECT_EQ(adapter.heldNotes, 0);
}

// Records the notifications the GUI thread receives.
class NotificationListener : public TwEventTarget {
public:
    // The item carries the channel counted from 1 and the value carries the controller number.
    // Pressure arrives as 128 and pitch bend as 129, just above the MIDI controller range of 0 to
    // 127.
    void OnMIDI(const TwOnItemParams<std::intptr_t>& params) {
        received.emplace_back(static_cast<int>(params.item), static_cast<int>(params.value));
    }
    std::vector<std::pair<int, int>> received;
};

TEST_F(TwAdapterMIDITest, ControllerPressureAndBendAreAnnouncedToTheGUIThread) {
    TwEventProcessor processor;
    processor.ReserveQueue(8);
    adapter.itemEvent.ReservePending(8);
    NotificationListener listener;
    adapter.itemEvent.AddHandler(&listener, &NotificationListener::OnMIDI);

    adapter.ProcessMIDIController(0, 0.0, 4, 20, 0.5); // without a processor nothing is queued
    TwSetMIDINotificationProcessor(&processor);
    adapter.ProcessMIDIController(0, 0.0, 4, 20, 0.5);
    adapter.ProcessAftertouch(0, 0.0, 0, -1, 0.5);
    adapter.ProcessPitchBend(0, 0.0, 15, 0.0);
    adapter.ProcessNote(0, 0.0, 0, 60, 1.0, true); // notes are not announced
    // Delivers the queued notifications on this thread. Until this call the listener has received
    // nothing from the queue.
    processor.ExecutePendingEvents();
    // The processor is a local object, so the shared pointer to it must be cleared before the test
    // returns.
    TwSetMIDINotificationProcessor(nullptr);

    // Three entries for five calls: the controller sent before the processor was set and the note
    // are absent. Received channels 4, 0 and 15 appear as 5, 1 and 16.
    const std::vector<std::pair<int, int>> expected = {{5, 20}, {1, 128}, {16, 129}};
    EXPECT_EQ(listener.received, expected);
}

// Uses no fixture, because the build features are passed to the adapter's constructor.
TEST(TwAdapterMIDIBuildTest, OlderBuildLeavesMIDIToTheBase) {
    TwTestDataFolder folder;
    TwTestEffect::NextOptions() = TwTestEffect::Options();
    TwTestAdapter adapter(TwMakeAdapterFeatures(TwEffectAdapterBuild::Older));
    ASSERT_TRUE(adapter.Create());
    adapter.ProcessNote(0, 0.0, 0, 60, 1.0, true);
    adapter.ProcessPitchBend(0, 0.0, 0, 0.5);
    // The note-on does not reach the adapter's own note counting in this build, while the base
    // still stores the pitch bend.
    EXPECT_EQ(adapter.heldNotes, 0);
    EXPECT_DOUBLE_EQ(adapter.GetPitchBend(), 0.5);
}

} // namespace
