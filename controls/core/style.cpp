// The base bodies of the style interface.
#include "controls/core/style.h"

#include "controls/core/renderer.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "xml/xml_item.h"

TwStyle::TwStyle() = default;

TwStyle::~TwStyle() {
    renderer.reset();
    folder.Clear();
}

TwString& TwStyle::GetStyleFolder(TwString& result) {
    if (!folder.IsEmpty()) {
        result = folder;
        return result;
    }
    result = CombinePath(GetSystemPath(TwSystemPathCommonApplicationData), "TwStyles");
    return result;
}

void TwStyle::LoadSettings(TwXMLItem&) {}

void TwStyle::StoreSettings(TwXMLItem&) {}

void TwStyle::Initialize(TwWindows* windows) {
    owner = windows;
}

bool TwStyle::ShowConfiguration(TwControl*) {
    return false;
}

TwBitmap* TwStyle::GetNamedImage(const TwString&, TwControl*) {
    return nullptr;
}

std::uint8_t TwStyle::GetTextShadowAlpha(TwControl*) {
    return 255;
}

std::int32_t TwStyle::ScaleX(std::int32_t value) {
    return value;
}

std::int32_t TwStyle::ScaleY(std::int32_t value) {
    return value;
}

TwRenderer* TwStyle::GetRenderer(TwControl*) {
    return renderer.get();
}

void TwStyle::BuildWindowShape(TwControl&, TwAlphaMask&) {}

void TwStyle::SetRenderer(std::unique_ptr<TwRenderer> newRenderer) {
    renderer = std::move(newRenderer);
}
