// The exports of every plug-in deliverable library that are not host interfaces.
#pragma once

#include "windows/module.h"

// Exported under these names whatever visibility the rest of the library has.
#define TW_EXPORT __attribute__((visibility("default")))

// The whole export list of a plug-in library is InitDll, ExitDll, TwLibraryDLLInitialize (here),
// the deliverable's effect interface function, and the host entries VSTPluginMain, main,
// GetPluginFactory, ModuleEntry and ModuleExit of the host adapters. The build keeps the names
// in the global property TW_PLUGIN_EXPORTS (plugin/CMakeLists.txt) and adds the interface
// function's (cmake/QuillboxPlugin.cmake).
extern "C" {
// Both do nothing and answer true.
TW_EXPORT bool InitDll();
TW_EXPORT bool ExitDll();
// TwInitializeLibraryFromHost (plugin/library_entry.h).
TW_EXPORT TwModule* TwLibraryDLLInitialize(TwLibraryInitRecord* record);
}
