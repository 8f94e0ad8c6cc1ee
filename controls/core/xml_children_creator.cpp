// The hook through which TwControl::LoadFromXml reaches the XML control loader of the layout
// library, which sits above the controls.
#include "controls/core/control.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "xml/xml_item.h"

#include <atomic>

namespace {

// Set once by the loader on the GUI thread; atomic so that a read never tears.
std::atomic<TwControl::XmlChildrenCreator> childrenCreator{nullptr};

} // namespace

TwControl::XmlChildrenCreator
TwControl::SetXmlChildrenCreator(XmlChildrenCreator creator) noexcept {
    return childrenCreator.exchange(creator, std::memory_order_acq_rel);
}

void TwControl::CreateXmlChildren(TwXMLItem& element) {
    if (XmlChildrenCreator creator = childrenCreator.load(std::memory_order_acquire)) {
        creator(this, element, false);
        return;
    }
    // Without the loader no child element can be told apart from the parent's own data, so a
    // description with children would load as an empty window: refuse it instead.
    if (element.GetSubItemCount() != 0) {
        TwThrow(TwFormat::Format(
            "The XML element ({0}) has child elements, but no XML control loader is installed "
            "(TwControl::TwXmlLoader::Instance).",
            element.name));
    }
}
