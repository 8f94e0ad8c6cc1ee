// A temporary home folder for tests that load plug-in libraries.
#pragma once

#include <string>

// Points HOME and the XDG folders (data, config, cache, state, runtime) at a fresh temporary
// folder once per process, so that a loaded plug-in never touches the real home. Answers the
// folder. Call it before loading a plug-in library.
const std::string& TwUseTemporaryTestHome();
