// The XML creators of the basic controls.
#include "layout/basic_control_creators.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/splitter.h"
#include "controls/containers/tab_set.h"
#include "controls/containers/zoomer.h"
#include "controls/editors/color_buttons.h"
#include "controls/editors/color_editor.h"
#include "controls/editors/vector_editor.h"
#include "controls/lists/list_box.h"
#include "controls/lists/menu_bar.h"
#include "controls/text/edit.h"
#include "controls/value/switcher.h"
#include "windows/text_layout.h"

namespace {

// The content the content controls start with: empty text laid out on one line, centred
// vertically (text flags 24); the element's "text" keeps these flags.
TwContentRef EmptyContent() {
    return TwContentRef::FromText(TwString(), TwTextAlignMiddleLine);
}

template <typename T>
T* MakeWithEmptyContent(TwControl* parent) {
    return new T(parent, TwString(), EmptyContent());
}

// Wrapping text that grows with its layout (text flags 8: centred vertically).
TwStaticMultiLine* MakeMultiLineStatic(TwControl* parent) {
    return new TwStaticMultiLine(parent, TwString(), TwString(), 8);
}

} // namespace

void TwRegisterBasicControlCreators(TwControl::TwXmlLoader& loader) {
    using Loader = TwControl::TwXmlLoader;
    loader.AddCreator<Loader::Control<TwButton>>("button", &MakeWithEmptyContent<TwButton>);
    loader.AddCreator<Loader::Control<TwRepeaterButton>>("repeaterbutton",
                                                         &MakeWithEmptyContent<TwRepeaterButton>);
    loader.AddCreator<Loader::Control<TwCheckBox>>("checkbox", &MakeWithEmptyContent<TwCheckBox>);
    loader.AddCreator<Loader::Control<TwStatic>>("static", &MakeWithEmptyContent<TwStatic>);
    loader.AddCreator<Loader::Control<TwPanel>>("panel");
    loader.AddCreator<Loader::Control<TwPanelGradient>>("panelgradient");
    loader.AddCreator<Loader::Control<TwColorBox>>("colorbox");
    loader.AddCreator<Loader::Control<TwProgressBar>>("progressbar");

    // The containers and the switcher.
    loader.AddCreator<Loader::Control<TwTabSet>>("tabset");
    loader.AddCreator<Loader::Control<TwZoomer>>("zoomer");
    loader.AddCreator<Loader::Control<TwSplitter>>("splitter");
    loader.AddCreator<Loader::Control<TwSwitcher>>("switcher");

    // The colour editor and the colour select button.
    loader.AddCreator<Loader::Control<TwColorEditor>>("coloreditor");
    loader.AddCreator<Loader::Control<TwColorSelectButton>>("colorselectbutton");
    // The list box and the menu bar (a menu is read inside the menu bar's items).
    loader.AddCreator<Loader::Control<TwListBox>>("listbox");
    loader.AddCreator<Loader::Control<TwMenuBar>>("menubar");

    // The group container, the wrapping static, the edits and the vector editor.
    loader.AddCreator<Loader::Control<TwContainer>>("container");
    loader.AddCreator<Loader::Control<TwStaticMultiLine>>("multilinestatic", &MakeMultiLineStatic);
    loader.AddCreator<Loader::Control<TwEdit>>("edit");
    loader.AddCreator<Loader::Control<TwMultiLineEdit>>("multilineedit");
    loader.AddCreator<Loader::Control<TwVector2DEditor>>("vector2deditor");
}
