// Tests of what the X11 windows tell the window manager and how they take input, on a private
// Xvfb (grabs, the focus and the keymap are server-wide): the kind, transient-for and decoration
// properties of popups and dialogs, UTF-8 titles, the popup's input grab given back on every way
// out, the close request, and typed text through the input method.
#include "platform/x11/window_system_x11.h"

#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// Notes what a window reports, for the tests to check after pumping. A window is given the
// client's bare address, so the client has to outlive it; as locals the client is declared first
// and therefore dies last.
class RecordingClient : public TwNativeWindowClient {
public:
    bool OnSystemEvent(const TwSystemEvent& event) override {
        if (event.type == TwSystemEvent::Character) {
            // One UTF-16 unit is kept per event. A character beyond U+FFFF is expected as two
            // events: U+1F3B5 adds D83C and then DFB5.
            typed.push_back(event.character);
        }
        return true;
    }
    void OnPaint(TwDrawer&, const TwRect&) override { ++paints; }
    void OnCloseRequest() override { ++closeRequests; }

    std::u16string typed;
    int paints = 0;
    int closeRequests = 0;
};

// Plays both ends in one thread: `windows` is the plug-in side with its own X connection, `host` a
// second client that stands for the host and looks at the results from outside. Requests on two
// connections have no order between them, so a result is polled for wherever it may still be on
// its way.
class TwX11WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies use both
        // pointers without checking them.
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        windows = std::make_unique<TwWindows>(nullptr, std::make_unique<TwWindowSystemX11>());
        host = std::make_unique<TwXTestClient>();
        ASSERT_NE(host->GetDisplay(), nullptr);
    }

    TwWindowSystem& System() { return windows->GetWindowSystem(); }

    // No event loop runs here: the plug-in side handles its events when it is pumped, so this
    // pumps it between two checks of the condition.
    template <typename Condition>
    bool PumpUntil(Condition done) {
        return PollUntil(done, [this] { System().ProcessEvents(); });
    }

    // The window comes back hidden, so its kind, owner and place can be set before Show.
    std::unique_ptr<TwNativeWindow> Create(RecordingClient& client, const TwString& caption = {}) {
        TwWindowCreation record;
        record.client = &client;
        record.caption = caption;
        record.size = TwSize{64, 48};
        return System().CreateNativeWindow(record);
    }

    // An editor window embedded into a host top-level, shown and viewable.
    std::unique_ptr<TwNativeWindow> CreateEditor(RecordingClient& client, Window& hostWindow) {
        hostWindow = host->CreateHostWindow(200, 150);
        auto editor = Create(client);
        editor->EmbedWindow(hostWindow);
        editor->Show();
        // X calls a window viewable when its ancestors are mapped too, so this also proves the
        // host window viewable. OtherClientCanGrab needs that of the window it is given.
        EXPECT_TRUE(PumpUntil([&] { return host->Viewable(editor->GetNativeHandle()); }));
        return editor;
    }

    // A property of the window as another client reads it; empty when it is missing.
    std::vector<unsigned long> ReadProperty(Window window, const char* name, Atom& type) {
        Display* display = host->GetDisplay();
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        type = None;
        // Reads at most 64 units of 32 bits, 256 bytes, which is enough for the hints and short
        // titles here, and leaves the property in place. A missing property still counts as
        // Success, with the type None and no items.
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                               AnyPropertyType, &type, &format, &count, &remaining,
                               &data) == Success &&
            data != nullptr) {
            for (unsigned long i = 0; i < count; ++i) {
                // Xlib hands 32-bit items over as longs. Where a long has 64 bits, stepping
                // through the data by four bytes would split the values.
                if (format == 32) {
                    values.push_back(reinterpret_cast<const unsigned long*>(data)[i]);
                } else if (format == 8) {
                    // One element per byte, so a title of six UTF-8 bytes gives six values. Items
                    // of 16 bits would add nothing.
                    values.push_back(data[i]);
                }
            }
            XFree(data);
        }
        return values;
    }

    // Whether another client could take the pointer now (it gives it back at once).
    bool OtherClientCanGrab(Window window) {
        Display* display = host->GetDisplay();
        // The server answers AlreadyGrabbed while the plug-in's connection holds the pointer. The
        // window has to be viewable, since a GrabNotViewable answer would look just the same to
        // the caller.
        const int result = XGrabPointer(display, window, False, ButtonPressMask, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        // Waits until the server has ended this trial grab; otherwise the plug-in's next GrabInput
        // could be refused because of it.
        XSync(display, False);
        return result == GrabSuccess;
    }

    // A key code with the modifier mask its events claim, such as ShiftMask. No modifier key is
    // really pressed.
    struct Stroke {
        int code;
        unsigned int state;
    };
    // Presses and releases each key in turn, as the server sends them to a focused window.
    void Strike(Window target, const std::vector<Stroke>& strokes) {
        Display* display = host->GetDisplay();
        for (const Stroke& stroke : strokes) {
            for (const int type : {KeyPress, KeyRelease}) {
                XEvent key{};
                key.xkey.type = type;
                key.xkey.display = display;
                key.xkey.window = target;
                key.xkey.root = DefaultRootWindow(display);
                key.xkey.keycode = static_cast<unsigned int>(stroke.code);
                key.xkey.state = stroke.state;
                key.xkey.same_screen = True;
                // The mask picks the receivers: the clients that selected this kind of key event
                // on the target. The server's focus plays no part, so the target need not have it.
                XSendEvent(display, target, False, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                           &key);
            }
        }
        XSync(display, False);
    }

    // Members die in reverse order, the host's connection first and the window system after it.
    // Windows from Create refer to the system's Impl and must be gone before that; as locals of a
    // test body they are.
    std::unique_ptr<TwWindows> windows;
    std::unique_ptr<TwXTestClient> host;
};

TEST_F(TwX11WindowManagerTest, EachKindTellsItsTypeOwnerAndDecorations) {
    struct Case {
        TwWindowKind kind;
        const char* type;
        // Window managers leave an override-redirect window alone: no frame, no placement, no
        // focus. Menus and drop-downs need that, while dialogs and tool windows are to be managed.
        bool overrideRedirect;
        bool owned; // owned by the editor, else no owner
    };
    const Case cases[] = {
        {TwWindowKind::PopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true, true},
        {TwWindowKind::DropDown, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", true, true},
        {TwWindowKind::Dialog, "_NET_WM_WINDOW_TYPE_DIALOG", false, false},
        {TwWindowKind::Utility, "_NET_WM_WINDOW_TYPE_UTILITY", false, true},
        {TwWindowKind::Normal, "_NET_WM_WINDOW_TYPE_NORMAL", false, false},
    };
    RecordingClient editorClient;
    Window hostWindow = 0;
    auto editor = CreateEditor(editorClient, hostWindow);
    Display* display = host->GetDisplay();
    for (const Case& tested : cases) {
        RecordingClient client;
        auto window = Create(client);
        window->SetWindowKind(tested.kind);
        window->SetOwnerWindow(tested.owned ? editor.get() : nullptr);
        window->Show();
        const Window id = window->GetNativeHandle();
        // The properties below are read without polling once the window is viewable. A window
        // manager looks at them when the window is mapped, so they have to be on the server by
        // then.
        ASSERT_TRUE(PumpUntil([&] { return host->Viewable(id); })) << tested.type;

        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(display, id, &attributes), 0);
        EXPECT_EQ(attributes.override_redirect != 0, tested.overrideRedirect) << tested.type;
        Atom type = None;
        const auto kind = ReadProperty(id, "_NET_WM_WINDOW_TYPE", type);
        ASSERT_EQ(kind.size(), 1u) << tested.type;
        EXPECT_EQ(kind[0], XInternAtom(display, tested.type, False)) << tested.type;
        // Owned or not, the window stays above the host's top-level that holds the editor.
        Window transientFor = 0;
        ASSERT_NE(XGetTransientForHint(display, id, &transientFor), 0) << tested.type;
        EXPECT_EQ(transientFor, hostWindow) << tested.type;
        const auto motif = ReadProperty(id, "_MOTIF_WM_HINTS", type);
        ASSERT_GE(motif.size(), 3u) << tested.type;
        // The first word holds flags, and the bit of value 2 says that the third word, the
        // decorations, is valid. Both are checked, because a zero there means nothing without its
        // flag.
        EXPECT_EQ(motif[0] & 2, 2u) << "decorations named";
        EXPECT_EQ(motif[2], 0u) << "none";
    }
    XDestroyWindow(display, hostWindow);
}

TEST_F(TwX11WindowManagerTest, WindowsTellTheirPlaceAndSizeAndAnEmbeddedOneItsScreenPlace) {
    Display* display = host->GetDisplay();
    RecordingClient client;
    auto window = Create(client);
    // Right and bottom are inclusive: 300 by 120 at (40, 50) ends at 339 and 169.
    constexpr TwRect Place{40, 50, 40 + 300 - 1, 50 + 120 - 1};
    window->SetRect(Place);
    window->Show();
    const Window id = window->GetNativeHandle();
    ASSERT_TRUE(PumpUntil([&] { return host->Viewable(id); }));
    XSizeHints hints{};
    long given = 0;
    ASSERT_NE(XGetWMNormalHints(display, id, &hints, &given), 0);
    // Many window managers choose a place themselves unless the hints claim a position, so the
    // flags matter as much as the numbers.
    const long told = USPosition | PPosition | USSize | PSize;
    EXPECT_EQ(hints.flags & told, told);
    // Turns the width and height back into inclusive edges: 40 + 300 - 1 = 339 and 50 + 120 - 1 =
    // 169.
    EXPECT_EQ((TwRect{hints.x, hints.y, hints.x + hints.width - 1, hints.y + hints.height - 1}),
              Place);
    EXPECT_EQ(window->GetScreenPosition(), (TwPoint{Place.left, Place.top}));

    // Embedded: its own place is the host window's corner, its screen place the host's.
    RecordingClient editorClient;
    Window hostWindow = 0;
    auto editor = CreateEditor(editorClient, hostWindow);
    XMoveWindow(display, hostWindow, 120, 90);
    // The plug-in side asks for the place on its own connection. Without this round trip it could
    // be answered before the move was carried out.
    XSync(display, False);
    EXPECT_EQ(editor->GetRect().left, 0);
    EXPECT_EQ(editor->GetScreenPosition(), (TwPoint{120, 90}));
    XDestroyWindow(display, hostWindow);
}

TEST_F(TwX11WindowManagerTest, WithoutAnEditorAWindowIsTransientForNoneUntilOwned) {
    RecordingClient client;
    auto window = Create(client);
    window->SetWindowKind(TwWindowKind::Dialog);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return host->Viewable(window->GetNativeHandle()); }));
    Display* display = host->GetDisplay();
    Window transientFor = 0;
    // Zero is the answer for a missing hint. With no embedded editor there is no top-level to
    // name, and the property must be absent rather than hold some default window.
    EXPECT_EQ(XGetTransientForHint(display, window->GetNativeHandle(), &transientFor), 0);

    // An owner given while the window is shown takes effect at once.
    RecordingClient editorClient;
    Window hostWindow = 0;
    auto editor = CreateEditor(editorClient, hostWindow);
    window->SetOwnerWindow(editor.get());
    // The window is mapped already, so no further map tells when the new property has arrived; it
    // has to be polled for.
    EXPECT_TRUE(PumpUntil([&] {
        return XGetTransientForHint(display, window->GetNativeHandle(), &transientFor) != 0 &&
               transientFor == hostWindow;
    }));
    XDestroyWindow(display, hostWindow);
}

TEST_F(TwX11WindowManagerTest, TitlesGoOutAsUtf8) {
    RecordingClient client;
    // The same text as the input below, but as UTF-8 bytes: the note takes four bytes here and a
    // surrogate pair in the UTF-16 literal.
    const std::string title = "Gr\u00FC\u00DFe \u97F3 \U0001F3B5";
    auto window = Create(client, TwString(u"Gr\u00FC\u00DFe \u97F3 \U0001F3B5"));
    // A title travels on the plug-in's own connection, so this client polls for it (bounded).
    Atom type = None;
    std::string seen;
    const auto titleBecomes = [&](const std::string& expected) {
        return PumpUntil([&] {
            const auto bytes = ReadProperty(window->GetNativeHandle(), "_NET_WM_NAME", type);
            // ReadProperty gives one value per byte; assigning the range narrows them back to
            // characters for the comparison.
            seen.assign(bytes.begin(), bytes.end());
            return seen == expected;
        });
    };
    EXPECT_TRUE(titleBecomes(title)) << seen;
    // Holds the type seen by the last read in titleBecomes. Under the type STRING a reader would
    // take the same bytes for Latin-1.
    EXPECT_EQ(type, XInternAtom(host->GetDisplay(), "UTF8_STRING", False));

    window->SetCaption(TwString(u"Zw\u00F6lf"));
    EXPECT_TRUE(titleBecomes("Zw\u00F6lf")) << seen;
}

// The pointer can be grabbed by one client at a time, so a trial grab from the second connection
// tells whether the plug-in side still holds it. The steps build on each other: the first popup
// stays open while the second takes over, and later grabs again.
TEST_F(TwX11WindowManagerTest, APopupsGrabMovesAndIsGivenBackOnEveryWayOut) {
    RecordingClient editorClient;
    Window hostWindow = 0;
    auto editor = CreateEditor(editorClient, hostWindow);
    const auto openPopup = [&](RecordingClient& client) {
        auto popup = Create(client);
        popup->SetWindowKind(TwWindowKind::PopupMenu);
        popup->SetOwnerWindow(editor.get());
        popup->Show();
        EXPECT_TRUE(PumpUntil([&] { return host->Viewable(popup->GetNativeHandle()); }));
        return popup;
    };
    RecordingClient firstClient;
    RecordingClient secondClient;
    // A grab given back reaches the server through the plug-in's own connection, so the other
    // client polls for it (bounded) rather than racing that request.
    auto first = openPopup(firstClient);
    // This temporary window was not shown and dies at the end of the statement. X refuses a grab
    // on a window that is not viewable.
    EXPECT_FALSE(Create(firstClient)->GrabInput(true)) << "a hidden window cannot grab";
    ASSERT_TRUE(first->GrabInput(true));
    EXPECT_FALSE(OtherClientCanGrab(hostWindow));

    // A submenu takes the grab over; the first menu's release leaves it with the submenu.
    auto second = openPopup(secondClient);
    ASSERT_TRUE(second->GrabInput(true));
    // The release succeeds although another window holds the grab by now. X ungrabs for the whole
    // client, so passing this release on to the server would take the submenu's grab away too.
    EXPECT_TRUE(first->GrabInput(false));
    EXPECT_FALSE(OtherClientCanGrab(hostWindow));
    // A mouse capture inside the popup ends without ending the grab.
    second->SetCapture(true);
    // A client has a single pointer grab. A plain ungrab at the end of the capture would end the
    // popup's grab with it.
    second->SetCapture(false);
    EXPECT_FALSE(OtherClientCanGrab(hostWindow));

    // GrabInput(false) is left out on purpose of the check: hiding alone has to give the grab
    // back.
    second->Hide();
    System().ProcessEvents();
    EXPECT_TRUE(PumpUntil([&] { return OtherClientCanGrab(hostWindow); })) << "hidden";

    // The first menu is still shown, so it can take the grab again after losing it to the submenu.
    ASSERT_TRUE(first->GrabInput(true));
    first.reset();
    EXPECT_TRUE(PumpUntil([&] { return OtherClientCanGrab(hostWindow); })) << "destroyed";

    // A dialog opened from a menu gets the input.
    auto third = openPopup(firstClient);
    ASSERT_TRUE(third->GrabInput(true));
    RecordingClient dialogClient;
    auto dialog = Create(dialogClient);
    dialog->SetWindowKind(TwWindowKind::Dialog);
    // The popup is still open and holding the grab at this point; showing the dialog has to end
    // it.
    dialog->Show();
    EXPECT_TRUE(PumpUntil([&] { return OtherClientCanGrab(hostWindow); })) << "dialog shown";
    XDestroyWindow(host->GetDisplay(), hostWindow);
}

TEST_F(TwX11WindowManagerTest, TheManagersDeleteMessageIsACloseRequest) {
    RecordingClient client;
    auto window = Create(client);
    window->Show();
    Display* display = host->GetDisplay();
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window->GetNativeHandle();
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    // A WM_PROTOCOLS message names the protocol in its first item and a time in the second. Atoms
    // are numbered by the server, so the value interned here equals the one OnProtocolMessage
    // compares with.
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(display, window->GetNativeHandle(), False, NoEventMask, &message);
    XSync(display, False);
    EXPECT_TRUE(PumpUntil([&] { return client.closeRequests == 1; }));
    EXPECT_TRUE(window->IsVisible()) << "the client decides";
}

TEST_F(TwX11WindowManagerTest, AKeyThatDestroysItsWindowSendsNothingAfter) {
    // Closes its window on the key press, as Escape closes a popup.
    struct Closing : RecordingClient {
        bool OnSystemEvent(const TwSystemEvent& event) override {
            ++events;
            if (event.type == TwSystemEvent::KeyDown) {
                // Destroys the window from inside its own key handling. The client is a local of
                // the test and outlives it, so its counter can still be read afterwards.
                window.reset();
            }
            return true;
        }
        std::unique_ptr<TwNativeWindow> window;
        int events = 0;
    } client;
    client.window = Create(client);
    const Window id = client.window->GetNativeHandle();
    client.window->Show();
    ASSERT_TRUE(PumpUntil([&] { return host->Viewable(id); }));
    // The letter would normally bring a Character event after KeyDown, and Strike sends the
    // release as well. Neither may reach the client once the window is gone.
    Strike(id, {{XKeysymToKeycode(host->GetDisplay(), XK_a), 0}});
    EXPECT_TRUE(PumpUntil([&] { return client.window == nullptr; }));
    // Something that must not happen cannot be waited for, so a few more pumps give a stray event
    // the chance to show up.
    for (int round = 0; round < 5; ++round) {
        System().ProcessEvents();
    }
    EXPECT_EQ(client.events, 1) << "no character for a window that is gone";
}

TEST_F(TwX11WindowManagerTest, FocusFollowsTheMapAndAClickOnTheEmbeddedEditor) {
    Display* display = host->GetDisplay();
    const auto focused = [display] {
        Window focus = 0;
        int revert = 0;
        // Asks the server over the other connection, so the test sees the real focus and not what
        // the plug-in side believes it to be.
        XGetInputFocus(display, &focus, &revert);
        return focus;
    };
    // Activated before the server mapped it: the focus comes once it is viewable.
    RecordingClient client;
    auto window = Create(client);
    window->Show();
    // X rejects a focus request for a window that is not viewable with BadMatch, so the request
    // cannot simply go out right after Show; it has to wait for the map.
    window->Activate();
    const Window id = window->GetNativeHandle();
    EXPECT_TRUE(PumpUntil([&] { return focused() == id; }));

    RecordingClient editorClient;
    Window hostWindow = 0;
    auto editor = CreateEditor(editorClient, hostWindow);
    ASSERT_TRUE(PumpUntil([] { return true; })); // the editor's MapNotify
    EXPECT_EQ(focused(), id) << "the focus stays until a click";
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = display;
    press.xbutton.window = editor->GetNativeHandle();
    press.xbutton.button = Button1;
    press.xbutton.x = 5;
    press.xbutton.y = 5;
    press.xbutton.same_screen = True;
    // The pointer does not move and no real button goes down. The server does not change the focus
    // on a click by itself, so the editor has to take it in its press handling.
    XSendEvent(display, editor->GetNativeHandle(), False, ButtonPressMask, &press);
    XSync(display, False);
    EXPECT_TRUE(PumpUntil([&] { return focused() == editor->GetNativeHandle(); }));
    XDestroyWindow(display, hostWindow);
}

// What another client reads of the clipboard in one format; nullopt when the owner refused.
std::optional<std::string> ReadClipboardAs(TwXTestClient& reader, TwWindowSystem& owner,
                                           const char* format) {
    Display* display = reader.GetDisplay();
    // A fresh window for each read: the wait below matches on the window, so a late answer to an
    // earlier read cannot be mistaken for this one.
    const Window requestor = reader.CreateHostWindow(1, 1);
    const Atom property = XInternAtom(display, "TW_TEST_PASTE", False);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False),
                      XInternAtom(display, format, False), property, requestor, CurrentTime);
    XFlush(display);
    XEvent notify{};
    // Reader and owner share this thread. The owner has to be pumped while the reader waits, or
    // the request would lie unanswered until the wait ends.
    const bool answered = PollUntil(
        [&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &notify); },
        [&] { owner.ProcessEvents(); });
    std::optional<std::string> text;
    // An answer without a property is the owner's refusal. No answer in time gives nullopt as
    // well.
    if (answered && notify.xselection.property != None) {
        Atom type = None;
        int itemFormat = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Deletes the property once it is read to the end and takes up to 1024 units of 32 bits,
        // 4096 bytes. The count is one of bytes, since the texts asked for have 8-bit items.
        if (XGetWindowProperty(display, requestor, property, 0, 1024, True, AnyPropertyType, &type,
                               &itemFormat, &count, &remaining, &data) == Success &&
            data != nullptr) {
            text = std::string(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
    }
    XDestroyWindow(display, requestor);
    return text;
}

TEST_F(TwX11WindowManagerTest, CopiedTextIsOfferedInTheFormatsOfOtherClients) {
    ASSERT_TRUE(System().SetClipboardText(TwString(u"Gr\u00FC\u00DFe")));
    EXPECT_EQ(ReadClipboardAs(*host, System(), "UTF8_STRING"), "Gr\u00FC\u00DFe");
    EXPECT_EQ(ReadClipboardAs(*host, System(), "text/plain;charset=utf-8"), "Gr\u00FC\u00DFe");
    // The literal is split because a hex escape runs on as long as hex digits follow, and the
    // letter e is one.
    EXPECT_EQ(ReadClipboardAs(*host, System(), "STRING"), "Gr\xFC\xDF"
                                                          "e");

    // Beyond Latin-1 there is no STRING to offer.
    ASSERT_TRUE(System().SetClipboardText(TwString(u"\u97F3")));
    // SetClipboardText stops at the first unit above 0xFF and adds no STRING entry, so the owner
    // refuses this format while UTF-8 stays available.
    EXPECT_EQ(ReadClipboardAs(*host, System(), "STRING"), std::nullopt);
    EXPECT_EQ(ReadClipboardAs(*host, System(), "UTF8_STRING"), "\u97F3");
}

// Key symbols on spare key codes of the server's keymap for one test, put back afterwards.
class SpareKeys {
public:
    // Takes free key codes from the top down and gives codes[i] the symbol symbols[i]. When too
    // few are free, Count() stays below the number of symbols, so a test checks it before calling
    // Code.
    SpareKeys(Display* display, const std::vector<KeySym>& symbols) : display(display) {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display, &first, &last);
        int perCode = 0;
        KeySym* map =
            XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
        for (int code = last; code >= first && codes.size() < symbols.size(); --code) {
            bool unused = true;
            for (int i = 0; i < perCode; ++i) {
                // The map has a row of perCode symbols for each key code, beginning with the code
                // first. With first 8 and perCode 7, code 10 starts at index 14. A code counts as
                // free when its whole row is empty.
                unused = unused && map[(code - first) * perCode + i] == NoSymbol;
            }
            if (unused) {
                codes.push_back(code);
            }
        }
        XFree(map);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // The same symbol for the plain and the shifted position, so a Shift state does not
            // change what the key gives.
            KeySym both[2] = {symbols[i], symbols[i]};
            // This changes the keymap of the whole server, which tells its clients with
            // MappingNotify. The plug-in side must handle that event before it can understand the
            // new keys.
            XChangeKeyboardMapping(display, codes[i], 2, both, 1);
        }
        XSync(display, False);
    }
    // Empties the codes again, for which the connection must still be open. As a local of a test
    // body the object dies before the fixture's host closes it.
    ~SpareKeys() {
        for (int code : codes) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display, code, 2, none, 1);
        }
        XSync(display, False);
    }
    // A copy would empty the same key codes when it dies, while the original is still in use.
    SpareKeys(const SpareKeys&) = delete;
    SpareKeys& operator=(const SpareKeys&) = delete;

    std::size_t Count() const noexcept { return codes.size(); }
    int Code(std::size_t index) const { return codes[index]; }

private:
    Display* display;
    std::vector<int> codes;
};

TEST_F(TwX11WindowManagerTest, TypedTextArrivesAsUtf16Characters) {
    RecordingClient client;
    Window hostWindow = 0;
    auto editor = CreateEditor(client, hostWindow);
    Display* display = host->GetDisplay();
    // The server's keymap has no umlaut, sharp s or note: they go on spare key codes.
    const SpareKeys spare(display, {XK_udiaeresis, XK_ssharp, 0x1000000 + 0x1F3B5});
    // The third symbol follows X's rule for Unicode key symbols, 0x1000000 plus the code point,
    // here U+1F3B5. Too few spare codes would make Code(2) read past the end.
    ASSERT_EQ(spare.Count(), 3u);
    ASSERT_TRUE(PumpUntil([] { return true; })); // the keymap change reaches the connection

    const auto code = [&](KeySym symbol) { return XKeysymToKeycode(display, symbol); };
    Strike(editor->GetNativeHandle(), {{code(XK_g), ShiftMask},
                                       {code(XK_r), 0},
                                       {spare.Code(0), 0},
                                       {spare.Code(1), 0},
                                       {code(XK_e), 0},
                                       {spare.Code(2), 0}});
    // Seven units: five letters and the surrogate pair of the note.
    const std::u16string expected = u"Gr\u00FC\u00DFe\U0001F3B5";
    // Waiting for at least the expected length, not for equality, lets the comparison below print
    // what really arrived.
    EXPECT_TRUE(PumpUntil([&] { return client.typed.size() >= expected.size(); }));
    EXPECT_EQ(client.typed, expected);
    XDestroyWindow(display, hostWindow);
}

// The input method of a UTF-8 locale composes a dead key with the next letter.
class TwX11ComposeTest : public TwX11WindowManagerTest {
protected:
    // The locale has to change before the base class sets up, because the window system opens its
    // input method in its constructor, under the locale then in force.
    void SetUp() override {
        const char* current = setlocale(LC_CTYPE, nullptr);
        // Copied, since a later setlocale may overwrite the string it returned.
        saved = current != nullptr ? current : "C";
        if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            // Skipping here leaves `windows` null and the body unrun. TearDown still runs, and its
            // reset then does nothing.
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
        TwX11WindowManagerTest::SetUp();
    }
    void TearDown() override {
        // Closes the input method while the locale it was opened under is still set; the base
        // class would destroy the window system only after the locale had gone back.
        windows.reset();
        setlocale(LC_CTYPE, saved.c_str());
    }
    std::string saved;
};

TEST_F(TwX11ComposeTest, DeadKeysComposeWithTheNextLetter) {
    RecordingClient client;
    Window hostWindow = 0;
    auto editor = CreateEditor(client, hostWindow);
    Display* display = host->GetDisplay();
    const SpareKeys spare(display, {XK_dead_diaeresis});
    ASSERT_EQ(spare.Count(), 1u);
    ASSERT_TRUE(PumpUntil([] { return true; }));
    // Four strokes, two characters: the dead key and u give U+00FC, the dead key and a shifted a
    // give U+00C4.
    Strike(editor->GetNativeHandle(), {{spare.Code(0), 0},
                                       {XKeysymToKeycode(display, XK_u), 0},
                                       {spare.Code(0), 0},
                                       {XKeysymToKeycode(display, XK_a), ShiftMask}});
    EXPECT_TRUE(PumpUntil([&] { return client.typed.size() >= 2; }));
    // The exact comparison also proves that the dead keys send no character of their own.
    EXPECT_EQ(client.typed, u"\u00FC\u00C4");
    XDestroyWindow(display, hostWindow);
}

} // namespace
