// TwOpenAudioPlugin: the plug-in object with its state opened, for tests that set a plug-in up
// or look at its state directly. Derive test plug-ins from it, or use it as it stands.
#pragma once

#include "plugin/audio_plugin.h"

// The runtime's protected state as using-declarations, for a test class derived (directly or
// through the effect adapter) from TwAudioPlugin.
#define TW_OPEN_AUDIO_PLUGIN_STATE                                                                 \
    using TwAudioPlugin::automationAdapters;                                                       \
    using TwAudioPlugin::automationProtectionLength;                                               \
    using TwAudioPlugin::automationUpdateThread;                                                   \
    using TwAudioPlugin::busyCounter;                                                              \
    using TwAudioPlugin::bypass;                                                                   \
    using TwAudioPlugin::bypassLatency;                                                            \
    using TwAudioPlugin::bypassQueues;                                                             \
    using TwAudioPlugin::channelMode;                                                              \
    using TwAudioPlugin::channelModeInUse;                                                         \
    using TwAudioPlugin::channelModeLatency;                                                       \
    using TwAudioPlugin::channelModeQueues;                                                        \
    using TwAudioPlugin::channelsPerBus;                                                           \
    using TwAudioPlugin::defaultEditorMode;                                                        \
    using TwAudioPlugin::discardBuffer;                                                            \
    using TwAudioPlugin::editor;                                                                   \
    using TwAudioPlugin::editorLock;                                                               \
    using TwAudioPlugin::editorOpen;                                                               \
    using TwAudioPlugin::editorSize;                                                               \
    using TwAudioPlugin::editorVisible;                                                            \
    using TwAudioPlugin::highQualityResampling;                                                    \
    using TwAudioPlugin::highRateDiscardBuffer;                                                    \
    using TwAudioPlugin::highRateInputs;                                                           \
    using TwAudioPlugin::highRateOutputs;                                                          \
    using TwAudioPlugin::highRateSilenceBuffer;                                                    \
    using TwAudioPlugin::hostAdapter;                                                              \
    using TwAudioPlugin::hostSampleRate;                                                           \
    using TwAudioPlugin::hostType;                                                                 \
    using TwAudioPlugin::identifierBuckets;                                                        \
    using TwAudioPlugin::identifierTableBuilt;                                                     \
    using TwAudioPlugin::inputChannelNames;                                                        \
    using TwAudioPlugin::lastSongPosition;                                                         \
    using TwAudioPlugin::maximumBlockSize;                                                         \
    using TwAudioPlugin::name;                                                                     \
    using TwAudioPlugin::outputChannelNames;                                                       \
    using TwAudioPlugin::presetList;                                                               \
    using TwAudioPlugin::presetsDocument;                                                          \
    using TwAudioPlugin::processedChannelOverride;                                                 \
    using TwAudioPlugin::processedInputChannels;                                                   \
    using TwAudioPlugin::processedOutputChannels;                                                  \
    using TwAudioPlugin::processingChannelCount;                                                   \
    using TwAudioPlugin::processingLock;                                                           \
    using TwAudioPlugin::processingSampleRate;                                                     \
    using TwAudioPlugin::receivesMIDI;                                                             \
    using TwAudioPlugin::renumberingNeeded;                                                        \
    using TwAudioPlugin::resamplers;                                                               \
    using TwAudioPlugin::scratchBuffers;                                                           \
    using TwAudioPlugin::scratchPointers;                                                          \
    using TwAudioPlugin::sendsMIDI;                                                                \
    using TwAudioPlugin::silenceBuffer;                                                            \
    using TwAudioPlugin::smoothedEntries;                                                          \
    using TwAudioPlugin::smoothingFirstBlock;                                                      \
    using TwAudioPlugin::smoothingTable;                                                           \
    using TwAudioPlugin::subBlockLimit;                                                            \
    using TwAudioPlugin::totalValueCount;                                                          \
    using TwAudioPlugin::transport;                                                                \
    using TwAudioPlugin::upsamplingFactor;                                                         \
    using TwAudioPlugin::validInputChannels;                                                       \
    using TwAudioPlugin::validOutputChannels;                                                      \
    using TwAudioPlugin::vendor;                                                                   \
    using TwAudioPlugin::visibleValueCount;                                                        \
    using TwAudioPlugin::wantsHostTime;

class TwOpenAudioPlugin : public TwAudioPlugin {
public:
    // Has to stand below the public label, because a using-declaration takes the access of the
    // section it is in and a class starts out private. Each name refers to the base's own member,
    // not a copy, so a value a test writes here is the one the runtime's code reads; such a write
    // runs no setter and takes no lock by itself. The macro's last declaration brings its own
    // semicolon, so none follows here. Every listed name must exist in TwAudioPlugin and be
    // accessible to derived classes: renaming or removing one there stops each class that expands
    // the macro from compiling until the list is changed too.
    TW_OPEN_AUDIO_PLUGIN_STATE
};
