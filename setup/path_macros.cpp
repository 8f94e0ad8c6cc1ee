// The macro table of the installer and its expansion.
#include "setup/path_macros.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "foundation/text/macro_replace.h"
#include "streams/path.h"
#include "streams/system_path.h"

namespace {

// The macro names of the system folder kinds 0 to 14, in kind order.
const char* const SystemFolderMacros[] = {"data",
                                          "userdata",
                                          "documents",
                                          "userdocuments",
                                          "programfiles",
                                          "components",
                                          "startmenu",
                                          "userstartmenu",
                                          "startmenuprograms",
                                          "userstartmenuprograms",
                                          "desktop",
                                          "userdesktop",
                                          "system",
                                          "fonts",
                                          "temp"};

} // namespace

void TwPathMacros::CreatePathMacros(const TwInstallScope& scope, bool x64) {
    names.Clear();
    values.Clear();
    const auto add = [&](const char* name, TwString value) {
        if (x64) {
            value.ReplaceNoCase(TwString(" (x86)"), TwString());
        }
        AddPathMacro(TwString(name), value);
    };
    int kind = 0;
    for (const char* name : SystemFolderMacros) {
        try {
            add(name, GetSystemPath(kind));
        } catch (const TwException&) {
            // A folder the system cannot name stays out of the table.
        }
        ++kind;
    }
    add(".exe", TwString(TwProgramExtension));
    try {
        add("appdata", GetSystemPath(scope.allUsers ? TwSystemPathCommonApplicationData
                                                    : TwSystemPathUserApplicationData));
        if (scope.allUsers) {
            add("vst", TwString("/usr/local/lib/vst"));
            add("vst3", TwString("/usr/local/lib/vst3"));
        } else {
            const TwString home = GetHomePath();
            add("vst", CombinePath(home, TwString(".vst")));
            add("vst3", CombinePath(home, TwString(".vst3")));
        }
    } catch (const TwException&) {
        // Without a home folder the per-user folders stay out of the table.
    }
}

void TwPathMacros::AddPathMacro(const TwString& name, const TwString& value) {
    names.Add(TwFormat::Format("{{{0}}}", name));
    values.Add(value);
}

TwString TwPathMacros::ExpandPathMacros(const TwString& text) const {
    TwString result = text;
    ReplaceUntilStable(result, names, values);
    return result;
}
