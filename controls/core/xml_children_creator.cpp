// The hook through which TwControl::LoadFromXml reaches the XML control loader of the layout
// library, which sits above the controls.
#include "controls/core/control.h"

#include <atomic>

namespace {

// Set once by the loader on the GUI thread; atomic so that a read never tears.
std::atomic<TwControl::XmlChildrenCreator> childrenCreator{nullptr};

} // namespace

void TwControl::SetXmlChildrenCreator(XmlChildrenCreator creator) noexcept {
    childrenCreator.store(creator, std::memory_order_release);
}

void TwControl::CreateXmlChildren(TwXMLItem& element) {
    if (XmlChildrenCreator creator = childrenCreator.load(std::memory_order_acquire)) {
        creator(this, element, false);
    }
}
