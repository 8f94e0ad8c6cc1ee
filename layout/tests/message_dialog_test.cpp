// The message box on the off-screen window system: what each entry point shows, which input
// ends it with which answer, the forced cursor around it, its size, and the close question.
#include "layout/dialogs/message_dialog.h"

#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/tests/content_test_style.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "layout/tests/message_box_driver.h"
#include "layout/xml_control_loader.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/module.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fails the next native window it is asked for, as a window system out of resources does.
class FailingWindowSystem : public TwWindowSystemOffscreen {
public:
    // The flag is reset before the throw, so exactly one creation fails and the next box can open
    // again. TwThrow does not return, so the base class is not reached on that path.
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation& record) override {
        if (failNext) {
            failNext = false;
            TwThrow("No window could be made.");
        }
        return TwWindowSystemOffscreen::CreateNativeWindow(record);
    }
    bool failNext = false;
};

// Measures texts with a real font and gives every control its whole area as client area.
class DialogTestStyle : public TwContentTestStyle {
public:
    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override {
        const TwPoint size = control.GetEffectiveSize();
        // Edges are inclusive: a control 100 wide gets a client area from 0 to 99.
        clientRect = TwRect{0, 0, size.x - 1, size.y - 1};
        layoutArea = clientRect;
    }
};

// What a box showed while it was open.
struct SeenBox {
    std::string caption;
    std::string message;
    // The start value is one that the checks do not expect, since 0 means centred. A recording
    // step that never ran therefore cannot look like a correct box.
    std::uint8_t messageAlignment = 255;
    int image = -1;
    std::vector<std::string> buttonTexts;
    std::vector<int> buttonIcons;
    std::vector<int> modalValues;
    int defaultButton = -1;
    int focusedButton = -1;
    bool closeOnEscape = false;
    // Starts as the opposite of what the error box test expects, as does closeOnEscape.
    bool resizable = true;
    int captionButtons = -1;
    int forcedCursor = 0;
    TwPoint size;
    TwPoint position;
};

class TwMessageDialogTest : public testing::Test {
protected:
    // The window system moves into the GUI object, so a raw pointer to it is taken first. The GUI
    // object is then made global before the style is set up on it, and the driver comes last
    // because it works on the finished object.
    TwMessageDialogTest() {
        module.SetName("TwMessageDialogTest");
        auto made = std::make_unique<FailingWindowSystem>();
        system = made.get();
        windows = std::make_unique<TwWindows>(&module, std::move(made));
        TwSetWindows(windows.get());
        auto madeStyle = std::make_unique<DialogTestStyle>();
        madeStyle->Initialize(windows.get());
        madeStyle->UseRenderer();
        windows->SetDefaultStyle(std::move(madeStyle));
        driver = std::make_unique<MessageBoxDriver>(*windows);
    }
    // Takes things down in reverse order: the driver refers to the GUI object and goes first, then
    // the global pointer is cleared, and then the object itself is destroyed. The system pointer
    // is invalid from there on.
    ~TwMessageDialogTest() override {
        driver.reset();
        TwSetWindows(nullptr);
        windows.reset();
    }

    // A step that records what the open box shows.
    MessageBoxDriver::Step Record(SeenBox& seen) {
        TwWindows* gui = windows.get();
        // The step runs later, inside the modal call, so it holds a reference to the caller's
        // SeenBox, which must still exist then. Everything is copied out because the box is
        // destroyed before the entry point returns.
        return [&seen, gui](TwMessageDialogWindow& box) {
            seen.caption = Utf8(box.GetCaption());
            const TwContentRef message = box.GetMessageStatic()->GetContent();
            seen.message = Utf8(message.GetText());
            seen.messageAlignment = message->alignment;
            seen.image = box.GetImageStatic()->GetContent()->imageNumber;
            for (int index = 0; index < box.GetButtonCount(); ++index) {
                TwButton* button = box.GetButton(index);
                const TwContentRef content = button->GetContent();
                seen.buttonTexts.push_back(Utf8(content.GetText()));
                // A button without an image records -1, so that its icon number is not read from
                // content that has none.
                seen.buttonIcons.push_back(content->Has(TwContentHasImage) ? content->imageNumber
                                                                           : -1);
                seen.modalValues.push_back(button->GetModalValue());
                // The index stays -1 when no button carries the flag; if several did, the last one
                // would be recorded.
                if ((button->GetClassFlags() & TwControl::DefaultControlFlag) != 0) {
                    seen.defaultButton = index;
                }
                if (button->HasFocus()) {
                    seen.focusedButton = index;
                }
            }
            seen.closeOnEscape = box.GetFlags().IsCloseOnEscape();
            seen.resizable = box.GetFlags().IsResizableX() || box.GetFlags().IsResizableY();
            seen.captionButtons = box.GetCaptionButtonMask();
            // Read while the box is open, as the cursor is set back once it closes.
            seen.forcedCursor = gui->GetCursorId();
            seen.size = box.GetSizeValue();
            seen.position = box.GetPositionValue();
        };
    }
    MessageBoxDriver::Step Key(int key) { return MessageBoxDriver::Key(*system, key); }
    MessageBoxDriver::Step Click(int button) { return MessageBoxDriver::Click(*system, button); }

    static TwContentRef Message(const char* text) { return TwContentRef::FromText(text, 24); }
    // Hiding a box swallows clicks for a moment; a test's next click must not fall into it.
    void LiftMouseBlock() {
        // Dates the start of the block back by its full length, so that it has already run out
        // now. A test that opens several boxes in a row calls this between them.
        windows->BlockMouseInputAt(TwGetMillisecondClock() - TwWindows::MouseBlockMs);
    }

    // Declared first and so destroyed last: the temporary home outlasts the module and the GUI
    // object.
    TemporaryHome home;
    TwModule module;
    FailingWindowSystem* system = nullptr;
    std::unique_ptr<TwWindows> windows;
    std::unique_ptr<MessageBoxDriver> driver;
};

TEST_F(TwMessageDialogTest, ErrorBoxShowsTheExceptionMessageAndACloseButton) {
    const TwException failure("", "The preset file could not be read.");
    SeenBox seen;
    // The steps are queued and started before the box is opened, because ShowError does not return
    // until the box has ended. The same order holds for the other modal calls in these tests.
    driver->Then(Record(seen)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(failure.GetMessage(), 24));
    // Checked first, as the recorded values below mean little when the box did not end through its
    // own input.
    ASSERT_FALSE(driver->TimedOutOnce()) << "Enter must end the box";

    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.message, "The preset file could not be read.");
    EXPECT_EQ(seen.messageAlignment, 0) << "the message is centred";
    EXPECT_EQ(seen.image, TwStdBitmap::Exclamation);
    EXPECT_EQ(seen.buttonTexts, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(seen.buttonIcons, (std::vector<int>{TwStdIcon::Close}));
    // The single button ends the box with 1, unlike the 2 that Escape and a close request give.
    EXPECT_EQ(seen.modalValues, (std::vector<int>{1}));
    EXPECT_EQ(seen.defaultButton, 0);
    EXPECT_EQ(seen.focusedButton, 0);
    EXPECT_TRUE(seen.closeOnEscape);
    EXPECT_FALSE(seen.resizable);
    EXPECT_EQ(seen.captionButtons, 0);
    const TwRect work = TwControl::GetWorkArea(nullptr);
    // The centre and the half size are rounded down separately, as the box does it. With edges
    // summing to 1022 and a width of 257 that gives 511 - 128 = 383, while (1022 - 257) / 2 would
    // give 382.
    EXPECT_EQ(seen.position.x, (work.left + work.right) / 2 - seen.size.x / 2) << "centred";
    EXPECT_EQ(seen.position.y, (work.top + work.bottom) / 2 - seen.size.y / 2);
    EXPECT_TRUE(windows->GetTopWindows().empty()) << "the box is destroyed before the return";
}

// Marks every text it is asked for, so that untranslated texts stand out.
class MarkingTable : public TwTranslationTable {
public:
    bool Translate(const TwString& text, const TwString& context, TwString& result) const override {
        // The texts of the box are looked up without a context; a lookup with one fails the test.
        EXPECT_TRUE(context.IsEmpty());
        // Assigned rather than appended, so that nothing already in the result comes before the
        // mark.
        result = TwString("T:");
        result += text;
        return true;
    }
};

TEST_F(TwMessageDialogTest, DefaultCaptionsAndButtonTextsAreTranslated) {
    MarkingTable table;
    // The previous table is kept and put back before the checks, because the marking table is a
    // local object and must not stay installed after the test.
    TwTranslationTable* previous = SetTranslationTable(&table);
    SeenBox question;
    driver->Then(Record(question)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::AskQuestion(Message("Replace it?"));
    SeenBox error;
    // A second driver gives the second box its own steps and its own time-out, separate from those
    // of the first.
    MessageBoxDriver errorDriver(*windows);
    errorDriver.Then(Record(error)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::ShowError(Message("Failed."));
    SetTranslationTable(previous);

    EXPECT_EQ(question.caption, "T:Question");
    EXPECT_EQ(question.buttonTexts, (std::vector<std::string>{"T:Yes", "T:No"}));
    EXPECT_EQ(question.message, "Replace it?") << "the caller's message is shown as given";
    EXPECT_EQ(error.caption, "T:Error");
    EXPECT_EQ(error.buttonTexts, (std::vector<std::string>{"T:Close"}));
}

TEST_F(TwMessageDialogTest, EntryPointsShowTheirCaptionImageAndButtons) {
    SeenBox information;
    driver->Then(Record(information)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::ShowInformation(Message("Saved."));
    EXPECT_EQ(information.caption, "Information");
    EXPECT_EQ(information.image, TwStdBitmap::Notice);
    EXPECT_EQ(information.buttonTexts, (std::vector<std::string>{""})) << "an icon only";
    EXPECT_EQ(information.buttonIcons, (std::vector<int>{TwStdIcon::Ok}));

    SeenBox question;
    MessageBoxDriver questionDriver(*windows);
    questionDriver.Then(Record(question)).Then(Key(TwVirtualKey::Return)).Start();
    // The third argument makes No the default, which is why index 1 has both the default flag and
    // the focus below.
    TwMessageDialogWindow::AskQuestion(Message("Overwrite?"), nullptr, false, "Presets");
    EXPECT_EQ(question.caption, "Presets") << "a given caption replaces the default";
    EXPECT_EQ(question.image, TwStdBitmap::Question);
    EXPECT_EQ(question.buttonTexts, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(question.buttonIcons, (std::vector<int>{TwStdIcon::Ok, TwStdIcon::Close}));
    // Yes and No have their own values, apart from the 1 of a single button and the 2 of a
    // dismissed box, so that an answer cannot be mistaken for a dismissal.
    EXPECT_EQ(question.modalValues, (std::vector<int>{3, 4}));
    EXPECT_EQ(question.defaultButton, 1);
    EXPECT_EQ(question.focusedButton, 1);
    EXPECT_FALSE(question.closeOnEscape);
    EXPECT_FALSE(driver->TimedOutOnce());
    EXPECT_FALSE(questionDriver.TimedOutOnce());
}

// Every way out of the boxes without a question returns to the caller.
TEST_F(TwMessageDialogTest, InformationAndErrorEndOnEnterClickEscapeOrClose) {
    struct Way {
        const char* name;
        MessageBoxDriver::Step step;
    };
    // Click looks its button up when the step runs, so one step can be reused for both kinds of
    // box.
    const std::vector<Way> ways = {{"Enter", Key(TwVirtualKey::Return)},
                                   {"click", Click(0)},
                                   {"Escape", Key(TwVirtualKey::Escape)},
                                   {"close request", MessageBoxDriver::CloseRequest(*system)}};
    for (const Way& way : ways) {
        // Four ways over two kinds of box make eight boxes, each with a driver of its own.
        for (const bool error : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (error ? " on the error box" : " on information"));
            MessageBoxDriver wayDriver(*windows);
            wayDriver.Then(way.step).Start();
            if (error) {
                TwMessageDialogWindow::ShowError(Message("Failed."));
            } else {
                TwMessageDialogWindow::ShowInformation(Message("Done."));
            }
            // These entry points return no answer, so the driver's time-out is what tells whether
            // the input itself ended the box.
            EXPECT_FALSE(wayDriver.TimedOutOnce());
            // Needed between the rounds: the box ended by Enter would otherwise swallow the click
            // of the next way.
            LiftMouseBlock();
        }
    }
}

struct QuestionCase {
    const char* name;
    bool yesIsDefault;
    int wayOut; // -1 Enter, -2 close request, else the index of the clicked button
    bool answer;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TwQuestionTest : public TwMessageDialogTest,
                       public testing::WithParamInterface<QuestionCase> {};

TEST_P(TwQuestionTest, AnswersYesOnlyForTheYesButton) {
    const QuestionCase& tested = GetParam();
    // Built in the test body because the steps need the fixture's window system, which does not
    // exist yet when the table of cases is made.
    MessageBoxDriver::Step way = tested.wayOut == -1   ? Key(TwVirtualKey::Return)
                                 : tested.wayOut == -2 ? MessageBoxDriver::CloseRequest(*system)
                                                       : Click(tested.wayOut);
    driver->Then(way).Start();
    EXPECT_EQ(TwMessageDialogWindow::AskQuestion(Message("Delete the folder?"), nullptr,
                                                 tested.yesIsDefault),
              tested.answer);
    EXPECT_FALSE(driver->TimedOutOnce());
}

// Enter presses the default button, so its answer follows yesIsDefault. Both clicks go to the
// button that is not the default, which shows that the clicked button counts. The close request
// has Yes as default and still answers false, so dismissing the box is not the same as Enter.
INSTANTIATE_TEST_SUITE_P(Answers, TwQuestionTest,
                         testing::Values(QuestionCase{"EnterOnYes", true, -1, true},
                                         QuestionCase{"EnterOnNo", false, -1, false},
                                         QuestionCase{"ClickYes", false, 0, true},
                                         QuestionCase{"ClickNo", true, 1, false},
                                         QuestionCase{"CloseRequest", true, -2, false}),
                         [](const testing::TestParamInfo<QuestionCase>& info) {
                             return info.param.name;
                         });

TEST_F(TwMessageDialogTest, EscapeLeavesTheQuestionOpen) {
    bool openAfterEscape = false;
    // The middle step looks at the box after Escape has been handled: still open modally, with a
    // result of 0, which means not answered yet. The click on No then ends it, since otherwise
    // AskQuestion would not return.
    driver->Then(Key(TwVirtualKey::Escape))
        .Then([&](TwMessageDialogWindow& box) {
            openAfterEscape =
                box.GetWindowState().IsOpenModal() && box.GetWindowState().GetModalResult() == 0;
        })
        .Then(Click(1))
        .Start();
    EXPECT_FALSE(TwMessageDialogWindow::AskQuestion(Message("Cancel the download?")));
    EXPECT_TRUE(openAfterEscape);
    EXPECT_FALSE(driver->TimedOutOnce());
}

// The built box returns the modal value of the clicked button; Escape and a close request end
// it with 2.
TEST_F(TwMessageDialogTest, BuiltBoxReturnsTheModalValueOfTheWayOut) {
    struct Case {
        const char* name;
        MessageBoxDriver::Step step;
        std::int32_t result;
    };
    const std::vector<Case> cases = {{"second button", Click(1), 7},
                                     {"Enter on the default", Key(TwVirtualKey::Return), 5},
                                     {"Escape", Key(TwVirtualKey::Escape), 2},
                                     {"close request", MessageBoxDriver::CloseRequest(*system), 2}};
    for (const Case& tested : cases) {
        SCOPED_TRACE(tested.name);
        // Three buttons with the first as default. A new box is built for each case, so that no
        // modal result is carried over from the case before.
        TwMessageDialogWindow box(nullptr, "Choose", Message("Which one?"), TwContentRef(), 3, 0);
        ASSERT_EQ(box.GetButtonCount(), 3);
        for (int index = 0; index < box.GetButtonCount(); ++index) {
            box.GetButton(index)->SetContent(Message("Choice"));
        }
        // 5 and 7 differ from each other and from the 2 of a dismissed box, so each result names
        // one way out.
        box.GetButton(0)->SetModalValue(5);
        box.GetButton(1)->SetModalValue(7);
        MessageBoxDriver caseDriver(*windows);
        caseDriver.Then(tested.step).Start();
        EXPECT_EQ(box.ShowModal(TwControl::KeepCurrentOwner()), tested.result);
        // The second button's click is followed by further boxes, and the block it leaves must not
        // reach them.
        LiftMouseBlock();
    }
}

TEST_F(TwMessageDialogTest, DefaultIndexOutsideTheButtonsGivesNoDefaultAndNoFocus) {
    // With two buttons the valid indexes are 0 and 1, so 2 is the first one outside. It is
    // accepted and selects no button, and GetButton gives null for the same index.
    TwMessageDialogWindow box(nullptr, "Box", Message("Text"), TwContentRef(), 2, 2);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(box.GetButton(index)->GetClassFlags() & TwControl::DefaultControlFlag, 0);
        EXPECT_FALSE(box.GetButton(index)->HasFocus());
    }
    EXPECT_EQ(box.GetButton(2), nullptr);
    // Asking for 12 buttons is cut down to MaxButtons rather than refused, so callers should read
    // the count back.
    TwMessageDialogWindow crowded(nullptr, "Box", Message("Text"), TwContentRef(), 12, -1);
    EXPECT_EQ(crowded.GetButtonCount(), TwMessageDialogWindow::MaxButtons);
}

TEST_F(TwMessageDialogTest, ForcedCursorIsLiftedWhileOpenAndRestoredAfterwards) {
    windows->SetCursorId(TwStdCursor::Wait);
    SeenBox seen;
    driver->Then(Record(seen)).Then(Key(TwVirtualKey::Escape)).Start();
    TwMessageDialogWindow::ShowError(Message("Busy."));
    // -1 means that no cursor is forced, so the pointer behaves normally over the box although the
    // program had set the wait cursor.
    EXPECT_EQ(seen.forcedCursor, -1);
    EXPECT_EQ(windows->GetCursorId(), TwStdCursor::Wait);

    // Makes the creation of the next native window throw, which ends AskQuestion on its error
    // path. No driver is started, as no box opens.
    system->failNext = true;
    EXPECT_THROW(TwMessageDialogWindow::AskQuestion(Message("Again?")), TwException);
    EXPECT_EQ(windows->GetCursorId(), TwStdCursor::Wait) << "restored when the box failed";
    // The failed box must not leave a half-made window in the list.
    EXPECT_TRUE(windows->GetTopWindows().empty());
}

TEST_F(TwMessageDialogTest, SharedMessageContentKeepsItsAlignment) {
    TwContentRef shared = Message("Shared text");
    const std::uint8_t before = shared->alignment;
    // If the alignment were already 0, the checks below would pass even when the box had changed
    // the shared content.
    ASSERT_NE(before, 0);
    TwControl other(nullptr, "Other");
    // A second holder of the same content, so that a change made by the box would show up in
    // another control.
    auto* holder = new TwStatic(&other, "Holder", shared);
    SeenBox seen;
    driver->Then(Record(seen)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::ShowInformation(shared);
    // The box shows its message centred, while the shared content and its other holder keep their
    // alignment. The box must therefore centre content of its own.
    EXPECT_EQ(seen.messageAlignment, 0);
    EXPECT_EQ(shared->alignment, before);
    EXPECT_EQ(holder->GetContent()->alignment, before);
}

// A quarter of the primary work area wide for a message that fits; the height follows the
// lines the message needs, and a long message makes the box taller.
TEST_F(TwMessageDialogTest, WidthIsAQuarterOfTheWorkAreaAndHeightFollowsTheMessage) {
    const TwRect work = TwControl::GetWorkArea(nullptr);
    // The edges are inclusive, hence the + 1: a work area from 0 to 1023 is 1024 wide and gives a
    // quarter of 256.
    const std::int32_t quarter = (work.right - work.left + 1) / 4;
    std::string longText;
    // 80 words of 8 characters make 640, enough to need more lines than "Short." does.
    for (int word = 0; word < 80; ++word) {
        longText += "message ";
    }
    SeenBox shortBox;
    SeenBox longBox;
    driver->Then(Record(shortBox)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::ShowInformation(TwContentRef::FromText("Short.", 8));
    MessageBoxDriver longDriver(*windows);
    longDriver.Then(Record(longBox)).Then(Key(TwVirtualKey::Return)).Start();
    TwMessageDialogWindow::ShowInformation(TwContentRef::FromText(longText.c_str(), 8));

    EXPECT_EQ(shortBox.size.x, quarter);
    // A lower limit only, as a long message may widen the box; the short one must match the
    // quarter exactly.
    EXPECT_GE(longBox.size.x, quarter);
    EXPECT_GT(shortBox.size.y, 1) << "the height grows to the layouts at the first show";
    EXPECT_GT(longBox.size.y, shortBox.size.y);
}

// The loader's first use installs the question; QueryClose then asks it and the window obeys.
TEST_F(TwMessageDialogTest, CloseQuestionAsksAndTheWindowObeys) {
    // Called for its effect, the result is not used: without it no close question would be
    // installed for the window below.
    TwControl::TwXmlLoader::Instance();
    TwWindow window(nullptr, "Editor", "Editor");
    // Keeps the test window from saving its state when it closes.
    window.GetFlags().SetAutoSaveState(false);
    window.GetFlags().SetConfirmClose(true);
    window.Show(nullptr);
    TwSystemEvent escape;
    escape.type = TwSystemEvent::KeyDown;
    escape.key = TwVirtualKey::Escape;

    SeenBox seen;
    // Click(1) presses No. The steps are ready before Escape is dispatched, because DispatchEvent
    // does not come back until the question has been answered.
    driver->Then(Record(seen)).Then(Click(1)).Start();
    window.DispatchEvent(escape);
    EXPECT_EQ(seen.message, "Are you sure you want to close the application?");
    EXPECT_EQ(seen.caption, "Question");
    // Unlike the box asked with false above, this question has Yes as default, so the plain Enter
    // further down confirms closing.
    EXPECT_EQ(seen.defaultButton, 0) << "Yes is the default";
    EXPECT_TRUE(window.IsWindowVisible()) << "No keeps the window";

    LiftMouseBlock();
    MessageBoxDriver yesDriver(*windows);
    yesDriver.Then(Key(TwVirtualKey::Return)).Start();
    // The same event object serves again: the first No left the window open and still asking on
    // Escape.
    window.DispatchEvent(escape);
    EXPECT_FALSE(window.IsWindowVisible()) << "Yes closes it";
    EXPECT_FALSE(driver->TimedOutOnce());
    EXPECT_FALSE(yesDriver.TimedOutOnce());
}

} // namespace
