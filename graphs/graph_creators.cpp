// The graph controls' XML creators.
#include "graphs/graph_creators.h"

#include "graphs/graph_editor.h"
#include "xml/xml_item.h"

void RegisterGraphCreators(TwControl::TwXmlLoader& loader) {
    const TwString tag("TwGraphEditor");
    if (loader.FindCreator(TwXMLItem(tag)) != nullptr) {
        return;
    }
    loader.AddCreator<TwControl::TwXmlLoader::Control<TwGraphEditor>>(tag);
}
