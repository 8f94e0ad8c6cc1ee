// Path macros: system folders, this platform's plug-in folders, nesting and self-reference.
#include "setup/path_macros.h"

#include "setup_test_support.h"

namespace {

using TwPathMacrosTest = TwSetupTest;

TEST_F(TwPathMacrosTest, FoldersOfBothScopes) {
    TwPathMacros macros;
    macros.CreatePathMacros(TwInstallScope{false});
    EXPECT_EQ(Utf8(macros.ExpandPathMacros(TwString("{VST3}|{vst}|{AppData}|{userdata}|a{.exe}"))),
              home + "/.vst3|" + home + "/.vst|" + home + "/.local/share|" + home +
                  "/.local/share|a");
    macros.CreatePathMacros(TwInstallScope{true});
    EXPECT_EQ(Utf8(macros.ExpandPathMacros(TwString("{vst3}|{vst}|{appdata}"))),
              "/usr/local/lib/vst3|/usr/local/lib/vst|/usr/local/share");
    EXPECT_EQ(Utf8(macros.ExpandPathMacros(TwString("{Components}/VST3"))),
              Utf8(macros.ExpandPathMacros(TwString("{components}/VST3"))));
    EXPECT_EQ(Utf8(macros.ExpandPathMacros(TwString("{unknown}"))), "{unknown}");
}

TEST_F(TwPathMacrosTest, NestedMacrosExpandAndSelfReferenceEnds) {
    TwPathMacros macros;
    macros.AddPathMacro(TwString("documentation"), TwString("{destination}/Documentation"));
    macros.AddPathMacro(TwString("destination"), TwString("/opt/Quillbox"));
    EXPECT_EQ(Utf8(macros.ExpandPathMacros(TwString("{documentation}/"))),
              "/opt/Quillbox/Documentation/");

    TwPathMacros loops;
    loops.AddPathMacro(TwString("destination"), TwString("{vst}/x"));
    loops.AddPathMacro(TwString("vst"), TwString("{Destination}"));
    EXPECT_EQ(MessageOf([&] { (void)loops.ExpandPathMacros(TwString("{destination}")); }),
              "Macro replacement does not end.");
    TwPathMacros direct;
    direct.AddPathMacro(TwString("destination"), TwString("a{destination}"));
    EXPECT_EQ(MessageOf([&] { (void)direct.ExpandPathMacros(TwString("{destination}")); }),
              "Macro replacement does not end.");
}

} // namespace
