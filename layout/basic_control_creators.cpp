// The XML creators of the basic controls.
#include "layout/basic_control_creators.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"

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
}
