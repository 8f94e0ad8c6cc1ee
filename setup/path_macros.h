// TwPathMacros: the installer's path macros ("{programfiles}", "{destination}", ...) and their
// expansion.
#pragma once

#include "foundation/text/string_list.h"

// Which of the two installations the macros describe: for one user (the home folder's plug-in
// and data folders) or, as root, for all users.
struct TwInstallScope {
    bool allUsers = false;
};

// Two parallel lists: names stored with their braces and their values; expansion walks them in
// order. Names match without regard to letter case. One thread at a time.
class TwPathMacros {
public:
    // Empties both lists and adds, in order: the system folders of the kinds 0 to 14
    // ({data} ... {temp}; a kind the system cannot name is left out), "{.exe}" (the program
    // extension, empty here), then the folders of this platform: {appdata} (the data folder of
    // the scope: {userdata} for one user, {data} for all), {vst} and {vst3} (where hosts look for
    // VST 2.4 and VST 3 plug-ins: ~/.vst and ~/.vst3, or /usr/local/lib/vst and
    // /usr/local/lib/vst3 for all users). With x64 set, " (x86)" is removed from the values.
    void CreatePathMacros(const TwInstallScope& scope, bool x64 = false);

    // Appends "{" + name + "}" with the value.
    void AddPathMacro(const TwString& name, const TwString& value);

    // The text with every macro replaced, pass after pass until a pass replaces nothing; values
    // may hold macros themselves. A macro that refers to itself, directly or through others,
    // throws "Macro replacement does not end.".
    [[nodiscard]] TwString ExpandPathMacros(const TwString& text) const;

    const TwStringList& GetNames() const noexcept { return names; }
    const TwStringList& GetValues() const noexcept { return values; }

private:
    TwStringList names;
    TwStringList values;
};

// The program extension of this platform (the "{.exe}" macro's value): none.
inline constexpr const char* TwProgramExtension = "";
