// TwRecordingHostAdapter: a host adapter for tests that records what the plug-in tells its host
// (automation, bypass, MIDI, latency changes, editor size requests).
#pragma once

#include "plugin/audio_plugin_adapter.h"

#include <cstdint>
#include <vector>

class TwRecordingHostAdapter final : public TwAudioPluginAdapter {
public:
    struct Automation {
        int index;
        double value;
    };
    void SendAutomation(int index, double value) override { automations.push_back({index, value}); }
    void SendBypassAutomation(bool bypassed) override { bypassSent.push_back(bypassed); }
    // bytes: the 4-byte message.
    void GenerateMIDIEvent(int offset, const std::uint8_t* bytes) override {
        midiOffsets.push_back(offset);
        midiBytes.push_back({bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    void UpdateLatency() override { ++latencyUpdates; }
    // Answers acceptSize: whether the host window follows.
    bool ChangeEditorSize(const TwEditorSize* size) override {
        requestedSizes.push_back(*size);
        return acceptSize;
    }

    std::vector<Automation> automations;
    std::vector<bool> bypassSent;
    std::vector<int> midiOffsets;
    std::vector<std::vector<std::uint8_t>> midiBytes;
    int latencyUpdates = 0;
    std::vector<TwEditorSize> requestedSizes;
    bool acceptSize = true;
};
