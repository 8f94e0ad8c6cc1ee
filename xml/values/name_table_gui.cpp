// The names of the window system's and the controls' enumerations and their lookups.
#include "xml/values/name_table_gui.h"

#include "xml/values/name_table.h"

namespace {

// Gives each enumeration an array of names indexed by constant and a hash table over that array;
// the GetName and ParseName members forward to the table. GetName reads the array directly and
// needs no built table, while the first ParseName with a non-empty text builds it. The tables
// share nothing, so one word can stand for different constants: "no" is 1 among the bitmaps, 5
// among the cursors and 4 among the modal results. Position alone ties a name to its constant, so
// the order here must follow the enum.
constexpr const char* StdIconNames[TwStdIcon::Count] = {
    "left",          "right",          "up",        "down",        "add",     "delete",
    "moveup",        "movedown",       "duplicate", "report",      "list",    "eye",
    "plus",          "minus",          "mul",       "div",         "close",   "maximize",
    "unmaximize",    "minimize",       "help",      "collapse",    "load",    "save",
    "saveas",        "deletefile",     "directory", "directoryup", "cancel",  "ok",
    "default",       "enable",         "pencil",    "selector",    "eraser",  "arrow",
    "clipboardcopy", "clipboardpaste", "process",   "play",        "pause",   "zoomin",
    "zoomout",       "zoomdefault",    "bullet1",   "bullet2",     "bullet3", "checkboxoff",
    "checkboxon",    "checkboxgrayed", "www",       "mail",        "phone"};
// constinit rather than constexpr: the table is ready before any start-up code runs, yet must stay
// writable because its first lookup fills the slots.
constinit TwEnumNameTable<TwStdIcon::Count> StdIconTable(StdIconNames);

constexpr const char* StdBitmapNames[TwStdBitmap::Count] = {"yes", "no", "notice", "question",
                                                            "exclamation"};
constinit TwEnumNameTable<TwStdBitmap::Count> StdBitmapTable(StdBitmapNames);

// The last names are not all the constants' spellings: ArrowUpDown is "arrowud" and ArrowLeftRight
// is "arrowlr".
constexpr const char* StdCursorNames[TwStdCursor::Count] = {
    "arrow",  "wait",      "cross", "ibeam", "link",    "no",      "pen",
    "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow"};
constinit TwEnumNameTable<TwStdCursor::Count> StdCursorTable(StdCursorNames);

constexpr const char* StdFontNames[TwStdFont::Count] = {"normal", "bold",   "italic", "small",
                                                        "large1", "large2", "large3", "large4"};
// The four "large" names differ only in their sixth character. Shorter prefixes leave them in one
// bucket, a cost of at least 4 x 3 = 12. At length 6 they fall into buckets 2, 4, 6 and 0, no
// bucket holds more than two names and the cost is 2 x 2 = 4, so the prefix length becomes 6.
constinit TwEnumNameTable<TwStdFont::Count> StdFontTable(StdFontNames);

constexpr const char* StdColorNames[TwStdColor::Count] = {"text", "shape", "highlight", "light",
                                                          "dark", "red",   "green",     "blue"};
constinit TwEnumNameTable<TwStdColor::Count> StdColorTable(StdColorNames);

// GetName returns these with their capital, while ParseName also accepts "left".
constexpr const char* HorizontalObjectLayoutNames[TwHorizontalObjectLayout::Count] = {
    "Left", "Center", "Right"};
constinit TwEnumNameTable<TwHorizontalObjectLayout::Count>
    HorizontalObjectLayoutTable(HorizontalObjectLayoutNames);

constexpr const char* VerticalObjectLayoutNames[TwVerticalObjectLayout::Count] = {"Top", "Center",
                                                                                  "Bottom"};
// With one character all three names hash to bucket 2. With two, "Top" moves to bucket 1 while
// "Center" and "Bottom" stay in 2, which is accepted; "Bottom" is then stored in free slot 0 and
// reached through slot 2.
constinit TwEnumNameTable<TwVerticalObjectLayout::Count>
    VerticalObjectLayoutTable(VerticalObjectLayoutNames);

constexpr const char* ControlTypeNames[TwControlType::Count] = {
    "empty",       "nobackground",  "window",   "panel",    "control",     "static",
    "button",      "captionbutton", "checkbox", "tracker",  "rotator",     "knob",
    "hscrollbar",  "vscrollbar",    "edit",     "switcher", "progressbar", "listbox",
    "treecontrol", "tabset",        "menu",     "menubar"};
constinit TwEnumNameTable<TwControlType::Count> ControlTypeTable(ControlTypeNames);

constexpr const char* CaptionTypeNames[TwCaptionType::Count] = {"none", "small", "normal", "large"};
constinit TwEnumNameTable<TwCaptionType::Count> CaptionTypeTable(CaptionTypeNames);

constexpr const char* ModalValueNames[TwModalValue::Count] = {"none", "ok", "cancel", "yes", "no"};
constinit TwEnumNameTable<TwModalValue::Count> ModalValueTable(ModalValueNames);

constexpr const char* CheckBoxStateNames[TwCheckBoxState::Count] = {"off", "on", "grayed"};
constinit TwEnumNameTable<TwCheckBoxState::Count> CheckBoxStateTable(CheckBoxStateNames);

} // namespace

TwString TwStdIcon::GetName(int value) noexcept {
    return StdIconTable.GetName(value);
}

int TwStdIcon::ParseName(const TwString& text) {
    // An unknown text gives 0, which is also Left, so the result alone cannot tell the two apart.
    return StdIconTable.ParseName(text);
}

TwString TwStdBitmap::GetName(int value) noexcept {
    return StdBitmapTable.GetName(value);
}

int TwStdBitmap::ParseName(const TwString& text) {
    // Here the fallback 0 is Yes, not a neutral value.
    return StdBitmapTable.ParseName(text);
}

TwString TwStdCursor::GetName(int value) noexcept {
    return StdCursorTable.GetName(value);
}

int TwStdCursor::ParseName(const TwString& text) {
    return StdCursorTable.ParseName(text);
}

TwString TwStdFont::GetName(int value) noexcept {
    return StdFontTable.GetName(value);
}

int TwStdFont::ParseName(const TwString& text) {
    return StdFontTable.ParseName(text);
}

TwString TwStdColor::GetName(int value) noexcept {
    return StdColorTable.GetName(value);
}

int TwStdColor::ParseName(const TwString& text) {
    return StdColorTable.ParseName(text);
}

TwString TwHorizontalObjectLayout::GetName(int value) noexcept {
    return HorizontalObjectLayoutTable.GetName(value);
}

int TwHorizontalObjectLayout::ParseName(const TwString& text) {
    return HorizontalObjectLayoutTable.ParseName(text);
}

TwString TwVerticalObjectLayout::GetName(int value) noexcept {
    return VerticalObjectLayoutTable.GetName(value);
}

int TwVerticalObjectLayout::ParseName(const TwString& text) {
    return VerticalObjectLayoutTable.ParseName(text);
}

TwString TwControlType::GetName(int value) noexcept {
    return ControlTypeTable.GetName(value);
}

int TwControlType::ParseName(const TwString& text) {
    // Empty is constant 0, so an unknown look reads as Empty.
    return ControlTypeTable.ParseName(text);
}

TwString TwCaptionType::GetName(int value) noexcept {
    return CaptionTypeTable.GetName(value);
}

int TwCaptionType::ParseName(const TwString& text) {
    return CaptionTypeTable.ParseName(text);
}

TwString TwModalValue::GetName(int value) noexcept {
    return ModalValueTable.GetName(value);
}

int TwModalValue::ParseName(const TwString& text) {
    // The fallback 0 is NoResult, the same value that "none" gives.
    return ModalValueTable.ParseName(text);
}

TwString TwCheckBoxState::GetName(int value) noexcept {
    return CheckBoxStateTable.GetName(value);
}

int TwCheckBoxState::ParseName(const TwString& text) {
    return CheckBoxStateTable.ParseName(text);
}
