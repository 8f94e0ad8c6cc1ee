// The graph controls' XML creators.
#include "graphs/graph_creators.h"

#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/graph_editor.h"
#include "xml/xml_item.h"

// Registers the graph editor's creator under both of its names, looking each up first so that an
// existing entry stays, then lets the signal generator editor register its own.
void RegisterGraphCreators(TwControl::TwXmlLoader& loader) {
    for (const char* name : {"TwGraphEditor", "grapheditor"}) {
        const TwString tag(name);
        if (loader.FindCreator(TwXMLItem(tag)) == nullptr) {
            loader.AddCreator<TwControl::TwXmlLoader::Control<TwGraphEditor>>(tag);
        }
    }
    RegisterSignalGeneratorEditorCreator(loader);
}
