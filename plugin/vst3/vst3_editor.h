// The VST 3 view of the adapter: embeds the plug-in's editor window in the host's window.
#pragma once

#include "platform/vst3/view_interfaces.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_run_loop_handler.h"

// One view made by createView("editor"). It draws nothing itself: attached embeds and shows the
// plug-in's editor root (creating the editor on first use), removed hides it and takes it out
// again; the editor window lives with the plug-in, so a later view attaches the same window.
//
// The view holds a reference to its adapter, so that the adapter (and the plug-in behind the
// editor window) outlives every view a host still holds. The adapter remembers the last view
// made without a reference. The reference count is atomic; everything else runs on the host's
// GUI thread.
class TwAudioPluginVST3Adapter::TwEditor : public Vst::IPlugView,
                                           public Vst::IPlugViewContentScaleSupport {
public:
    // The window type this view embeds into: an X11 window id that supports XEmbed.
    static constexpr const char* PlatformType = Vst::kPlatformTypeX11EmbedWindowID;

    // Starts with one reference (the caller's) and adds one to the adapter (null allowed: the
    // view then answers as if no editor could be made).
    explicit TwEditor(TwAudioPluginVST3Adapter* adapter) noexcept;
    TwEditor(const TwEditor&) = delete;
    TwEditor& operator=(const TwEditor&) = delete;
    // Takes the editor out of the host's window when the host never called removed, forgets
    // itself (and its frame) in the adapter when it is the adapter's view, then releases the
    // run loop and the adapter. Never throws.
    virtual ~TwEditor();

    // ---- FUnknown ----
    // IPlugView, IPlugViewContentScaleSupport and FUnknown with a reference; kNoInterface
    // (obj = null) otherwise, kInvalidArgument for a null obj.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override;
    // The last release deletes the view.
    Vst::uint32 release() override;

    // ---- IPlugView ----
    // kResultTrue for exactly "X11EmbedWindowID", else kResultFalse.
    Vst::tresult isPlatformTypeSupported(Vst::FIDString type) override;
    // Creates the editor when none exists, embeds its root window into parent (an X11 window id)
    // and shows it; kResultTrue. kResultFalse without an editor or for another window type,
    // kInvalidArgument for a null parent.
    Vst::tresult attached(void* parent, Vst::FIDString type) override;
    // Marks the editor hidden, hides its window and takes it out of the host's window under the
    // root lock, lets go of the run loop; kResultTrue. kResultFalse without an editor.
    Vst::tresult removed() override;
    // kResultFalse.
    Vst::tresult onWheel(float distance) override;
    // The host's key through the shared key translation: kResultTrue when a control used it,
    // kResultFalse otherwise (also without an editor).
    Vst::tresult onKeyDown(Vst::char16 key, Vst::int16 keyCode, Vst::int16 modifiers) override;
    Vst::tresult onKeyUp(Vst::char16 key, Vst::int16 keyCode, Vst::int16 modifiers) override;
    // (0, 0, width, height) of the editor window, creating the editor when needed; a dimension
    // of 4 pixels or less reads 0. kResultFalse when no editor can be made.
    Vst::tresult getSize(Vst::ViewRect* size) override;
    // The host resized its window: the editor root takes the size (without asking the host
    // again) and is redrawn; kResultTrue. kResultFalse without an editor.
    Vst::tresult onSize(Vst::ViewRect* newSize) override;
    // kResultFalse.
    Vst::tresult onFocus(Vst::TBool state) override;
    // The adapter keeps the frame without a reference (null forgets it) while this is its view;
    // the frame's run loop, when it offers one, is kept for the window system. kResultTrue.
    Vst::tresult setFrame(Vst::IPlugFrame* frame) override;
    // kResultTrue.
    Vst::tresult canResize() override;
    // Enlarges right and bottom to the editor's minimal size; kResultOk. kResultFalse without an
    // editor.
    Vst::tresult checkSizeConstraint(Vst::ViewRect* rect) override;

    // ---- IPlugViewContentScaleSupport ----
    // Keeps the host's scale (a factor that is not a positive number: kInvalidArgument) and
    // scales the editor's look by it, now or when the editor is made; the editor's new size goes
    // to the host as a resize request while the view is attached, else the host reads it with
    // getSize. kResultTrue.
    Vst::tresult setContentScaleFactor(float factor) override;

    // ---- inspection ----
    TwAudioPluginVST3Adapter* GetAdapter() const noexcept { return adapter; }
    // The host's GUI run loop from the frame (held with a reference between setFrame or attached
    // and removed); null when the host offers none. While attached, the editor's window system
    // is registered with it (its descriptors and a timer) when it has a display connection.
    Vst::Linux::IRunLoop* GetRunLoop() const noexcept { return runLoop.Get(); }
    // True between a successful attached and removed.
    bool IsAttached() const noexcept { return isAttached; }
    // The last scale the host set; 0 while it set none.
    float GetContentScale() const noexcept { return contentScale; }
    Vst::uint32 GetReferenceCount() const noexcept { return references.Get(); }

private:
    TwAudioPlugin* GetPlugin() const noexcept;
    // The plug-in's editor root, null when there is no editor.
    TwAudioPlugin::TwEditor* GetEditorRoot() const noexcept;
    // Keeps the run loop of frame, when it offers one.
    void TakeRunLoop(Vst::IPlugFrame* frame);
    // Creates the editor when none exists and prepares a new one (its size); the size it takes
    // meanwhile is not sent to the host, which asks with getSize. Answers the editor root, null
    // without a plug-in or an editor.
    TwAudioPlugin::TwEditor* PrepareEditor();
    // The steps of removed after the editor is known to exist.
    void Detach(TwAudioPlugin& plugin, TwAudioPlugin::TwEditor& root);
    // Gives the editor root the host's scale when one was set and takes the size it then wants.
    void ApplyContentScale(TwAudioPlugin::TwEditor& root);
    Vst::tresult ForwardKey(bool down, Vst::char16 key, Vst::int16 keyCode);

    TwAudioPluginVST3Adapter* adapter = nullptr; // one reference held
    TwVst3ReferenceCount references;
    TwVst3Ptr<Vst::Linux::IRunLoop> runLoop;
    TwVst3Ptr<TwVst3RunLoopHandler> runLoopHandler; // registered between attached and removed
    bool isAttached = false;
    float contentScale = 0.0F;
};
