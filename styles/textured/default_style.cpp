// The default style of the GUI object: made on demand, rebuilt into a fresh object and swapped.
#include "styles/textured/default_style.h"

#include "styles/textured/textured_style.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <memory>

// Both functions complete a style before handing it to the GUI object, so an exception on the way
// destroys just the new style; here a default that already exists is returned untouched, whatever
// its type.
TwStyle& TwInstallDefaultStyle(TwWindows& windows) {
    if (TwStyle* existing = windows.GetDefaultStyle()) {
        return *existing;
    }
    auto style = std::make_unique<TwTexturedStyle>();
    style->Initialize(&windows);
    // Taken before the move, which empties the pointer but leaves the style where it is.
    TwStyle& installed = *style;
    windows.SetDefaultStyle(std::move(style));
    return installed;
}

TwTexturedStyle& TwRebuildDefaultStyle(TwWindows& windows, TwXMLItem& settings) {
    auto style = std::make_unique<TwTexturedStyle>();
    if (TwStyle* previous = windows.GetDefaultStyle()) {
        style->SetFolder(previous->GetFolder());
    }
    style->LoadSettings(settings);
    style->Initialize(&windows);
    TwTexturedStyle& rebuilt = *style;
    windows.SetDefaultStyle(std::move(style));
    return rebuilt;
}
