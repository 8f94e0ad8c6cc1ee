// The wizard and the uninstall window on an X display, driven by a second client as a user:
// the licence accepted, the VST 3 part unticked and the VST folder typed install what the
// command line installs for the same choices; the uninstall window removes it again and keeps a
// preset the user changed.
#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/core/top_window.h"
#include "controls/stml/document.h"
#include "controls/text/edit.h"
#include "layout/dialogs/message_dialog.h"
#include "platform/x11/window_system_x11.h"
#include "setup/payload_builder.h"
#include "setup/registry_key.h"
#include "setup/sfx.h"
#include "setup/tests/setup_test_support.h"
#include "setup/wizard/setup_page.h"
#include "setup/wizard/setup_window.h"
#include "setup/wizard/uninstall_window.h"
#include "streams/path.h"
#include "styles/textured/default_style.h"
#include "testing/bounded_wait.h"
#include "testing/child_process.h"
#include "testing/read_file.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/large_resource_library.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

// Xlib last: its macros clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

const std::string Template = std::string(TW_SETUP_DATA_DIR) + "/setup_definition.xml";
const std::string Bare = TW_SETUP_BARE_PROGRAM;

struct Target {
    unsigned long window = 0;
    TwPoint point{};
    // The window's size when the point was taken: the click waits until the server's window has
    // it too, so that it does not land beside a control that a resize is moving.
    TwPoint windowSize{};
};

// One user action: where to click (found on the GUI thread once it can be done), the text typed
// over the clicked edit's contents, if any, and what shows that the action took (on the GUI
// thread; without one: the action can no longer be found, as a page left or a box closed).
struct Action {
    std::function<std::optional<Target>()> find;
    std::u16string typed;
    std::function<bool()> took;
    // A key pressed instead of the click (the target's window has the focus), 0: none.
    unsigned long key = 0;
};

TwControl* FindNamed(TwControl& parent, const TwString& name) {
    for (TwControl* child : parent.GetChildren()) {
        if (child->GetName() == name) {
            return child;
        }
    }
    return nullptr;
}

Target Centre(TwControl& control) {
    TwControl* top = control.GetRoot();
    return {static_cast<unsigned long>(top->GetNativeWindow()->GetNativeHandle()),
            TwPoint{control.GetWindowOrigin().x + control.GetSizeValue().x / 2,
                    control.GetWindowOrigin().y + control.GetSizeValue().y / 2},
            top->GetSizeValue()};
}

// Whether the server shows the window at the size the target was taken at.
bool HasSize(TwXTestClient& person, const Target& target) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(person.GetDisplay(), target.window, &attributes) != 0 &&
           attributes.width == target.windowSize.x && attributes.height == target.windowSize.y;
}

// Runs the actions as a user in order: a tick posted to the GUI thread publishes the target of
// the next action when it can be reached; the user's thread clicks (and types) it; the tick then
// waits for the action to take and publishes it once more when it has not taken after a while
// (a click the server delivered while the window was still settling). Every wait is bounded:
// the tick goes on after the last action until the modal runs have ended; when the deadline
// passes first, the tick ends every open modal run with GaveUp, so the test fails instead of
// hanging. A GUI thread that stops handling the ticks is caught by the test's own bound around
// the run (TwWaitBound).
class UserScript : public TwEventTarget {
public:
    UserScript(TwWindows& windows, std::vector<Action> actions)
        : windows(windows), actions(std::move(actions)) {
        tick.AddHandler(this, &UserScript::OnTick);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        tick.Post(&windows, TwOnClickParams{});
        user = std::thread([this] { Act(); });
    }
    ~UserScript() override {
        finished = true;
        TwJoin(user);
    }

    static constexpr std::int32_t GaveUp = 99;
    // The number of actions made (the last one ends the run, so it is counted once clicked).
    int Done() const { return clickedAction.load() + 1; }

private:
    // How long an action may take to show its effect before it is made again.
    static constexpr std::chrono::seconds RetryAfter{3};

    void OnTick(const TwOnClickParams&) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline) {
            for (TwControl* top : windows.GetTopWindows()) {
                if (top->GetWindowState().IsOpenModal()) {
                    top->EndModal(GaveUp);
                }
            }
            return;
        }
        const std::size_t count = actions.size();
        if (waitingForClick && clickedTicket.load() == ticket) {
            waitingForClick = false;
            clicked = true;
            clickedAt = now;
        }
        if (!waitingForClick && clicked && current < count) {
            const Action& action = actions[current];
            if (action.took ? action.took() : !action.find().has_value()) {
                ++current;
                clicked = false;
            } else if (now - clickedAt > RetryAfter) {
                clicked = false; // published again below
            }
        }
        if (!waitingForClick && !clicked && current < count) {
            if (const std::optional<Target> found = actions[current].find()) {
                std::lock_guard locked(lock);
                target = *found;
                typed = actions[current].typed;
                key = actions[current].key;
                action = static_cast<int>(current);
                waitingForClick = true;
                publishedTicket = ++ticket;
            }
        }
        // The GUI thread idles a little between looks while the user acts.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tick.Post(&windows, TwOnClickParams{});
    }

    void Act() {
        TwXTestClient person;
        if (!person.HasXTest()) {
            return;
        }
        int made = 0;
        while (!finished.load() && std::chrono::steady_clock::now() < deadline) {
            Target shown;
            std::u16string text;
            unsigned long pressed = 0;
            int index = 0;
            int seen = 0;
            bool ready = false;
            if (publishedTicket.load() > made) {
                std::lock_guard locked(lock);
                seen = publishedTicket.load();
                shown = target;
                text = typed;
                pressed = key;
                index = action;
                ready = person.Viewable(shown.window) && HasSize(person, shown) &&
                        (pressed == 0 || person.GetInputFocus() == shown.window);
            }
            if (!ready) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (pressed != 0) {
                person.FakeKeysym(pressed);
            } else {
                person.FakeClickLeft(shown.window, shown.point);
            }
            if (!text.empty()) {
                person.FakeKeysym(XK_a, true);
                person.FakeTyping(text);
            }
            made = seen;
            clickedAction = std::max(clickedAction.load(), index);
            clickedTicket = seen;
        }
    }

    TwWindows& windows;
    std::vector<Action> actions;
    std::chrono::steady_clock::time_point deadline;
    // The GUI thread's side.
    std::size_t current = 0; // the action being made
    bool waitingForClick = false;
    bool clicked = false;
    std::chrono::steady_clock::time_point clickedAt;
    int ticket = 0;
    // What the user clicks next, under lock.
    std::mutex lock;
    Target target;
    std::u16string typed;
    unsigned long key = 0;
    int action = 0;
    std::atomic<int> publishedTicket{0};
    // The user's side.
    std::atomic<int> clickedTicket{0};
    std::atomic<int> clickedAction{-1};
    std::atomic<bool> finished{false};
    TwOnClick tick;
    std::thread user;
};

// Files below a folder: relative path -> content.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
        }
    }
    return files;
}

// What the two installations must share: the records (setup.state, the key store, the menu
// entries) name their own folders, so only their presence is compared.
std::map<std::string, std::string> Comparable(std::map<std::string, std::string> files) {
    for (auto& [path, content] : files) {
        if (path.ends_with("setup.state") || path.ends_with(".desktop") ||
            path.find("Registry") != std::string::npos) {
            content = "(record)";
        }
    }
    return files;
}

class TwWizardX11Test : public TwSetupTest {
protected:
    void SetUp() override {
        TwSetupTest::SetUp();
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        const std::string library = GetFixtureFiles()[1].content;
        WriteFile(Native("/build/bundle/vst/TwFake.so"), library);
        WriteFile(Native("/build/bundle/vst3/TwFake.vst3/Contents/x86_64-linux/TwFake.so"),
                  library);
        WriteFile(Native("/build/twstyle.twrf"), "style");
        WriteFile(Native("/build/presets/TwFakepresets.xml"), "<presets/>\n");
        WriteFile(Native("/LICENCE.TXT"), "Licence terms.\n");
        TwPayloadSources sources;
        sources.bundleFolder = Path("/build/bundle");
        sources.plugins.Add(TwString("TwFake"));
        sources.licenceFile = Path("/LICENCE.TXT");
        sources.styleFile = Path("/build/twstyle.twrf");
        sources.presetFolder = Path("/build/presets");
        StagePayload(sources, Path("/staging"));
        program = Native("/quillbox-setup");
        BuildSetupProgram(FromNativePath(Bare.c_str()), FromNativePath(Template.c_str()),
                          Path("/staging"), TwString(), FromNativePath(program.c_str()));

        module.SetName("TwWizardX11Test");
        windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
        TwSetWindows(windows.get());
        TwInstallDefaultStyle(*windows);
    }
    void TearDown() override {
        CloseWizard();
        TwSetWindows(nullptr);
        windows.reset();
    }

    std::optional<Target> OnPage(TwSetupWindow& window, const char* page, const char* control) {
        TwSetupPage* current = window.GetCurrentPage();
        if (!window.GetWindowState().IsOpenModal() || window.FindTopModalWindow() != nullptr ||
            current == nullptr || current->GetName() != TwString(page)) {
            return std::nullopt;
        }
        TwControl* found = TwString(control) == TwString("Next") ? window.GetNextButton()
                           : TwString(control) == TwString("Exit")
                               ? window.GetExitButton()
                               : FindNamed(*current, TwString(control));
        if (found == nullptr || !found->GetFlags().IsVisible() || !found->GetFlags().IsEnabled()) {
            return std::nullopt;
        }
        return Centre(*found);
    }

    // The wizard over the program's payload, for one user; it lives until CloseWizard.
    TwSetupWindow& OpenWizard() {
        payload = std::make_unique<TwSfx>(FromNativePath(program.c_str()));
        library = std::make_unique<TwLargeResourceLibrary>();
        library->Open(*payload);
        TwSetupWindowSource source;
        source.definition = &library->GetDirectory();
        source.library = library.get();
        source.programPath = FromNativePath(program.c_str());
        source.keyStoreFolder = GetKeyStoreFolder(false);
        wizard = std::make_unique<TwSetupWindow>(source);
        return *wizard;
    }
    void CloseWizard() {
        wizard.reset();
        library.reset();
        payload.reset();
    }

    std::string program;
    TwModule module;
    std::unique_ptr<TwWindows> windows;
    std::unique_ptr<TwSfx> payload;
    std::unique_ptr<TwLargeResourceLibrary> library;
    std::unique_ptr<TwSetupWindow> wizard;
};

// Beyond the script's own deadline: the bound of a modal run whose GUI thread stopped handling
// the script's ticks.
constexpr std::chrono::seconds RunBound{150};

// Enter presses the focused control: from the welcome page the first Enter goes on to the
// licence, where two more do nothing (the focus is on the licence, not on Exit, whose question
// would take Yes); the box is then ticked as the page left it.
TEST_F(TwWizardX11Test, EnterNeverPressesExit) {
    TwSetupWindow& window = OpenWizard();
    const auto on = [&](const char* page, const char* control) {
        return [&window, this, page, control] { return OnPage(window, page, control); };
    };
    const auto onPage = [&window](const char* page) {
        return [&window, page]() -> std::optional<Target> {
            TwSetupPage* current = window.GetCurrentPage();
            if (!window.GetWindowState().IsOpenModal() || window.FindTopModalWindow() != nullptr ||
                current == nullptr || current->GetName() != TwString(page)) {
                return std::nullopt;
            }
            return Centre(*current);
        };
    };
    const auto delivered = [] { return true; };
    bool asked = false;
    const auto quiet = [&window, &asked] {
        asked = asked || window.FindTopModalWindow() != nullptr;
        return !asked;
    };
    const auto licenceTicked = [&window] {
        auto* box = dynamic_cast<TwCheckBox*>(
            FindNamed(*window.FindPage(TwString("licence")), TwString("licenceagree")));
        return box != nullptr && box->GetCheckState() == TwCheckBox::On;
    };
    const auto endRun = [&window]() -> std::optional<Target> {
        if (window.GetWindowState().IsOpenModal()) {
            window.EndRun(3);
        }
        return std::nullopt;
    };
    UserScript user(*windows, {{onPage("onstart"), {}, {}, XK_Return},
                               {onPage("licence"), {}, delivered, XK_Return},
                               {onPage("licence"), {}, quiet, XK_Return},
                               {on("licence", "licenceagree"), {}, licenceTicked},
                               {endRun, {}, {}}});
    TwWaitBound running("the wizard's modal run", RunBound);
    EXPECT_EQ(window.ShowModal(nullptr), 3);
    EXPECT_FALSE(asked) << "an Enter press asked to exit";
    EXPECT_EQ(Utf8(window.GetCurrentPage()->GetName()), "licence");
}

TEST_F(TwWizardX11Test, UserInstallsWithoutOnePartAndUninstalls) {
    const std::string typed = home + "/plugins/vst";
    {
        TwSetupWindow& window = OpenWizard();
        const auto on = [&](const char* page, const char* control) {
            return [&window, this, page, control] { return OnPage(window, page, control); };
        };
        const auto named = [&window](const char* page, const char* control) -> TwControl* {
            TwSetupPage* shown = window.FindPage(TwString(page));
            return shown == nullptr ? nullptr : FindNamed(*shown, TwString(control));
        };
        const auto ticked = [named](const char* page, const char* control, bool on) {
            return [named, page, control, on] {
                auto* box = dynamic_cast<TwCheckBox*>(named(page, control));
                return box != nullptr && (box->GetCheckState() == TwCheckBox::On) == on;
            };
        };
        const auto holds = [named, typed] {
            auto* edit = dynamic_cast<TwEdit*>(named("directories", "vstplugins"));
            return edit != nullptr && Utf8(edit->GetText()) == typed;
        };
        UserScript user(
            *windows,
            {{on("onstart", "Next"), {}, {}},
             {on("licence", "licenceagree"), {}, ticked("licence", "licenceagree", true)},
             {on("licence", "Next"), {}, {}},
             // VST3 plugins
             {on("components", "CheckBox1"), {}, ticked("components", "CheckBox1", false)},
             {on("components", "Next"), {}, {}},
             {on("directories", "vstplugins"), std::u16string(typed.begin(), typed.end()), holds},
             {on("directories", "Next"), {}, {}},
             {on("onsuccess", "Exit"), {}, {}}});
        TwWaitBound running("the wizard's modal run", RunBound);
        const std::int32_t result = window.ShowModal(nullptr);
        EXPECT_EQ(user.Done(), 8) << "the user's actions stopped early";
        EXPECT_EQ(result, 2);
        CloseWizard();
    }

    // The command line with the defaults, into a home of its own.
    const std::string reference = Native("/reference");
    const TwCommandResult cli = TwRunCommand(
        "'" + program + "' install --yes --prefix '" + reference + "'", std::chrono::minutes(2));
    ASSERT_TRUE(cli.finished && cli.exitCode == 0) << cli.output;
    std::map<std::string, std::string> expected;
    for (const auto& [path, content] : Tree(reference)) {
        if (path.starts_with(".vst3/")) {
            continue; // the part the user unticked
        }
        expected[path.starts_with(".vst/") ? "plugins/vst/" + path.substr(5) : path] = content;
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Comparable(Tree(home)), Comparable(expected));

    // A preset the user changed stays when the uninstall window removes the rest.
    std::string preset;
    for (const auto& [path, content] : Tree(home)) {
        if (path.ends_with("TwFakepresets.xml")) {
            preset = home + "/" + path;
        }
    }
    ASSERT_FALSE(preset.empty());
    WriteFile(preset, "<presets changed=\"1\"/>\n");
    const std::string mainPath = home + "/.local/share/Tarvelwork/Quillbox 6";
    {
        TwUninstallWindowSource source;
        source.statePath = FromNativePath((mainPath + "/setup.state").c_str());
        TwUninstallWindow window(source);
        std::string report;
        const auto box = [this, &report]() -> std::optional<Target> {
            for (TwControl* top : windows->GetTopWindows()) {
                auto* shown = dynamic_cast<TwMessageDialogWindow*>(top);
                if (shown != nullptr && shown->GetWindowState().IsOpenModal() &&
                    shown->GetButtonCount() > 0) {
                    const TwContentData* data = shown->GetMessageStatic()->GetContent().GetData();
                    report =
                        Utf8(data->richText != nullptr ? data->richText->GetSource() : data->text);
                    return Centre(*shown->GetButton(0));
                }
            }
            return std::nullopt;
        };
        UserScript user(*windows, {{[&]() -> std::optional<Target> {
                                        if (!window.GetWindowState().IsOpenModal() ||
                                            window.FindTopModalWindow() != nullptr ||
                                            !window.GetUninstallButton()->GetFlags().IsEnabled()) {
                                            return std::nullopt;
                                        }
                                        return Centre(*window.GetUninstallButton());
                                    },
                                    {},
                                    {}},
                                   {box, {}, {}}});
        TwWaitBound running("the uninstall window's modal run", RunBound);
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        EXPECT_EQ(user.Done(), 2);
        // The kept preset is named, and is no failure.
        EXPECT_NE(report.find("These files have been kept for you:"), std::string::npos) << report;
        EXPECT_NE(report.find(preset), std::string::npos) << report;
        EXPECT_EQ(report.find("could not be deleted"), std::string::npos) << report;
    }
    EXPECT_FALSE(fs::exists(home + "/plugins/vst/TwFake.so"));
    EXPECT_FALSE(fs::exists(mainPath + "/setup.state"));
    EXPECT_TRUE(fs::exists(preset));
}

} // namespace
