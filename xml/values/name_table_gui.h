// The enumerations of the window system and the controls, with their names: standard icons,
// bitmaps, cursors, fonts and colours, content alignments, control looks, caption sizes, modal
// results and check-box states.
#pragma once

#include "foundation/string/string.h"

// Each enumeration is a class holding its constants (enum Value, 0 to Count - 1) and two
// functions:
//   GetName(v)      the name of constant v, referring to the literal without copying it; the
//                   empty string for a constant outside 0 to Count - 1;
//   ParseName(t)    the constant named by t (ASCII case and diacritics ignored); 0 for the empty
//                   text and for a text that names no constant.
// The names are stored in settings and layouts; they never change.

// A standard icon shown in a content.
class TwStdIcon {
public:
    enum Value : int {
        Left,
        Right,
        Up,
        Down,
        Add,
        Delete,
        MoveUp,
        MoveDown,
        Duplicate,
        Report,
        List,
        Eye,
        Plus,
        Minus,
        Mul,
        Div,
        Close,
        Maximize,
        Unmaximize,
        Minimize,
        Help,
        Collapse,
        Load,
        Save,
        SaveAs,
        DeleteFile,
        Directory,
        DirectoryUp,
        Cancel,
        Ok,
        Default,
        Enable,
        Pencil,
        Selector,
        Eraser,
        Arrow,
        ClipboardCopy,
        ClipboardPaste,
        Process,
        Play,
        Pause,
        ZoomIn,
        ZoomOut,
        ZoomDefault,
        Bullet1,
        Bullet2,
        Bullet3,
        CheckBoxOff,
        CheckBoxOn,
        CheckBoxGrayed,
        Www,
        Mail,
        Phone,
    };
    static constexpr int Count = 53;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// A standard bitmap shown in a content.
class TwStdBitmap {
public:
    enum Value : int { Yes, No, Notice, Question, Exclamation };
    static constexpr int Count = 5;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// A mouse cursor.
class TwStdCursor {
public:
    enum Value : int {
        Arrow,
        Wait,
        Cross,
        IBeam,
        Link,
        No,
        Pen,
        Eraser,
        Selection,
        Move,
        Size,
        ArrowUpDown,
        ArrowLeftRight,
        Hollow,
    };
    static constexpr int Count = 14;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// A standard font.
class TwStdFont {
public:
    enum Value : int { Normal, Bold, Italic, Small, Large1, Large2, Large3, Large4 };
    static constexpr int Count = 8;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// A standard colour.
class TwStdColor {
public:
    enum Value : int { Text, Shape, Highlight, Light, Dark, Red, Green, Blue };
    static constexpr int Count = 8;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// Horizontal alignment of a content.
class TwHorizontalObjectLayout {
public:
    enum Value : int { Left, Center, Right };
    static constexpr int Count = 3;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// Vertical alignment of a content.
class TwVerticalObjectLayout {
public:
    enum Value : int { Top, Center, Bottom };
    static constexpr int Count = 3;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// The look a control asks of the style.
class TwControlType {
public:
    enum Value : int {
        Empty,
        NoBackground,
        Window,
        Panel,
        Control,
        Static,
        Button,
        CaptionButton,
        CheckBox,
        Tracker,
        Rotator,
        Knob,
        HScrollBar,
        VScrollBar,
        Edit,
        Switcher,
        ProgressBar,
        ListBox,
        TreeControl,
        TabSet,
        Menu,
        MenuBar,
    };
    static constexpr int Count = 22;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// The size of a window caption ("none", "small", "normal", "large").
class TwCaptionType {
public:
    // NoCaption is named "none" (the word None is a macro of the X11 headers).
    enum Value : int { NoCaption, Small, Normal, Large };
    static constexpr int Count = 4;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// The result a modal window ends with ("none", "ok", "cancel", "yes", "no").
class TwModalValue {
public:
    // NoResult is named "none" (the word None is a macro of the X11 headers).
    enum Value : int { NoResult, Ok, Cancel, Yes, No };
    static constexpr int Count = 5;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// The state of a check box.
class TwCheckBoxState {
public:
    enum Value : int { Off, On, Grayed };
    static constexpr int Count = 3;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};
