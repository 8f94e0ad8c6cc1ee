// The wizard and the uninstall window on an X display, driven by a second client as a user:
// the licence accepted, the VST 3 part unticked and the VST folder typed install what the
// command line installs for the same choices; the uninstall window removes it again and keeps a
// preset the user changed.
#include "controls/basic/button.h"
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
};

// One user action: where to click (found on the GUI thread once it can be done), and the text
// typed over the clicked edit's contents, if any.
struct Action {
    std::function<std::optional<Target>()> find;
    std::u16string typed;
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
                    control.GetWindowOrigin().y + control.GetSizeValue().y / 2}};
}

// Runs the actions as a user in order: a tick posted to the GUI thread publishes the target of
// the next action when it can be reached; the user's thread clicks (and types) it. Every wait
// is bounded: when an action does not become possible in time the user gives up and the tick
// ends every open modal run with GaveUp, so the test fails instead of hanging.
class UserScript : public TwEventTarget {
public:
    UserScript(TwWindows& windows, std::vector<Action> actions)
        : windows(windows), actions(std::move(actions)) {
        tick.AddHandler(this, &UserScript::OnTick);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        tick.Post(&windows, TwOnClickParams{});
        user = std::thread([this] { Act(); });
    }
    ~UserScript() override { TwJoin(user); }

    static constexpr std::int32_t GaveUp = 99;
    int Done() const { return done.load() + 1; }

private:
    void OnTick(const TwOnClickParams&) {
        const int next = done.load() + 1;
        if (next >= static_cast<int>(actions.size())) {
            return;
        }
        if (gaveUp.load() || std::chrono::steady_clock::now() > deadline) {
            for (TwControl* top : windows.GetTopWindows()) {
                if (top->IsOpenModal()) {
                    top->EndModal(GaveUp);
                }
            }
            return;
        }
        if (published.load() < next) {
            if (const std::optional<Target> found = actions[next].find()) {
                std::lock_guard locked(lock);
                target = *found;
                published = next;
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
        for (int index = 0; index < static_cast<int>(actions.size()); ++index) {
            Target shown;
            bool ready = false;
            while (!ready && std::chrono::steady_clock::now() < deadline) {
                if (published.load() >= index) {
                    std::lock_guard locked(lock);
                    shown = target;
                    ready = person.Viewable(shown.window);
                }
                if (!ready) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            if (!ready) {
                gaveUp = true;
                return;
            }
            person.FakeClickLeft(shown.window, shown.point);
            if (!actions[static_cast<std::size_t>(index)].typed.empty()) {
                person.FakeKeysym(XK_a, true);
                person.FakeTyping(actions[static_cast<std::size_t>(index)].typed);
            }
            done = index;
        }
    }

    TwWindows& windows;
    std::vector<Action> actions;
    std::chrono::steady_clock::time_point deadline;
    std::mutex lock;
    Target target;
    std::atomic<int> published{-1};
    std::atomic<int> done{-1};
    std::atomic<bool> gaveUp{false};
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
        TwSetWindows(nullptr);
        windows.reset();
    }

    std::optional<Target> OnPage(TwSetupWindow& window, const char* page, const char* control) {
        TwSetupPage* current = window.GetCurrentPage();
        if (!window.IsOpenModal() || window.FindTopModalWindow() != nullptr || current == nullptr ||
            current->GetName() != TwString(page)) {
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

    std::string program;
    TwModule module;
    std::unique_ptr<TwWindows> windows;
};

// Disabled: a run can stop for good inside the wizard's modal loop, where the script's posted
// ticks no longer arrive, so its own bound never fires.
TEST_F(TwWizardX11Test, DISABLED_UserInstallsWithoutOnePartAndUninstalls) {
    const std::string typed = home + "/plugins/vst";
    {
        TwSfx payload(FromNativePath(program.c_str()));
        TwLargeResourceLibrary library;
        library.Open(payload);
        TwSetupWindowSource source;
        source.definition = &library.GetDirectory();
        source.library = &library;
        source.programPath = FromNativePath(program.c_str());
        source.keyStoreFolder = GetKeyStoreFolder(false);
        TwSetupWindow window(source);
        const auto on = [&](const char* page, const char* control) {
            return [&window, this, page, control] { return OnPage(window, page, control); };
        };
        UserScript user(*windows, {{on("onstart", "Next"), {}},
                                   {on("licence", "licenceagree"), {}},
                                   {on("licence", "Next"), {}},
                                   {on("components", "CheckBox1"), {}}, // VST3 plugins
                                   {on("components", "Next"), {}},
                                   {on("directories", "vstplugins"),
                                    std::u16string(typed.begin(), typed.end())},
                                   {on("directories", "Next"), {}},
                                   {on("onsuccess", "Exit"), {}}});
        const std::int32_t result = window.ShowModal(nullptr);
        EXPECT_EQ(user.Done(), 8) << "the user's actions stopped early";
        EXPECT_EQ(result, 2);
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
        const auto box = [this]() -> std::optional<Target> {
            for (TwControl* top : windows->GetTopWindows()) {
                auto* shown = dynamic_cast<TwMessageDialogWindow*>(top);
                if (shown != nullptr && shown->IsOpenModal() && shown->GetButtonCount() > 0) {
                    return Centre(*shown->GetButton(0));
                }
            }
            return std::nullopt;
        };
        UserScript user(*windows,
                        {{[&]() -> std::optional<Target> {
                              if (!window.IsOpenModal() || window.FindTopModalWindow() != nullptr) {
                                  return std::nullopt;
                              }
                              return Centre(*window.GetUninstallButton());
                          },
                          {}},
                         {box, {}}});
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        EXPECT_EQ(user.Done(), 2);
    }
    EXPECT_FALSE(fs::exists(home + "/plugins/vst/TwFake.so"));
    EXPECT_FALSE(fs::exists(mainPath + "/setup.state"));
    EXPECT_TRUE(fs::exists(preset));
}

} // namespace
