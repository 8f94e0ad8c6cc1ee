// Fuzz target: arbitrary bytes loaded as a plug-in state document into one plug-in instance; when
// a document is applied, storing and loading the result again must succeed.
#include "effect/adapter/state_document.h"
#include "effect/tests/test_effect.h"
#include "streams/memory_stream.h"
#include "testing/test_data_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

TwTestAdapter& Plugin() {
    // One instance for the whole run, with its files in a temporary folder.
    static TwTestDataFolder folder;
    static TwTestAdapter* plugin = [] {
        auto* created = new TwTestAdapter();
        if (!created->Create()) {
            std::abort();
        }
        return created;
    }();
    return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TwTestAdapter& plugin = Plugin();
    if (!TwLoadStateDocument(plugin, data, static_cast<std::int64_t>(size))) {
        return 0;
    }
    // What was applied must store as a document that loads again.
    TwMemoryStream stored;
    TwSaveStateDocument(plugin, stored, false);
    if (!TwLoadStateDocument(plugin, stored.GetData(), stored.GetSize())) {
        std::abort();
    }
    return 0;
}
