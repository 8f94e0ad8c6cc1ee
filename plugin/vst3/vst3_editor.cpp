// The VST 3 view: embedding, sizing and key forwarding of the plug-in's editor window.
#include "plugin/vst3/vst3_editor.h"

#include "foundation/core/report.h"
#include "foundation/sync/erw_lock.h"
#include "foundation/sync/synchronization_object.h"
#include "plugin/editor_hosting.h"
#include "plugin/key_forwarding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Failure texts: getSize and onSize report under the view's constructor name.
constexpr const char* AttachedEntry = "TwAudioPluginVST3Adapter::TwEditor::attached";
constexpr const char* RemovedEntry = "TwAudioPluginVST3Adapter::TwEditor::removed";
constexpr const char* SizeEntry = "TwAudioPluginVST3Adapter::TwEditor::TwEditor";
constexpr const char* KeyDownEntry = "TwAudioPluginVST3Adapter::TwEditor::onKeyDown";
constexpr const char* KeyUpEntry = "TwAudioPluginVST3Adapter::TwEditor::onKeyUp";
constexpr const char* ScaleEntry = "TwAudioPluginVST3Adapter::TwEditor::setContentScaleFactor";

// A window narrower (or lower) than this is first laid out; one of this size or less is reported
// as 0 in that dimension.
constexpr int SmallestReportedSize = 4;

// The root window's size: the window system's native size where it keeps one, else the
// control's own; laid out first when the width is still below the smallest size.
TwEditorSize MeasureRoot(TwAudioPlugin::TwEditor& root) {
    auto read = [&root] {
        const TwEditorSize native = root.GetNativeSize();
        const TwEditorSize control = root.GetSize();
        return TwEditorSize{native.width != 0 ? native.width : control.width,
                            native.height != 0 ? native.height : control.height};
    };
    TwEditorSize size = read();
    if (size.width < SmallestReportedSize) {
        root.RealizeWindow();
        size = read();
    }
    return size;
}

int ReportedDimension(int pixels) noexcept {
    return pixels > SmallestReportedSize ? pixels : 0;
}

// Sets the adapter's resizing flag for its lifetime: size changes of the editor root made
// meanwhile are not sent to the host as resize requests.
class ResizingGuard {
public:
    explicit ResizingGuard(bool& flag) noexcept : flag(flag), previous(flag) { flag = true; }
    ~ResizingGuard() { flag = previous; }
    ResizingGuard(const ResizingGuard&) = delete;
    ResizingGuard& operator=(const ResizingGuard&) = delete;

private:
    bool& flag;
    bool previous;
};

// The frame of the three size entries: a null rectangle is an invalid argument; otherwise the
// body runs on the editor root that findRoot gives, kResultFalse without one or when anything
// fails (reported under the size entries' text).
template <typename FindRoot, typename Body>
Vst::tresult GuardSizeEntry(Vst::ViewRect* rect, FindRoot findRoot, Body body) {
    if (rect == nullptr) {
        return Vst::kInvalidArgument;
    }
    return TwGuardEntry(
        SizeEntry,
        [&] {
            TwAudioPlugin::TwEditor* root = findRoot();
            if (root == nullptr) {
                return Vst::kResultFalse;
            }
            return body(*root, *rect);
        },
        Vst::kResultFalse);
}

} // namespace

TwAudioPluginVST3Adapter::TwEditor::TwEditor(TwAudioPluginVST3Adapter* adapter) noexcept
    : adapter(adapter) {
    if (adapter != nullptr) {
        adapter->addRef();
    }
}

TwAudioPluginVST3Adapter::TwEditor::~TwEditor() {
    TwGuardEntry(RemovedEntry, [this] {
        if (!isAttached) {
            return;
        }
        TwAudioPlugin* plugin = GetPlugin();
        TwAudioPlugin::TwEditor* root = GetEditorRoot();
        if (plugin != nullptr && root != nullptr) {
            Detach(*plugin, *root);
        }
    });
    runLoop.Reset();
    if (adapter != nullptr) {
        if (adapter->view == this) {
            // The frame belonged to this view; a resize request must not reach it any more.
            adapter->view = nullptr;
            adapter->plugFrame = nullptr;
        }
        // May delete the adapter: nothing of it is used after this.
        adapter->release();
    }
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    if (TwVst3TryInterface<Vst::IPlugView>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IPlugViewContentScaleSupport>(this, iid, obj) ||
        TwVst3TryInterface<Vst::FUnknown, Vst::IPlugView>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3NoInterface(obj);
}

Vst::uint32 TwAudioPluginVST3Adapter::TwEditor::addRef() {
    return references.Increment();
}

Vst::uint32 TwAudioPluginVST3Adapter::TwEditor::release() {
    const Vst::uint32 remaining = references.Decrement();
    if (remaining == 0) {
        delete this;
    }
    return remaining;
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::isPlatformTypeSupported(Vst::FIDString type) {
    return type != nullptr && std::strcmp(type, PlatformType) == 0 ? Vst::kResultTrue
                                                                   : Vst::kResultFalse;
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::attached(void* parent, Vst::FIDString type) {
    if (parent == nullptr) {
        return Vst::kInvalidArgument;
    }
    if (isPlatformTypeSupported(type) != Vst::kResultTrue) {
        return Vst::kResultFalse;
    }
    return TwGuardEntry(
        AttachedEntry,
        [&] {
            TwAudioPlugin::TwEditor* root = PrepareEditor();
            if (root == nullptr) {
                return Vst::kResultFalse;
            }
            if (adapter->view == this) {
                TakeRunLoop(adapter->plugFrame);
            }
            root->SetNativeParent(reinterpret_cast<std::uintptr_t>(parent));
            root->ShowWindow();
            GetPlugin()->SetEditorVisible(true);
            isAttached = true;
            if (runLoop && !runLoopHandler) {
                runLoopHandler.Adopt(new TwVst3RunLoopHandler(GetPlugin()));
                runLoopHandler->Register(runLoop.Get());
            }
            return Vst::kResultTrue;
        },
        Vst::kResultFalse);
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::removed() {
    return TwGuardEntry(
        RemovedEntry,
        [&] {
            TwAudioPlugin* plugin = GetPlugin();
            TwAudioPlugin::TwEditor* root = GetEditorRoot();
            if (plugin == nullptr || root == nullptr) {
                return Vst::kResultFalse;
            }
            Detach(*plugin, *root);
            return Vst::kResultTrue;
        },
        Vst::kResultFalse);
}

TwAudioPlugin::TwEditor* TwAudioPluginVST3Adapter::TwEditor::PrepareEditor() {
    TwAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) {
        return nullptr;
    }
    {
        // The host asks for the size itself once the editor is there.
        ResizingGuard guard(adapter->resizing);
        if (plugin->CreateEditor()) {
            plugin->ApplyEditorSize();
            if (TwAudioPlugin::TwEditor* root = GetEditorRoot()) {
                ApplyContentScale(*root);
            }
        }
    }
    return GetEditorRoot();
}

void TwAudioPluginVST3Adapter::TwEditor::ApplyContentScale(TwAudioPlugin::TwEditor& root) {
    if (contentScale <= 0.0F || root.GetRoot() == nullptr) {
        return;
    }
    const TwEditorSize wanted = root.GetRoot()->SetContentScale(contentScale);
    if (wanted.width > 0 && wanted.height > 0) {
        root.SetSize(wanted);
    }
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::setContentScaleFactor(float factor) {
    if (!(factor > 0.0F) || !std::isfinite(factor)) {
        return Vst::kInvalidArgument;
    }
    contentScale = factor;
    return TwGuardEntry(
        ScaleEntry,
        [&] {
            TwAudioPlugin::TwEditor* root = GetEditorRoot();
            if (root == nullptr) {
                return Vst::kResultTrue;
            }
            if (isAttached) {
                // The new size goes to the host, which answers with onSize.
                ApplyContentScale(*root);
            } else {
                ResizingGuard guard(adapter->resizing);
                ApplyContentScale(*root);
            }
            return Vst::kResultTrue;
        },
        Vst::kResultTrue);
}

void TwAudioPluginVST3Adapter::TwEditor::Detach(TwAudioPlugin& plugin,
                                                TwAudioPlugin::TwEditor& root) {
    isAttached = false;
    // Nothing may reach the editor from the run loop once removed; the host may drop it now.
    if (runLoopHandler) {
        runLoopHandler->Unregister();
        runLoopHandler.Reset();
    }
    runLoop.Reset();
    plugin.SetEditorVisible(false);
    TwSyncObjectLocker locker(root.GetRootLock(), TwERWLock::Exclusive);
    root.HideWindow();
    root.SetNativeParent(0);
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::onWheel(float) {
    return Vst::kResultFalse;
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::onKeyDown(Vst::char16 key, Vst::int16 keyCode,
                                                           Vst::int16) {
    return TwGuardEntry(
        KeyDownEntry, [&] { return ForwardKey(true, key, keyCode); }, Vst::kResultFalse);
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::onKeyUp(Vst::char16 key, Vst::int16 keyCode,
                                                         Vst::int16) {
    return TwGuardEntry(
        KeyUpEntry, [&] { return ForwardKey(false, key, keyCode); }, Vst::kResultFalse);
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::ForwardKey(bool down, Vst::char16 key,
                                                            Vst::int16 keyCode) {
    TwAudioPlugin::TwEditor* root = GetEditorRoot();
    if (root == nullptr) {
        return Vst::kResultFalse;
    }
    return ProcessVSTKeyDown(down, keyCode, key, root) ? Vst::kResultTrue : Vst::kResultFalse;
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::getSize(Vst::ViewRect* size) {
    return GuardSizeEntry(
        size, [this] { return PrepareEditor(); },
        [](TwAudioPlugin::TwEditor& root, Vst::ViewRect& bounds) {
            TwSyncObjectLocker locker(root.GetRootLock(), TwERWLock::Exclusive);
            const TwEditorSize measured = MeasureRoot(root);
            bounds.left = 0;
            bounds.top = 0;
            bounds.right = ReportedDimension(measured.width);
            bounds.bottom = ReportedDimension(measured.height);
            return Vst::kResultOk;
        });
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::onSize(Vst::ViewRect* newSize) {
    return GuardSizeEntry(
        newSize, [this] { return GetEditorRoot(); },
        [this](TwAudioPlugin::TwEditor& root, Vst::ViewRect& bounds) {
            // The host has resized its window already: while the control follows, its size
            // change is not passed back to the host as a new request.
            ResizingGuard guard(adapter->resizing);
            root.SetSize(TwEditorSize{bounds.getWidth(), bounds.getHeight()});
            root.Invalidate();
            return Vst::kResultTrue;
        });
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::onFocus(Vst::TBool) {
    return Vst::kResultFalse;
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::setFrame(Vst::IPlugFrame* frame) {
    if (adapter != nullptr && adapter->view == this) {
        adapter->plugFrame = frame;
    }
    // A frame going away leaves the run loop in place until removed, which still needs it.
    if (frame != nullptr) {
        TakeRunLoop(frame);
    }
    return Vst::kResultTrue;
}

void TwAudioPluginVST3Adapter::TwEditor::TakeRunLoop(Vst::IPlugFrame* frame) {
    TwVst3Ptr<Vst::Linux::IRunLoop> offered = TwVst3Query<Vst::Linux::IRunLoop>(frame);
    if (offered) {
        runLoop = offered;
    }
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::canResize() {
    return Vst::kResultTrue;
}

Vst::tresult TwAudioPluginVST3Adapter::TwEditor::checkSizeConstraint(Vst::ViewRect* rect) {
    return GuardSizeEntry(
        rect, [this] { return GetEditorRoot(); },
        [](TwAudioPlugin::TwEditor& root, Vst::ViewRect& bounds) {
            const TwEditorSize minimal = root.GetMinimalSize();
            bounds.right = std::max(bounds.right, bounds.left + minimal.width);
            bounds.bottom = std::max(bounds.bottom, bounds.top + minimal.height);
            return Vst::kResultOk;
        });
}

TwAudioPlugin* TwAudioPluginVST3Adapter::TwEditor::GetPlugin() const noexcept {
    return adapter != nullptr ? adapter->GetPlugin() : nullptr;
}

TwAudioPlugin::TwEditor* TwAudioPluginVST3Adapter::TwEditor::GetEditorRoot() const noexcept {
    TwAudioPlugin* plugin = GetPlugin();
    return plugin != nullptr ? plugin->GetEditor() : nullptr;
}
