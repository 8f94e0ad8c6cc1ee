// Time to list a folder of 50,000 files: a directory node reading its children (read once,
// sorted once) and a file list box refilled with them.
#include "bench/common/headless_gui.h"
#include "controls/lists/directory_nodes.h"
#include "controls/lists/file_list_box.h"
#include "streams/path.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Both benchmarks list the same folder on disk, which is filled once before either timed loop
// starts and deleted when the program exits. One builds a new directory node in each iteration,
// the other refills a single list box. Each compares the resulting count with this constant, so a
// partial listing ends in an error instead of a flattering time.
constexpr int FileCount = 50000;

// A folder of FileCount empty files with mixed-case names, removed at exit.
class BigFolder {
public:
    BigFolder() {
        // A writable array, because mkdtemp replaces the X's in place. If it fails, path stays
        // empty and the destructor removes nothing.
        char pattern[] = "/tmp/tw_bench_folder_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        // Set before the files are made, so that a folder left half filled by a failed open is
        // still removed.
        path = pattern;
        for (int index = 0; index < FileCount; ++index) {
            // 7919 shares no factor with 50000, so the numbers are a permutation of 0 to 49999 and
            // no name repeats, while creation order differs from sorted order: index 1 gives "File
            // 7919.wav", index 7 gives "File 5433.wav".
            const std::string name = path + ((index % 2) != 0 ? "/File " : "/file ") +
                                     std::to_string((index * 7919) % FileCount) + ".wav";
            const int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) {
                ok = false;
                return;
            }
            // Closed at once, or the loop would run into the process's limit on open descriptors.
            close(fd);
        }
        ok = true;
    }
    ~BigFolder() {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    // A copy would delete the folder while the other object still uses it.
    BigFolder(const BigFolder&) = delete;
    BigFolder& operator=(const BigFolder&) = delete;

    std::string path;
    bool ok = false;
};

BigFolder& Folder() {
    // Built on the first call, outside the timed loops, and kept across the repeated calls the
    // benchmark library makes.
    static BigFolder folder;
    return folder;
}

void BM_ListFolderNode(benchmark::State& state) {
    BigFolder& folder = Folder();
    if (!folder.ok) {
        state.SkipWithError("could not make the folder");
        return;
    }
    const TwString path = FromNativePath(folder.path.c_str());
    for (auto _ : state) {
        TwDirectoryTreeDynamic node(path, TwDirectoryTreeDynamic::ShowFiles);
        node.ListChildren();
        if (node.GetChildCount() != FileCount) {
            state.SkipWithError("not every file was listed");
            return;
        }
        benchmark::DoNotOptimize(node.GetChild(FileCount / 2));
    }
}
BENCHMARK(BM_ListFolderNode)->Unit(benchmark::kMillisecond);

void BM_FileListSetDirectory(benchmark::State& state) {
    BigFolder& folder = Folder();
    if (!folder.ok) {
        state.SkipWithError("could not make the folder");
        return;
    }
    TwBenchHeadlessGui gui;
    TwBenchBlankStyle style;
    style.Initialize(&gui.GetWindows());
    {
        TwControl window(nullptr, TwString("bench"));
        window.SetStyleValue(&style);
        auto* list = new TwFileListBox(&window, TwString("Files"), true, false);
        const TwString path = FromNativePath(folder.path.c_str());
        for (auto _ : state) {
            // From the second iteration on, the list already holds the files of the previous one,
            // so replacing them is part of the time.
            list->SetDirectory(path, nullptr);
            if (list->GetItemCount() != FileCount) {
                state.SkipWithError("not every file was listed");
                break;
            }
        }
    }
}
BENCHMARK(BM_FileListSetDirectory)->Unit(benchmark::kMillisecond);

} // namespace
