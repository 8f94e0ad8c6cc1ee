// A form on a private X display used by a second client as a person would, through the XTest
// extension: a button opens a popup menu whose submenu item is picked with the keys, text with
// non-ASCII letters is typed into an edit and copied into another through the clipboard, a
// question box opened modally answers the button clicked, and no grab is left behind.
#include "controls/basic/button.h"
#include "controls/core/top_window.h"
#include "controls/layouts/grid_layout.h"
#include "controls/lists/menu.h"
#include "controls/tests/flat_test_style.h"
#include "controls/text/edit.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/tests/message_box_driver.h"
#include "platform/x11/window_system_x11.h"
#include "raster/tests/fake_font.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t SubmenuValue = 21;
const std::u16string Greeting = u"Gr\u00fc\u00dfe";

std::string Utf8Of(const std::u16string& units) {
    return Utf8(TwString::FromUnits(units.data(), static_cast<int>(units.size())));
}

// The flat style with a font, so that edits measure and place their caret.
class FormStyle : public FlatTestStyle {
public:
    static constexpr TwSize EditSize{120, 24};

    FormStyle() {
        SetTypeMinimalSize(TwControlType::Edit, EditSize);
        SetTypeDefaultSize(TwControlType::Edit, EditSize);
    }
    TwFont* GetFont(std::int32_t, TwControl*, std::uint8_t) override { return &font; }

    TwFakeFont font;
};

// Runs functions that another thread hands in on the GUI thread, from a posted event.
class GuiCalls : public TwEventTarget {
public:
    explicit GuiCalls(TwWindows& windows) : windows(windows) {
        event.AddHandler(this, &GuiCalls::Run);
    }
    ~GuiCalls() override { DisconnectEvents(); }

    // The function's result, or the fallback when the GUI thread did not run it within the bound.
    template <typename Result>
    Result Call(std::function<Result()> function, Result fallback) {
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(function));
        std::future<Result> result = task->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back([task] { (*task)(); });
        }
        event.Post(&windows, TwOnClickParams{});
        return result.wait_for(DisplayTimeout) == std::future_status::ready ? result.get()
                                                                            : fallback;
    }

private:
    void Run(const TwOnClickParams&) {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(mutex);
            due.swap(queue);
        }
        for (const std::function<void()>& function : due) {
            function();
        }
    }

    TwWindows& windows;
    std::mutex mutex;
    std::vector<std::function<void()>> queue; // guarded by mutex
    TwOnClick event;
};

// The form: a button that opens the menu, two edits and a button that asks a question.
class Form : public TwEventTarget {
public:
    explicit Form(TwWindows& windows)
        : window(nullptr, "Form", "Form"), menu(nullptr, "Menu"), submenu(new TwMenu()),
          driver(windows) {
        window.GetFlags().SetAutoSaveState(false);
        window.GetFlags().SetMoveToScreenCenter(false);
        auto* grid = new TwLayoutGrid(&window, 1, 0);
        menuButton = new TwButton(&window, "MenuButton", TwContentRef::FromText("Menu", 24), this,
                                  &Form::OnMenuButton);
        first = new TwEdit(&window, "First", TwString());
        second = new TwEdit(&window, "Second", TwString());
        askButton = new TwButton(&window, "AskButton", TwContentRef::FromText("Ask", 24), this,
                                 &Form::OnAskButton);
        for (TwControl* control :
             {static_cast<TwControl*>(menuButton), static_cast<TwControl*>(first),
              static_cast<TwControl*>(second), static_cast<TwControl*>(askButton)}) {
            grid->AddControl(control);
        }

        // "More", the second row, opens the submenu; its first row is current when it opens.
        submenu->AddItem(new TwMenuItem(TwContentRef::FromText("Sub one", 24), SubmenuValue));
        submenu->AddItem(new TwMenuItem(TwContentRef::FromText("Sub two", 24), SubmenuValue + 1));
        submenu->SetCurrentItem(0, false);
        auto* more = new TwMenuItem(TwContentRef::FromText("More", 24), 1);
        more->SetSubmenu(submenu, true);
        menu.AddItem(new TwMenuItem(TwContentRef::FromText("First", 24), 1));
        menu.AddItem(more);
        menu.AddItem(new TwMenuItem(TwContentRef::FromText("Last", 24), 2));
        menu.GetClosedCallback().AddHandler(this, &Form::OnMenuClosed);

        // The question box: the driver reads where its "No" button is once it is open.
        driver.Then([this](TwMessageDialogWindow& box) {
            const TwButton& no = *box.GetButton(1);
            noX = no.GetWindowOrigin().x + no.GetSizeValue().x / 2;
            noY = no.GetWindowOrigin().y + no.GetSizeValue().y / 2;
            noCornerX = no.GetWindowOrigin().x + 1;
            noCornerY = no.GetWindowOrigin().y + 1;
            boxWindow = static_cast<unsigned long>(box.GetNativeWindow()->GetNativeHandle());
        });
    }
    ~Form() override { DisconnectEvents(); }

    static TwPoint CentreOf(const TwControl& control) {
        return TwPoint{control.GetWindowOrigin().x + control.GetSizeValue().x / 2,
                       control.GetWindowOrigin().y + control.GetSizeValue().y / 2};
    }
    static Window Native(const TwControl& window) {
        return static_cast<Window>(window.GetNativeWindow()->GetNativeHandle());
    }
    std::u16string Units(const TwEdit& edit) const {
        const TwString text = edit.GetText();
        std::u16string units;
        for (int index = 0; index < text.GetLength(); ++index) {
            units.push_back(text[index]);
        }
        return units;
    }

    // Ends whatever is open: the menu, then the form's run.
    void Finish() {
        if (menu.GetFlags().IsVisible()) {
            menu.Cancel();
        }
        window.EndModal(1);
    }

    TwWindow window;
    TwMenu menu;
    TwMenu* submenu; // owned by the menu's "More" item
    TwButton* menuButton = nullptr;
    TwEdit* first = nullptr;
    TwEdit* second = nullptr;
    TwButton* askButton = nullptr;
    MessageBoxDriver driver;

    std::atomic<bool> menuShown{false};
    std::atomic<std::int32_t> chosen{-2}; // the menu's result once it closed
    std::atomic<int> answer{-1};          // 1 "Yes", 0 "No" once the box returned
    std::atomic<unsigned long> boxWindow{0};
    std::atomic<int> noX{0};
    std::atomic<int> noY{0};
    std::atomic<int> noCornerX{0};
    std::atomic<int> noCornerY{0};

private:
    void OnMenuButton(const TwOnClickParams&) {
        menu.Show(menuButton);
        menuShown = menu.HoldsInputGrab();
    }
    void OnMenuClosed(const TwOnNotifyParams&) { chosen = menu.GetResultValue(); }
    void OnAskButton(const TwOnClickParams&) {
        driver.Start();
        answer = TwMessageDialogWindow::AskQuestion(TwContentRef::FromText("Keep it?", 24), &window)
                     ? 1
                     : 0;
    }
};

TEST(TwEndToEndX11Test, MenuEditsClipboardAndQuestionThroughASecondClient) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
    {
        TwXTestClient probe;
        ASSERT_NE(probe.GetDisplay(), nullptr);
        ASSERT_TRUE(probe.HasXTest()) << "the server or libXtst.so.6 lacks the XTest extension";
        // The letters the default keymap lacks get keys before the form's connection reads it.
        ASSERT_TRUE(probe.MapKeysym(0xfc) && probe.MapKeysym(0xdf)) << "no spare key";
    }
    TwModule module;
    module.SetName("TwEndToEndX11Test");
    auto windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
    TwSetWindows(windows.get());
    auto style = std::make_unique<FormStyle>();
    style->Initialize(windows.get());
    windows->SetDefaultStyle(std::move(style));
    {
        Form form(*windows);
        GuiCalls gui(*windows);
        const Window formWindow = Form::Native(form.window);
        const Window menuWindow = Form::Native(form.menu);
        const Window submenuWindow = Form::Native(*form.submenu);

        // What the person saw, checked on the GUI thread once the form's run ended.
        std::atomic<int> stepsDone{0};
        std::atomic<const char*> stoppedAt{"nowhere"};
        std::atomic<bool> grabsFree{false};
        std::u16string firstText;
        std::u16string secondText;
        std::thread person([&] {
            TwXTestClient client;
            const auto centre = [&](TwControl* control) {
                return gui.Call<TwPoint>([control] { return Form::CentreOf(*control); }, {-1, -1});
            };
            const auto textOf = [&](TwEdit* edit) {
                return gui.Call<std::u16string>([&form, edit] { return form.Units(*edit); }, u"?");
            };
            // A click as a person makes it: not so soon after the last that it makes a double
            // click with it (the window system pairs presses in one window within 500 ms).
            const auto click = [&](Window window, TwPoint point) {
                std::this_thread::sleep_for(600ms);
                client.FakeClickLeft(window, point);
            };
            // Clicks into the edit until it has the focus.
            const auto clickInto = [&](TwEdit* edit) {
                const TwPoint point = centre(edit);
                return WaitUntil([&] {
                    click(formWindow, point);
                    return client.GetInputFocus() == formWindow &&
                           gui.Call<bool>([edit] { return edit->HasFocus(); }, false);
                });
            };
            const auto stop = [&](const char* where) { stoppedAt = where; };
            const auto steps = [&] {
                // 1. A click opens the menu; Down, Right and Return pick the submenu's row.
                if (!WaitUntil([&] { return client.Viewable(formWindow); })) {
                    return stop("the form never showed");
                }
                const TwPoint menuButton = centre(form.menuButton);
                click(formWindow, menuButton);
                if (!WaitUntil([&] { return form.menuShown.load(); }) ||
                    !WaitUntil([&] { return client.Viewable(menuWindow); })) {
                    return stop("the click on the menu button opened no menu");
                }
                // The menu opens under the pointer: the pointer on the first row makes it
                // current, whatever the row under the pointer was.
                const TwRect firstRow =
                    gui.Call<TwRect>([&form] { return form.menu.GetItemRect(0); }, {});
                client.FakeMotion(menuWindow, {(firstRow.left + firstRow.right) / 2,
                                               (firstRow.top + firstRow.bottom) / 2});
                if (!WaitUntil([&] {
                        return gui.Call<int>([&form] { return form.menu.GetCurrentIndex(); }, -1) ==
                               0;
                    })) {
                    return stop("the pointer on the first row did not make it current");
                }
                client.FakeKeysym(0xff54); // Down: "More", which opens the submenu
                if (!WaitUntil([&] { return client.Viewable(submenuWindow); })) {
                    return stop("the submenu never showed");
                }
                client.FakeKeysym(0xff53); // Right: into the submenu
                if (!WaitUntil([&] { return client.GetInputFocus() == submenuWindow; })) {
                    return stop("the submenu never took the focus");
                }
                client.FakeKeysym(0xff0d); // Return
                if (!WaitUntil([&] { return form.chosen.load() != -2; })) {
                    return stop("the menu never closed");
                }
                stepsDone = 1;

                // 2. The greeting typed into the first edit.
                if (!clickInto(form.first)) {
                    return stop("the first edit never took the focus");
                }
                if (!client.FakeTyping(Greeting) ||
                    !WaitUntil([&] { return textOf(form.first) == Greeting; })) {
                    return stop("the first edit never showed the greeting");
                }
                stepsDone = 2;

                // 3. Select all, copy, and paste into the second edit.
                client.FakeKeysym('a', true);
                client.FakeKeysym('c', true);
                if (!clickInto(form.second)) {
                    return stop("the second edit never took the focus");
                }
                client.FakeKeysym('v', true);
                if (!WaitUntil([&] { return textOf(form.second) == Greeting; })) {
                    return stop("the paste never arrived");
                }
                stepsDone = 3;

                // 4. The question box answers the button clicked: "No".
                click(formWindow, centre(form.askButton));
                const bool boxShown = WaitUntil([&] {
                    const Window box = form.boxWindow.load();
                    if (box == 0 || !client.Viewable(box)) {
                        return false;
                    }
                    const std::vector<std::uint32_t> pixels =
                        client.ReadPixels(box, form.noCornerX.load(), form.noCornerY.load(), 1, 1);
                    return !pixels.empty() &&
                           pixels[0] == (FlatTestStyle::ButtonColor.ToValue() & 0xFFFFFFu);
                });
                if (!boxShown) {
                    return stop("the question box never showed");
                }
                click(form.boxWindow.load(), {form.noX.load(), form.noY.load()});
                if (!WaitUntil([&] { return form.answer.load() != -1; })) {
                    return stop("the question box never answered");
                }
                stepsDone = 4;

                // 5. Nothing holds the pointer or the keyboard any more.
                grabsFree = WaitUntil([&] { return client.CanGrabPointerAndKeyboard(); });
            };
            steps();
            firstText = textOf(form.first);
            secondText = textOf(form.second);
            // Ends the form's run however far the steps came.
            gui.Call<bool>(
                [&form] {
                    form.Finish();
                    return true;
                },
                false);
        });
        {
            // The person ends the run whatever happens; each of their waits is bounded.
            TwWaitBound run("the form's run", std::chrono::minutes(3));
            form.window.ShowModal(nullptr);
        }
        windows->ExecutePendingEvents();
        TwJoin(person);

        EXPECT_EQ(stepsDone.load(), 4) << stoppedAt.load();
        EXPECT_EQ(form.chosen.load(), SubmenuValue);
        EXPECT_FALSE(form.menu.HoldsInputGrab());
        EXPECT_EQ(Utf8Of(firstText), Utf8Of(Greeting));
        EXPECT_EQ(Utf8Of(secondText), Utf8Of(Greeting));
        EXPECT_EQ(form.answer.load(), 0) << "the box did not answer \"No\"";
        EXPECT_FALSE(form.driver.TimedOutOnce());
        EXPECT_TRUE(grabsFree.load()) << "a pointer or keyboard grab was left";
    }
    TwSetWindows(nullptr);
    windows.reset();
}

} // namespace
