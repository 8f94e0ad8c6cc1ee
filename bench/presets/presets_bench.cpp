// Benchmarks of the presets files: one relative step (the whole file read, parsed and walked,
// one preset decoded), the compression of a document's plain presets and the opening of the
// preset window (goal: under 100 ms for 5,000 presets in 200 folders).
#include "bench/common/headless_gui.h"
#include "bench/common/temporary_home.h"
#include "controls/lists/list_box.h"
#include "layout/presets/preset_window.h"
#include "presets/preset_files.h"
#include "presets/preset_manager.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// An edited type that takes every preset.
struct BenchEdited {
    bool LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
        attributes += preset.GetAttributeCount();
        return true;
    }
    long attributes = 0;
};

// A plug-in-like preset: a few attributes and eight bands.
void FillPreset(TwXMLItem& preset, int index) {
    preset.SetAttribute(
        "name", TwString("Preset ").Concat(TwString::FromChars(std::to_string(index).c_str())));
    preset.SetAttribute("Gain", "0.500000");
    preset.SetAttribute("Mode", "Knobs");
    for (int band = 0; band < 8; ++band) {
        TwXMLItem* item = preset.AddSubItem("Band");
        item->SetAttributeInt("Index", band);
        item->SetAttributeDouble("Frequency", 100.0 * (band + 1));
        item->SetAttributeDouble("Q", 0.707);
    }
}

// count presets, a quarter of them in a folder.
void FillDocument(TwXMLItem& document, int count) {
    TwXMLItem* folder = document.AddSubItem("Directory");
    folder->SetAttribute("Name", "Folder");
    for (int index = 0; index < count; ++index) {
        FillPreset(*(index % 4 == 0 ? folder : &document)->AddSubItem("preset"), index);
    }
}

// The presets files live in the temporary home's data folder.
const std::filesystem::path& DataFolder() {
    return TwBenchUseTemporaryHome();
}

void BM_RelativeStep(benchmark::State& state) {
    DataFolder();
    TwPresetManagerT<BenchEdited> manager;
    BenchEdited edited;
    manager.name = "TwBench";
    manager.object = &edited;
    {
        TwXMLItem document("TwBenchpresetspresets");
        FillDocument(document, static_cast<int>(state.range(0)));
        SavePresetsFile(document, manager.GetPresetsFilePath());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.LoadRelativePreset(nullptr, 1));
    }
    std::filesystem::remove(DataFolder() / "TwBenchpresets.xml");
}
BENCHMARK(BM_RelativeStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CompressPresets(benchmark::State& state) {
    TwXMLItem plain("presets");
    FillDocument(plain, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TwXMLItem document;
        document.Assign(plain);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CompressPresets(document));
    }
}
BENCHMARK(BM_CompressPresets)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Builds the window (file read, presets compressed already, folder tree, the current preset's
// folder listed) on a presets file of presets in folders of 25.
void BM_OpenPresetWindow(benchmark::State& state) {
    DataFolder();
    constexpr int PresetsPerFolder = 25;
    const int folders = static_cast<int>(state.range(0)) / PresetsPerFolder;
    TwPresetManagerT<BenchEdited> manager;
    BenchEdited edited;
    manager.name = "TwBench";
    manager.object = &edited;
    {
        TwXMLItem document("TwBenchpresetspresets");
        for (int folderIndex = 0; folderIndex < folders; ++folderIndex) {
            TwXMLItem* folder = document.AddSubItem("Directory");
            folder->SetAttribute("Name", TwString::FromChars(std::to_string(folderIndex).c_str()));
            for (int index = 0; index < PresetsPerFolder; ++index) {
                FillPreset(*folder->AddSubItem("preset"), folderIndex * PresetsPerFolder + index);
            }
        }
        SavePresetsFile(document, manager.GetPresetsFilePath());
    }
    manager.currentPresetIndex = static_cast<int>(state.range(0)) / 2;
    // A style without decorations: the window's own work is measured, not the drawing.
    TwBenchHeadlessGui gui;
    auto style = std::make_unique<TwBenchBlankStyle>();
    style->Initialize(&gui.GetWindows());
    gui.GetWindows().SetDefaultStyle(std::move(style));
    for (auto _ : state) {
        TwPresetWindow window(manager.GetAccess(), nullptr);
        benchmark::DoNotOptimize(window.GetPresetList()->GetItemCount());
    }
    std::filesystem::remove(DataFolder() / "TwBenchpresets.xml");
}
BENCHMARK(BM_OpenPresetWindow)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
