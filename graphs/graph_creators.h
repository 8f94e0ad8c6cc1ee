// The XML creators of the graph controls, which lie above the layout library's own creators.
#pragma once

#include "layout/xml_control_loader.h"

// Registers the graph controls under their class names ("TwGraphEditor",
// "TwSignalGeneratorEditor") and their element tags ("grapheditor", "signalgeneratoreditor"); a
// second call adds nothing. The effect editor calls it before it builds an editor. GUI thread.
void RegisterGraphCreators(TwControl::TwXmlLoader& loader);
