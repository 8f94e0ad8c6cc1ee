// The parameter selector over the string list with its tree of groups.
#include "effect/editor/windows/parameter_selector.h"

#include "foundation/core/report.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "plugin/audio_plugin.h"

namespace {

// The window's value when its confirming button or an item ended the run.
constexpr int Confirmed = 1;

} // namespace

int SelectParameter(TwAudioPlugin& plugin, TwControl* parent, int current) {
    TwStringListBoxWithTreeWindow chooser(TwString("ParameterSelector"),
                                          TranslateText(TwString("Select parameter")),
                                          TranslateText(TwString("Global")));
    const TwString separator(" - ");
    const int count = plugin.GetParameterCount();
    for (int index = 0; index < count; ++index) {
        chooser.Add(plugin.GetParameterSection(index), separator,
                    plugin.GetParameterNameWithoutSection(index), index);
    }
    chooser.SelectValue(current);
    if (chooser.ShowModal(parent) != Confirmed) {
        return -1;
    }
    return chooser.GetSelectedValue();
}
