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
#include "controls/lists/list_box.h"
#include "controls/lists/menu_bar.h"
#include "controls/value/switcher.h"

void TwRegisterBasicControlCreators(TwControl::TwXmlLoader& loader) {
    using Loader = TwControl::TwXmlLoader;
    loader.AddCreator<Loader::Control<TwButton>>("button");
    loader.AddCreator<Loader::Control<TwRepeaterButton>>("repeaterbutton");
    loader.AddCreator<Loader::Control<TwCheckBox>>("checkbox");
    loader.AddCreator<Loader::Control<TwStatic>>("static");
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
}
