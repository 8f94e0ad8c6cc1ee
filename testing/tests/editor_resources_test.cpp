// A deliverable's editor on a display (DISPLAY, else a private Xvfb) through the dlopen test hosts:
// the host's content scale enlarges it, it opens with the built-in style pack when the pack file
// beside the library is missing or damaged, and open and close cycles leave no X resources (the
// server's count per client, pixmaps included) and no heap behind. Every wait has a deadline.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_host_objects.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/read_file.h"
#include "testing/temporary_folder.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// Xlib last (the stand-in host includes it): its macros (None, Bool, Status) clash with names in
// other headers. The resource query is written with Xlib's protocol macros (no client library of
// the extension needed).
#include "testing/tests/stand_in_host.h"

#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>
#include <png.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes the program holds (its public interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The FFT library keeps process-wide tables (see deliverables_host_test.cpp).
class KeepFftLibraryLoaded : public ::testing::Environment {
public:
    void SetUp() override { dlopen("libfftw3f.so.3", RTLD_NOW | RTLD_NODELETE); }
};
[[maybe_unused]] ::testing::Environment* const fftLibrary =
    ::testing::AddGlobalTestEnvironment(new KeepFftLibraryLoaded);

// A small editor with the whole shell: frame, preset bar, meters, knobs.
constexpr const char* Deliverable = "TwCompressor";
constexpr int OpenCloseCycles = 20;

std::string Vst2File() {
    return std::string(TW_BUNDLE_FOLDER) + "/vst/" + Deliverable + ".so";
}

std::string Vst3File() {
    return std::string(TW_BUNDLE_FOLDER) + "/vst3/" + Deliverable + ".vst3/Contents/" +
           TW_BUNDLE_ARCHITECTURE + "/" + Deliverable + ".so";
}

// Whether HeapBytesInUse is exact: under the sanitizer, whose allocator counts every live byte.
// glibc's arena statistics move with its own thresholds (large blocks freed and made again
// between the two reads change what it keeps), which reads as growth where the sanitizer's count
// shows none, so the heap is checked in the sanitizer builds only.
bool HeapBytesAreExact() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

std::size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The server's count of the resources of the client that owns `xid`, by resource type name
// ("WINDOW", "PIXMAP", "GC", ...): the X-Resource extension's QueryClientResources. False when
// the server lacks the extension or the request fails.
bool QueryClientResources(Display* dpy, unsigned long xid,
                          std::map<std::string, unsigned long>& counts) {
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(dpy, XRES_NAME, &opcode, &firstEvent, &firstError)) {
        return false;
    }
    // The protocol macros name the connection dpy.
    std::vector<xXResType> types;
    LockDisplay(dpy);
    xXResQueryClientResourcesReq* request = nullptr;
    GetReq(XResQueryClientResources, request);
    request->reqType = static_cast<CARD8>(opcode);
    request->XResReqType = X_XResQueryClientResources;
    request->xid = static_cast<CARD32>(xid);
    xXResQueryClientResourcesReply reply{};
    const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse) != 0;
    if (answered) {
        types.resize(reply.num_types);
        for (xXResType& type : types) {
            _XRead(dpy, reinterpret_cast<char*>(&type), sz_xXResType);
        }
    }
    UnlockDisplay(dpy);
    SyncHandle();
    if (!answered) {
        return false;
    }
    counts.clear();
    for (const xXResType& type : types) {
        char* name = XGetAtomName(dpy, type.resource_type);
        counts[name != nullptr ? name : "?"] = type.count;
        XFree(name);
    }
    return true;
}

class EditorResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        TwUseTemporaryTestHome();
    }
};

// The VST 2.4 editor of the library at path opened in a stand-in host, painted: its pixels, rows
// of width.
void PaintedVst2Pixels(const std::string& path, std::vector<std::uint32_t>& pixels, int& width) {
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(path.c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    StandInHost host;
    ASSERT_TRUE(host.Create(rect->right - rect->left, rect->bottom - rect->top));
    const auto idle = [&] { vst2.Dispatch(effEditIdle); };
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
    EXPECT_TRUE(PollUntil([&] { return host.LooksPainted(); }, idle)) << "blank editor";
    // The picture once it has stayed the same (SteadyWatch): the editor may still repaint at its
    // final size after its first paint.
    std::vector<std::uint32_t> previous;
    SteadyWatch watch;
    EXPECT_TRUE(PollUntil(
        [&] {
            std::vector<std::uint32_t> now = host.Pixels();
            const bool same = now == previous;
            previous = std::move(now);
            return watch.Look(same);
        },
        idle))
        << "the editor kept repainting";
    pixels = previous;
    width = host.width;
    vst2.Dispatch(effEditClose);
    vst2.Close();
}

// A copy of the VST 2.4 library in a folder of its own, with what `pack` holds written as
// "twstyle.twrf" beside it (nothing when empty).
std::string CopyLibrary(const std::string& folder, const std::string& pack) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + Deliverable + ".so";
    std::filesystem::copy_file(Vst2File(), path, std::filesystem::copy_options::overwrite_existing);
    if (!pack.empty()) {
        std::ofstream(folder + "/twstyle.twrf", std::ios::binary) << pack;
    }
    return path;
}

// Writes the pixels (0xRRGGBB, width x height) as an RGB PNG file; false on failure.
bool WritePng(const std::vector<std::uint32_t>& pixels, int width, const std::string& path) {
    if (width <= 0 || pixels.size() % static_cast<std::size_t>(width) != 0) {
        return false;
    }
    std::vector<png_byte> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(pixels.size() / static_cast<std::size_t>(width));
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// How two pictures of one width differ: the count of differing pixels and the rectangle around
// them; with both pictures written as PNG files into the test's temporary folder.
std::string DescribeDifference(const std::vector<std::uint32_t>& actual,
                               const std::vector<std::uint32_t>& expected, int width,
                               const std::string& name) {
    if (actual.size() != expected.size()) {
        return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
    }
    std::size_t count = 0;
    int left = width;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            const int y = static_cast<int>(i / static_cast<std::size_t>(width));
            ++count;
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            bottom = y > bottom ? y : bottom;
        }
    }
    const std::string base =
        ::testing::TempDir() + "tw_editor_pack_" + std::to_string(getpid()) + "_" + name;
    const bool written = WritePng(actual, width, base + "_actual.png") &&
                         WritePng(expected, width, base + "_expected.png");
    return std::to_string(count) + " pixels differ in (" + std::to_string(left) + ", " +
           std::to_string(top) + ") to (" + std::to_string(right) + ", " + std::to_string(bottom) +
           ")" + (written ? "; pictures: " + base + "_{actual,expected}.png" : "");
}

// With the pack file beside the library missing, or damaged (a truncated resource library, and
// bytes that are none), the editor opens with the pack built into the library: the same pixels.
TEST_F(EditorResourcesTest, EditorOpensWithBuiltInPackWhenPackFileIsMissingOrDamaged) {
    // Exact pixels: a display of its own, where no other test's window can lie over the editor.
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
    TemporaryFolder folder("tw_editor_pack");
    const std::string root = folder.GetPath().string();
    std::vector<std::uint32_t> missing;
    int width = 0;
    PaintedVst2Pixels(CopyLibrary(root + "/missing", ""), missing, width);
    ASSERT_FALSE(missing.empty());
    std::string truncated = ReadFile(TW_STYLE_PACK_FILE);
    ASSERT_GT(truncated.size(), 1000u);
    truncated.resize(truncated.size() / 3);
    const std::string damaged[] = {truncated, std::string(4096, '\xA5')};
    int index = 0;
    for (const std::string& pack : damaged) {
        const std::string library = root + "/damaged" + std::to_string(index++);
        // The working folder holds the damaged pack too: the last place a pack file is looked for.
        const std::filesystem::path working = std::filesystem::current_path();
        std::filesystem::create_directories(library);
        std::filesystem::current_path(library);
        std::vector<std::uint32_t> pixels;
        PaintedVst2Pixels(CopyLibrary(library, pack), pixels, width);
        std::filesystem::current_path(working);
        EXPECT_TRUE(pixels == missing)
            << "pack " << index << ": "
            << DescribeDifference(pixels, missing, width, "pack" + std::to_string(index));
    }
}

// The host's scale reaches the style: at 200 % the editor asks for about twice its size, in the
// host's window too, and back at 100 % for its size again.
TEST_F(EditorResourcesTest, Vst3ContentScaleResizesTheEditor) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File().c_str())) << vst3.GetError();
    ASSERT_TRUE(vst3.OpenFactory()) << vst3.GetError();
    ASSERT_TRUE(vst3.CreateInstance()) << vst3.GetError();
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    Vst::IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->queryInterface(Vst::IPlugViewContentScaleSupport::iid,
                                   reinterpret_cast<void**>(&scaling)),
              Vst::kResultOk);
    ASSERT_NE(scaling, nullptr);
    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    Vst::ViewRect normal{};
    ASSERT_EQ(view->getSize(&normal), Vst::kResultTrue);
    EXPECT_EQ(scaling->setContentScaleFactor(0.0F), Vst::kInvalidArgument);

    // Before the view is attached the host reads the new size.
    ASSERT_EQ(scaling->setContentScaleFactor(2.0F), Vst::kResultTrue);
    Vst::ViewRect doubled{};
    ASSERT_EQ(view->getSize(&doubled), Vst::kResultTrue);
    EXPECT_NEAR(doubled.getWidth(), 2 * normal.getWidth(), normal.getWidth() / 10);
    EXPECT_NEAR(doubled.getHeight(), 2 * normal.getHeight(), normal.getHeight() / 10);
    EXPECT_TRUE(frame->resizeRequests.empty());

    // Attached, the editor asks the host to follow.
    StandInHost host;
    ASSERT_TRUE(host.Create(doubled.getWidth(), doubled.getHeight()));
    ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
    const auto pump = [&] {
        frame->FireEventHandlers();
        frame->FireTimers();
    };
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
    const std::size_t before = frame->resizeRequests.size();
    ASSERT_EQ(scaling->setContentScaleFactor(1.0F), Vst::kResultTrue);
    ASSERT_GT(frame->resizeRequests.size(), before);
    Vst::ViewRect back = frame->resizeRequests.back();
    EXPECT_NEAR(back.getWidth(), normal.getWidth(), normal.getWidth() / 20);
    EXPECT_NEAR(back.getHeight(), normal.getHeight(), normal.getHeight() / 20);
    view->onSize(&back);
    pump();

    EXPECT_EQ(view->removed(), Vst::kResultTrue);
    view->setFrame(nullptr);
    scaling->release();
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// The view's size at 100 %: a view of the instance that the host measures and drops again.
Vst::ViewRect UnscaledVst3Size(TwVst3TestHost& vst3) {
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    Vst::ViewRect size{};
    if (view != nullptr) {
        EXPECT_EQ(view->getSize(&size), Vst::kResultTrue);
        view->release();
    }
    return size;
}

// A host that sets the scale right after createView, before it reads the size and attaches, gets
// the 200 % editor: getSize reports it and the attached editor keeps it.
TEST_F(EditorResourcesTest, Vst3ContentScaleBeforeTheSizeAndAttachTakesEffect) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File().c_str()) && vst3.OpenFactory() && vst3.CreateInstance());
    const Vst::ViewRect normal = UnscaledVst3Size(vst3);
    ASSERT_GT(normal.getWidth(), 0);
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    Vst::IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->queryInterface(Vst::IPlugViewContentScaleSupport::iid,
                                   reinterpret_cast<void**>(&scaling)),
              Vst::kResultOk);
    ASSERT_EQ(scaling->setContentScaleFactor(2.0F), Vst::kResultTrue);
    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    Vst::ViewRect doubled{};
    ASSERT_EQ(view->getSize(&doubled), Vst::kResultTrue);
    EXPECT_NEAR(doubled.getWidth(), 2 * normal.getWidth(), normal.getWidth() / 10);
    EXPECT_NEAR(doubled.getHeight(), 2 * normal.getHeight(), normal.getHeight() / 10);

    StandInHost host;
    ASSERT_TRUE(host.Create(doubled.getWidth(), doubled.getHeight()));
    ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
    const auto pump = [&] {
        frame->FireEventHandlers();
        frame->FireTimers();
    };
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
    Vst::ViewRect attachedSize{};
    ASSERT_EQ(view->getSize(&attachedSize), Vst::kResultTrue);
    EXPECT_EQ(attachedSize.getWidth(), doubled.getWidth());
    EXPECT_EQ(attachedSize.getHeight(), doubled.getHeight());
    for (const Vst::ViewRect& request : frame->resizeRequests) {
        EXPECT_NEAR(request.getWidth(), doubled.getWidth(), normal.getWidth() / 20);
    }

    EXPECT_EQ(view->removed(), Vst::kResultTrue);
    view->setFrame(nullptr);
    scaling->release();
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// Runs `cycle` once to warm up, then twenty times: the plug-in's X connection (the client of
// `editorWindow()` as the first cycle left it) holds no more windows, pixmaps or other resources,
// and the heap holds no more than allocator noise.
template <typename Cycle, typename EditorWindow>
void ExpectCyclesLeaveNothingBehind(StandInHost& host, Cycle cycle, EditorWindow editorWindow) {
    // Far below one editor's worth of controls, far above allocator noise.
    constexpr std::size_t AllowedHeapGrowth = 64 * 1024;
    cycle();
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    const unsigned long pluginClient = host.client.CreatorOf(editorWindow());
    std::map<std::string, unsigned long> before;
    ASSERT_TRUE(QueryClientResources(host.client.GetDisplay(), pluginClient, before))
        << "the display answers no X-Resource query";
    EXPECT_GT(before["WINDOW"], 0u) << "the query counts the plug-in's connection";
    const std::size_t heapBefore = HeapBytesInUse();
    for (int round = 0; round < OpenCloseCycles && !::testing::Test::HasFatalFailure(); ++round) {
        cycle();
    }
    const std::size_t heapAfter = HeapBytesInUse();
    std::map<std::string, unsigned long> after;
    ASSERT_TRUE(QueryClientResources(host.client.GetDisplay(), pluginClient, after));
    for (const auto& [type, count] : after) {
        EXPECT_LE(count, before[type]) << type << " grew";
    }
    if (HeapBytesAreExact()) {
        EXPECT_LT(heapAfter, heapBefore + AllowedHeapGrowth)
            << "grew by " << (heapAfter - heapBefore) << " bytes";
    }
}

TEST_F(EditorResourcesTest, Vst2OpenCloseCyclesLeaveNoXResourcesOrHeapBehind) {
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File().c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    StandInHost host;
    ASSERT_TRUE(host.Create(rect->right - rect->left, rect->bottom - rect->top));
    Window editor = 0;
    const auto idle = [&] { vst2.Dispatch(effEditIdle); };
    ExpectCyclesLeaveNothingBehind(
        host,
        [&] {
            ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
            ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
            editor = host.Editor();
            idle();
            vst2.Dispatch(effEditClose);
        },
        [&] { return editor; });
    vst2.Close();
}

TEST_F(EditorResourcesTest, Vst3AttachRemoveCyclesLeaveNoXResourcesOrHeapBehind) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File().c_str())) << vst3.GetError();
    ASSERT_TRUE(vst3.OpenFactory()) << vst3.GetError();
    ASSERT_TRUE(vst3.CreateInstance()) << vst3.GetError();
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    Vst::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst::kResultTrue);
    StandInHost host;
    ASSERT_TRUE(host.Create(size.getWidth(), size.getHeight()));
    std::size_t resizesFollowed = 0;
    const auto pump = [&] {
        frame->FireEventHandlers();
        frame->FireTimers();
        if (frame->resizeRequests.size() > resizesFollowed) {
            resizesFollowed = frame->resizeRequests.size();
            Vst::ViewRect wanted = frame->resizeRequests.back();
            view->onSize(&wanted);
        }
    };
    Window editor = 0;
    ExpectCyclesLeaveNothingBehind(
        host,
        [&] {
            ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
            ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
            editor = host.Editor();
            ASSERT_EQ(view->removed(), Vst::kResultTrue);
        },
        [&] { return editor; });
    view->setFrame(nullptr);
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

} // namespace
