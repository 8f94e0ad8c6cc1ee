// The style demo's GUI object and its default style at a scale.
#include "styles/demo/style_demo_gui.h"

#include "foundation/core/exception.h"
#include "styles/textured/default_style.h"
#include "styles/textured/textured_style.h"
#include "windows/module.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

TwStyleDemoGui::TwStyleDemoGui(std::unique_ptr<TwWindowSystem> system, int scalePercent,
                               TwModule* module)
    : previous(TwGetWindows()), windows(std::make_unique<TwWindows>(module, std::move(system))) {
    if (scalePercent < 1) {
        TwThrow("The demo scale must be at least 1 %.");
    }
    TwSetWindows(windows.get());
    try {
        style = &static_cast<TwTexturedStyle&>(TwInstallDefaultStyle(*windows));
        if (scalePercent != 100) {
            // The resize factors live on the definition root; the next build applies them.
            constexpr double Percent = 100.0;
            TwXMLItem& root = style->GetResources().GetDirectory();
            root.SetAttributeDouble(TwString("ResizeX"), scalePercent / Percent);
            root.SetAttributeDouble(TwString("ResizeY"), scalePercent / Percent);
            style->Initialize(windows.get());
        }
    } catch (...) {
        TwSetWindows(previous);
        throw;
    }
}

TwStyleDemoGui::~TwStyleDemoGui() {
    TwSetWindows(previous);
}
