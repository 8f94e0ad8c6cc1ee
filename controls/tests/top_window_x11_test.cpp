// A top window on a private X display (it takes the focus and grabs the pointer): a grid of small
// statics and buttons laid out by a grid layout and drawn through the base style, opened
// modelessly and modally (a click on a button ends the modal run with its value), embedded into
// a stand-in host window, and its screenshot written as a PNG and checked for its layout.
#include "controls/core/top_window.h"

#include "controls/layouts/grid_layout.h"
#include "controls/tests/flat_test_style.h"
#include "platform/x11/window_system_x11.h"
#include "streams/std_file_stream.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/bitmap.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

constexpr int Columns = 3;

// A button as far as the window needs one: a left click ends the window's run with its value.
class TestButton : public TwControl {
public:
    TestButton(TwControl* parent, const TwString& name, std::int32_t modalValue)
        : TwControl(parent, name), modalValue(modalValue) {
        SetControlTypeValue(TwControlType::Button);
    }
    std::int32_t OnEvent(const TwSystemEvent& event) override {
        if (event.type == TwSystemEvent::LeftButtonUp) {
            ++clicks;
            EndModal(modalValue);
            return 1;
        }
        return event.type == TwSystemEvent::LeftButtonDown ? 1 : TwControl::OnEvent(event);
    }

    std::int32_t modalValue;
    std::atomic<int> clicks{0};
};

// Ends a run from a posted event when the test's click never arrives, so that a fault fails the
// test instead of hanging it.
class Rescuer : public TwEventTarget {
public:
    explicit Rescuer(TwControl& window) : window(window) { event.AddHandler(this, &Rescuer::Run); }
    void Run(const TwOnClickParams&) { window.EndModal(-1); }
    TwControl& window;
    TwOnClick event;
};

// The window's pixels as the server holds them; the bitmap stays empty when they cannot be read.
void Capture(TwXTestClient& client, Window window, int width, int height, TwBitmap& bitmap) {
    const std::vector<std::uint32_t> pixels = client.ReadPixels(window, 0, 0, width, height);
    if (pixels.empty()) {
        return;
    }
    bitmap.Create(TwSize{width, height}, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.At(x, y) = TwColor::FromValue(0xFF000000u | pixels[y * width + x]);
        }
    }
}

bool PixelIs(TwXTestClient& client, Window window, TwPoint point, TwColor colour) {
    const std::vector<std::uint32_t> pixels = client.ReadPixels(window, point.x, point.y, 1, 1);
    return !pixels.empty() && pixels[0] == (colour.ToValue() & 0xFFFFFFu);
}

bool IsChildOf(TwXTestClient& client, Window window, Window parent) {
    const std::vector<TwXTestClient::XWindow> children = client.Children(parent);
    return std::find(children.begin(), children.end(), window) != children.end();
}

class TwTopWindowX11Test : public testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        module.SetName("TwTopWindowX11Test");
        windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
        TwSetWindows(windows.get());
        auto style = std::make_unique<FlatTestStyle>();
        style->Initialize(windows.get());
        windows->SetDefaultStyle(std::move(style));
        client = std::make_unique<TwXTestClient>();
        ASSERT_NE(client->GetDisplay(), nullptr);

        window = std::make_unique<TwWindow>(nullptr, "GridForm", "Grid form");
        window->GetFlags().SetAutoSaveState(false);
        window->GetFlags().SetMoveToScreenCenter(false);
        auto* grid = new TwLayoutGrid(window.get(), Columns, 0);
        for (int column = 0; column < Columns; ++column) {
            auto* label = new TwControl(
                window.get(), TwString::FromChars(("Static" + std::to_string(column)).c_str()));
            label->SetControlTypeValue(TwControlType::Static);
            grid->AddControl(label);
            cells.push_back(label);
        }
        for (int column = 0; column < Columns; ++column) {
            auto* button = new TestButton(
                window.get(), TwString::FromChars(("Button" + std::to_string(column)).c_str()),
                column + 3);
            grid->AddControl(button);
            cells.push_back(button);
            buttons.push_back(button);
        }
    }
    void TearDown() override {
        window.reset();
        client.reset();
        TwSetWindows(nullptr);
        windows.reset();
    }

    Window Native() const {
        return static_cast<Window>(window->GetNativeWindow()->GetNativeHandle());
    }
    // The centre of a control in window coordinates.
    static TwPoint CentreOf(const TwControl& control) {
        return TwPoint{control.GetWindowOrigin().x + control.GetSizeValue().x / 2,
                       control.GetWindowOrigin().y + control.GetSizeValue().y / 2};
    }
    // True once every cell shows its colour on the screen.
    bool CellsShown() {
        for (const TwControl* cell : cells) {
            if (!PixelIs(*client, Native(), CentreOf(*cell),
                         FlatTestStyle::ColorOf(cell->GetControlType()))) {
                return false;
            }
        }
        return true;
    }

    TwModule module;
    std::unique_ptr<TwWindows> windows;
    std::unique_ptr<TwXTestClient> client;
    std::unique_ptr<TwWindow> window;
    std::vector<TwControl*> cells;
    std::vector<TestButton*> buttons;
};

TEST_F(TwTopWindowX11Test, ModelessWindowIsLaidOutAsAGridAndItsScreenshotShowsIt) {
    window->Show(nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return client->Viewable(Native()) && CellsShown(); }, window.get()));

    // Layout: two rows of three, left to right, no overlap, all inside the window.
    for (int index = 0; index < static_cast<int>(cells.size()); ++index) {
        const TwControl& cell = *cells[index];
        const int row = index / Columns;
        const int column = index % Columns;
        EXPECT_GE(cell.GetWindowOrigin().x, 0);
        EXPECT_LE(cell.GetWindowOrigin().x + cell.GetSizeValue().x, window->GetSizeValue().x);
        EXPECT_LE(cell.GetWindowOrigin().y + cell.GetSizeValue().y, window->GetSizeValue().y);
        if (column > 0) {
            const TwControl& left = *cells[index - 1];
            EXPECT_EQ(cell.GetWindowOrigin().y, left.GetWindowOrigin().y) << Utf8(cell.GetName());
            EXPECT_GE(cell.GetWindowOrigin().x, left.GetWindowOrigin().x + left.GetSizeValue().x)
                << Utf8(cell.GetName());
        }
        if (row > 0) {
            const TwControl& above = *cells[index - Columns];
            EXPECT_EQ(cell.GetWindowOrigin().x, above.GetWindowOrigin().x) << Utf8(cell.GetName());
            EXPECT_GE(cell.GetWindowOrigin().y, above.GetWindowOrigin().y + above.GetSizeValue().y)
                << Utf8(cell.GetName());
        }
    }

    // The screenshot as the server shows it, written as a PNG and read back.
    TemporaryFolder folder("tw_screenshot");
    const std::filesystem::path file = folder.GetPath() / "GridForm.png";
    {
        TwBitmap shot;
        Capture(*client, Native(), window->GetSizeValue().x, window->GetSizeValue().y, shot);
        ASSERT_EQ(shot.GetWidth(), window->GetSizeValue().x);
        TwStdFileStream stream(TwString::FromChars(file.c_str()),
                               TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        shot.SavePNG(stream);
    }
    TwBitmap read;
    read.LoadPNGFile(TwString::FromChars(file.c_str()));
    ASSERT_EQ(read.GetWidth(), window->GetSizeValue().x);
    ASSERT_EQ(read.GetHeight(), window->GetSizeValue().y);
    for (const TwControl* cell : cells) {
        const TwColor expected = FlatTestStyle::ColorOf(cell->GetControlType());
        for (const TwPoint point :
             {CentreOf(*cell), cell->GetWindowOrigin(),
              TwPoint{cell->GetWindowOrigin().x + cell->GetSizeValue().x - 1,
                      cell->GetWindowOrigin().y + cell->GetSizeValue().y - 1}}) {
            EXPECT_EQ(read.At(point.x, point.y).ToValue() & 0xFFFFFFu,
                      expected.ToValue() & 0xFFFFFFu)
                << Utf8(cell->GetName()) << " at " << point.x << ", " << point.y;
        }
    }

    window->EndModal(1);
    EXPECT_EQ(window->GetWindowState().GetModalResult(), 1);
    EXPECT_TRUE(WaitUntil([&] { return !client->Viewable(Native()); }, window.get()));
}

TEST_F(TwTopWindowX11Test, ModalRunEndsWithTheValueOfTheClickedButton) {
    const Window native = Native();
    const TestButton& target = *buttons[1];
    // Laid out once here, so that the user's thread only reads where the button is.
    window->ShowWindow();
    ASSERT_TRUE(WaitUntil([&] { return CellsShown(); }, window.get()));
    window->HideWindow();
    const TwPoint buttonCentre = CentreOf(target);
    std::atomic<bool> clicked{false};
    Rescuer rescuer(*window);
    // The user: a client of its own that waits for the button on the screen, then clicks it.
    std::thread user([&] {
        TwXTestClient person;
        const bool seen = WaitUntil([&] {
            return person.Viewable(native) &&
                   PixelIs(person, native, buttonCentre, FlatTestStyle::ButtonColor);
        });
        // Clicks right after a window was hidden are swallowed for a moment; the user clicks
        // again until the button took one.
        const bool taken = seen && WaitUntil([&] {
                               person.ClickLeft(native, buttonCentre);
                               clicked = true;
                               std::this_thread::sleep_for(100ms);
                               return target.clicks.load() > 0;
                           });
        // A click that never ends the run fails the test instead of hanging it.
        if (!taken) {
            rescuer.event.Post(windows.get(), TwOnClickParams{});
        }
    });
    const std::int32_t result = window->ShowModal(nullptr);
    TwJoin(user);

    EXPECT_TRUE(clicked.load());
    EXPECT_EQ(result, target.modalValue);
    EXPECT_FALSE(window->GetWindowState().IsOpenModal());
    EXPECT_TRUE(WaitUntil([&] { return !client->Viewable(native); }, window.get()));
}

TEST_F(TwTopWindowX11Test, EmbedsIntoAHostWindowAndLeavesItAgain) {
    const Window host = client->CreateHostWindow(400, 300);
    window->EmbedInHostWindow(host);
    window->ShowWindow();
    EXPECT_TRUE(window->GetWindowState().IsEmbedded());
    EXPECT_FALSE(window->IsFreeWindow());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return IsChildOf(*client, Native(), host) && client->Viewable(Native()) && CellsShown();
        },
        window.get()));

    window->HideWindow();
    window->EmbedInHostWindow(0);
    EXPECT_FALSE(window->GetWindowState().IsEmbedded());
    EXPECT_TRUE(WaitUntil([&] { return !IsChildOf(*client, Native(), host); }, window.get()));
    XDestroyWindow(client->GetDisplay(), host);
    XSync(client->GetDisplay(), False);
}

// A window the embedded editor owns opens centred over the editor, wherever the host placed it,
// and kept inside the work area (the screen below a 24-pixel menu bar): shifted back over its
// right and bottom edges, its top-left corner below the bar.
TEST_F(TwTopWindowX11Test, AnOwnedWindowOpensOverItsEmbeddedEditorInsideTheWorkArea) {
    Display* display = client->GetDisplay();
    const Window root = DefaultRootWindow(display);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    constexpr int MenuBar = 24;
    const long workArea[4] = {0, MenuBar, screenWidth, screenHeight - MenuBar};
    const Atom workAreaAtom = XInternAtom(display, "_NET_WORKAREA", False);
    XChangeProperty(display, root, workAreaAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(workArea), 4);
    XSync(display, False);

    enum class Expect { Centred, AtRightAndBottomEdges, BelowTheMenuBar };
    struct Case {
        const char* name;
        TwRect host; // on the screen; the editor lies at its top-left corner
        Expect expect;
    };
    const Case cases[] = {
        {"off centre", TwRect{80, 300, 479, 559}, Expect::Centred},
        {"bottom right corner",
         TwRect{screenWidth - 120, screenHeight - 90, screenWidth - 1, screenHeight - 1},
         Expect::AtRightAndBottomEdges},
        {"top left, under the bar", TwRect{0, 0, 119, 59}, Expect::BelowTheMenuBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window host = client->CreateHostWindow(c.host.right - c.host.left + 1,
                                                     c.host.bottom - c.host.top + 1);
        XMoveWindow(display, host, c.host.left, c.host.top);
        XSync(display, False);
        window->EmbedInHostWindow(host);
        window->ShowWindow();
        ASSERT_TRUE(WaitUntil([&] { return client->Viewable(Native()); }, window.get()));
        // The editor's window on the screen, as the server has it.
        XWindowAttributes editor{};
        ASSERT_NE(XGetWindowAttributes(display, Native(), &editor), 0);
        int editorX = 0;
        int editorY = 0;
        Window child = 0;
        ASSERT_TRUE(
            XTranslateCoordinates(display, Native(), root, 0, 0, &editorX, &editorY, &child));

        TwWindow dialog(window.get(), "Dialog", "Dialog");
        dialog.GetFlags().SetAutoSaveState(false);
        dialog.SetMinClientSize({260, 180});
        dialog.ShowWindow();
        const auto native = static_cast<Window>(dialog.GetNativeWindow()->GetNativeHandle());
        ASSERT_TRUE(WaitUntil([&] { return client->Viewable(native); }, &dialog));
        XWindowAttributes placed{};
        ASSERT_NE(XGetWindowAttributes(display, native, &placed), 0);
        const int width = placed.width;
        const int height = placed.height;
        ASSERT_GE(width, 260);
        switch (c.expect) {
        case Expect::Centred:
            EXPECT_EQ(placed.x, editorX + (editor.width - 1) / 2 - width / 2);
            EXPECT_EQ(placed.y, editorY + (editor.height - 1) / 2 - height / 2);
            break;
        case Expect::AtRightAndBottomEdges:
            EXPECT_EQ(placed.x + width, screenWidth);
            EXPECT_EQ(placed.y + height, screenHeight);
            break;
        case Expect::BelowTheMenuBar:
            EXPECT_EQ(placed.x, 0);
            EXPECT_EQ(placed.y, MenuBar);
            break;
        }
        dialog.HideWindow();
        window->HideWindow();
        window->EmbedInHostWindow(0);
        XDestroyWindow(display, host);
        XSync(display, False);
    }
    XDeleteProperty(display, root, workAreaAtom);
    XSync(display, False);
}

TEST_F(TwTopWindowX11Test, AMenuOfTheEmbeddedEditorStaysAboveTheHostAndADialogClosesByTheManager) {
    Display* display = client->GetDisplay();
    const Window host = client->CreateHostWindow(400, 300);
    window->EmbedInHostWindow(host);
    window->ShowWindow();

    TwWindow menu(window.get(), "Menu", "");
    menu.GetFlags().SetAutoSaveState(false);
    menu.SetWindowKind(TwWindowKind::PopupMenu);
    menu.Show(window.get());
    const auto menuNative = static_cast<Window>(menu.GetNativeWindow()->GetNativeHandle());
    ASSERT_TRUE(WaitUntil([&] { return client->Viewable(menuNative); }, &menu));
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, menuNative, &attributes), 0);
    EXPECT_TRUE(attributes.override_redirect);
    Window transientFor = 0;
    ASSERT_NE(XGetTransientForHint(display, menuNative, &transientFor), 0);
    EXPECT_EQ(transientFor, host);
    menu.EndModal(2);

    // The window manager's close button on a modal dialog ends its run with cancel.
    TwWindow dialog(window.get(), "Dialog", "Dialog");
    dialog.GetFlags().SetAutoSaveState(false);
    dialog.SetWindowKind(TwWindowKind::Dialog);
    const auto dialogNative = static_cast<Window>(dialog.GetNativeWindow()->GetNativeHandle());
    Rescuer rescuer(dialog);
    std::atomic<bool> ended{false};
    std::thread manager([&] {
        TwXTestClient wm;
        Display* connection = wm.GetDisplay();
        const bool shown =
            connection != nullptr && WaitUntil([&] { return wm.Viewable(dialogNative); });
        if (!shown) {
            rescuer.event.Post(windows.get(), TwOnClickParams{});
            return;
        }
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = dialogNative;
        message.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        message.xclient.format = 32;
        message.xclient.data.l[0] =
            static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        XSendEvent(connection, dialogNative, False, NoEventMask, &message);
        XSync(connection, False);
        // A request that never ends the run fails the test instead of hanging it.
        if (!WaitUntil([&] { return ended.load(); })) {
            rescuer.event.Post(windows.get(), TwOnClickParams{});
        }
    });
    const std::int32_t result = dialog.ShowModal(window.get());
    ended = true;
    TwJoin(manager);
    EXPECT_EQ(result, 2);

    window->HideWindow();
    window->EmbedInHostWindow(0);
    XDestroyWindow(display, host);
    XSync(display, False);
}

} // namespace
