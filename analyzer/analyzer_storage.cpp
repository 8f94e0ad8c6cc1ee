// The stored form of the advanced analyzer's settings.
#include "analyzer/spectral_analyzer_advanced.h"

#include "xml/store_context.h"

void TwSpectralAnalyzerAdvanced::Store(TwStoreContext& /*context*/) {}
