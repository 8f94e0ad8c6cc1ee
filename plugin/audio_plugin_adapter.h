// TwAudioPluginAdapter: the interface through which a plug-in object reaches its host adapter.
#pragma once

#include <cstdint>

// Width and height of an editor window in pixels.
struct TwEditorSize {
    int width = 0;
    int height = 0;
};

// Implemented by each host adapter (VST 2.4, VST 3). The plug-in holds one pointer to it, null
// until the adapter registers itself. Deliberately without a virtual destructor: every adapter is
// destroyed through its own class, never through this interface.
class TwAudioPluginAdapter {
public:
    // GUI thread: an editor control changed parameter `index` to the normalised `value`. The
    // adapter passes it to the host with its sending-automation flag set for the call.
    virtual void SendAutomation(int index, double value) = 0;
    // GUI thread: the editor's bypass switch changed. Base: nothing.
    virtual void SendBypassAutomation(bool bypassed) { (void)bypassed; }
    // Any thread (usually the audio thread inside a block): queue the 4-byte MIDI message for
    // the host under the adapter's MIDI lock. `offset` is the sample offset in the block.
    virtual void GenerateMIDIEvent(int offset, const std::uint8_t* bytes) = 0;
    // The plug-in's latency changed. Base: nothing.
    virtual void UpdateLatency() {}
    // Any thread but the audio thread: the plug-in changed its values by itself, away from the
    // host's GUI thread (a program change taken by the deferred-work thread). The adapter tells
    // the host from a thread its interface allows. Base: nothing.
    virtual void ParameterValuesChanged() {}
    // GUI thread: the editor wants the new size; true when the host window follows. Base: false.
    virtual bool ChangeEditorSize(const TwEditorSize* size) {
        (void)size;
        return false;
    }

protected:
    TwAudioPluginAdapter() = default;
    TwAudioPluginAdapter(const TwAudioPluginAdapter&) = default;
    TwAudioPluginAdapter& operator=(const TwAudioPluginAdapter&) = default;
    ~TwAudioPluginAdapter() = default;
};
