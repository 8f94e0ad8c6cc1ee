// The XML creators of the graph controls, which lie above the layout library's own creators.
#pragma once

#include "layout/xml_control_loader.h"

// Registers the graph controls under their class names ("TwGraphEditor",
// "TwSignalGeneratorEditor") and their element tags ("grapheditor"); a second call adds
// nothing. Editors that describe a graph editor in XML call it before loading. GUI thread.
void RegisterGraphCreators(TwControl::TwXmlLoader& loader);
