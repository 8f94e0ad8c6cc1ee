// The editor view interfaces (IPlugView, IPlugFrame, content scale, parameter finder), the Linux
// run loop the host hands to a view, and the view's constants (window types, key codes).
#pragma once

#include "platform/vst3/vst_types.h"

namespace Vst {

// Pixels on Linux.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;

    int32 getWidth() const noexcept { return right - left; }
    int32 getHeight() const noexcept { return bottom - top; }
};

static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
static_assert(offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 &&
              offsetof(ViewRect, bottom) == 12);

namespace ViewType {
inline constexpr const char* kEditor = "editor";
} // namespace ViewType

// Window types of IPlugView::attached. On Linux the parent is an X11 Window id that supports
// XEmbed, cast to void*.
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeHIView = "HIView";
inline constexpr const char* kPlatformTypeNSView = "NSView";
inline constexpr const char* kPlatformTypeUIView = "UIView";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Key codes of onKeyDown / onKeyUp (1..57 as in the VST 2.4 interface).
enum VirtualKeyCodes : int16 {
    KEY_BACK = 1,
    KEY_TAB,
    KEY_CLEAR,
    KEY_RETURN,
    KEY_PAUSE,
    KEY_ESCAPE,
    KEY_SPACE,
    KEY_NEXT,
    KEY_END,
    KEY_HOME,
    KEY_LEFT,
    KEY_UP,
    KEY_RIGHT,
    KEY_DOWN,
    KEY_PAGEUP,
    KEY_PAGEDOWN,
    KEY_SELECT,
    KEY_PRINT,
    KEY_ENTER,
    KEY_SNAPSHOT,
    KEY_INSERT,
    KEY_DELETE,
    KEY_HELP,
    KEY_NUMPAD0,
    KEY_NUMPAD1,
    KEY_NUMPAD2,
    KEY_NUMPAD3,
    KEY_NUMPAD4,
    KEY_NUMPAD5,
    KEY_NUMPAD6,
    KEY_NUMPAD7,
    KEY_NUMPAD8,
    KEY_NUMPAD9,
    KEY_MULTIPLY,
    KEY_ADD,
    KEY_SEPARATOR,
    KEY_SUBTRACT,
    KEY_DECIMAL,
    KEY_DIVIDE,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_NUMLOCK,
    KEY_SCROLL,
    KEY_SHIFT,
    KEY_CONTROL,
    KEY_ALT,
    KEY_EQUALS, // 57
    KEY_CONTEXTMENU,
    KEY_MEDIA_PLAY,
    KEY_MEDIA_STOP,
    KEY_MEDIA_PREV,
    KEY_MEDIA_NEXT,
    KEY_VOLUME_UP,
    KEY_VOLUME_DOWN, // 64
    KEY_F13,
    KEY_F14,
    KEY_F15,
    KEY_F16,
    KEY_F17,
    KEY_F18,
    KEY_F19,
    KEY_F20,
    KEY_F21,
    KEY_F22,
    KEY_F23,
    KEY_F24, // 76
    KEY_SUPER,
    // Digits and capital letters may arrive as VKEY_FIRST_ASCII + (character - 0x30).
    VKEY_FIRST_ASCII = 128
};

// Modifier bits of onKeyDown / onKeyUp.
enum KeyModifier : int16 { kShiftKey = 1, kAlternateKey = 2, kCommandKey = 4, kControlKey = 8 };

class IPlugView;

// The host's frame around a view.
class IPlugFrame : public FUnknown {
public:
    // Slot 3. The host may call getSize (still answering the old size) and onSize in this call.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

    static constexpr TwVst3Uid iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};

protected:
    ~IPlugFrame() = default;
};

class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;               // 3
    virtual tresult attached(void* parent, FIDString type) = 0;                // 4
    virtual tresult removed() = 0;                                             // 5
    virtual tresult onWheel(float distance) = 0;                               // 6
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0; // 7
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;   // 8
    virtual tresult getSize(ViewRect* size) = 0;                               // 9
    virtual tresult onSize(ViewRect* newSize) = 0;                             // 10
    virtual tresult onFocus(TBool state) = 0;                                  // 11
    virtual tresult setFrame(IPlugFrame* frame) = 0;                           // 12
    virtual tresult canResize() = 0;                                           // 13
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;                   // 14

    static constexpr TwVst3Uid iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};

protected:
    ~IPlugView() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult setContentScaleFactor(float factor) = 0; // 3

    static constexpr TwVst3Uid iid{0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F};

protected:
    ~IPlugViewContentScaleSupport() = default;
};

class IParameterFinder : public FUnknown {
public:
    virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0; // 3

    static constexpr TwVst3Uid iid{0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383};

protected:
    ~IParameterFinder() = default;
};

// The host's GUI-thread run loop on Linux (queried from the IPlugFrame or the factory's host
// context). Callbacks arrive on the GUI thread; the host keeps references to the handlers.
namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

class IEventHandler : public FUnknown {
public:
    virtual void onFDIsSet(FileDescriptor fd) = 0; // 3

    static constexpr TwVst3Uid iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0; // 3

    static constexpr TwVst3Uid iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;   // 3
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;                    // 4
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0; // 5
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;                           // 6

    static constexpr TwVst3Uid iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};

protected:
    ~IRunLoop() = default;
};

} // namespace Linux

} // namespace Vst

static_assert(Vst::KEY_EQUALS == 57 && Vst::KEY_VOLUME_DOWN == 64 && Vst::KEY_F24 == 76 &&
              Vst::KEY_SUPER == 77);
