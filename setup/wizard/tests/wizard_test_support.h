// Test helpers of the setup windows: a setup definition from XML text and the wizard over it on
// the off-screen window system, with a temporary home for the folders it proposes.
#pragma once

#include "layout/tests/message_box_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "setup/tests/setup_test_support.h"
#include "setup/wizard/setup_page.h"
#include "setup/wizard/setup_window.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<TwXMLItem> ParseDefinition(const std::string& xml) {
    TwMemoryStream stream;
    stream.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
    stream.Seek(0, 0);
    auto item = std::make_unique<TwXMLItem>();
    item->Load(stream);
    return item;
}

class TwWizardTest : public TwSetupTest {
protected:
    // Builds the window over the definition (without payload; a licence shows its element's
    // text).
    TwSetupWindow& Open(const std::string& xml) {
        definition = ParseDefinition(xml);
        TwSetupWindowSource source;
        source.definition = definition.get();
        source.keyStoreFolder = Path("/registry");
        window = std::make_unique<TwSetupWindow>(source);
        return *window;
    }

    std::string Current() const {
        TwSetupPage* page = window->GetCurrentPage();
        return page == nullptr ? std::string("(none)") : Utf8(page->GetName());
    }
    void Next() { window->GetCurrentPage()->GoNext(); }
    void Back() { window->GetCurrentPage()->GoBack(); }
    TwSetupPage& Page(const char* name) const { return *window->FindPage(TwString(name)); }

    OffscreenGui gui{"TwWizardTest"};
    std::unique_ptr<TwXMLItem> definition;
    std::unique_ptr<TwSetupWindow> window;
};
