// The effect adapter's name tables: range modes, multiparameter modes, stored channel-mode names
// and the channel-mode help texts.
#include "effect/adapter/audio_effect_plugin_adapter.h"

#include "foundation/core/report.h"
#include "xml/values/name_table.h"

namespace {

constexpr const char* rangeModeNames[] = {"Up and down", "Full range", "Up only", "Down only",
                                          "Interval"};
constexpr const char* multiParameterModeNames[] = {"Normal", "Switch", "Trigger"};
constexpr const char* multiParameterValueModeNames[] = {"Percents", "By first parameter"};
// Names in the stored state; modes 3 to 5 keep their older stored names.
constexpr const char* storedChannelModeNames[] = {
    "Left + Right",       "Left",    "Right", "Mono", "Stereo", "Mono + Stereo",
    "Left + Right (neg)", "Surround"};
// Names in the channel-mode menu.
constexpr const char* menuChannelModeNames[] = {
    "Left + Right", "Left", "Right", "Mid", "Side", "Mid + Side", "Left + Right (neg)", "Surround"};
constexpr const char* channelModeDescriptions[] = {
    "Default setting for stereo (or mono) processing.",
    "Processes the left channel only.",
    "Processes the right channel only.",
    "Processes mono content.",
    "Processes stereo content.",
    "Processes mono & stereo contents separately.",
    "Processes both channels, but inverts the right one.",
    "Surround processing of up to 8 channels."};

// Built lazily on first lookup; constant-initialised, so no static constructor runs.
constinit TwEnumNameTable<5> rangeModeTable(rangeModeNames);
constinit TwEnumNameTable<3> multiParameterModeTable(multiParameterModeNames);
constinit TwEnumNameTable<2> multiParameterValueModeTable(multiParameterValueModeNames);
constinit TwEnumNameTable<8> channelModeTable(storedChannelModeNames);

} // namespace

TwString TwAudioEffectPluginToAudioPluginAdapter::GetRangeModeName(int index) {
    return rangeModeTable.GetName(index);
}

TwString TwAudioEffectPluginToAudioPluginAdapter::GetMultiParameterModeName(int index) {
    return multiParameterModeTable.GetName(index);
}

TwString TwAudioEffectPluginToAudioPluginAdapter::GetMultiParameterValueModeName(int index) {
    return multiParameterValueModeTable.GetName(index);
}

int TwAudioEffectPluginToAudioPluginAdapter::ParseRangeModeName(const TwString& text) {
    return rangeModeTable.ParseName(text);
}

int TwAudioEffectPluginToAudioPluginAdapter::ParseMultiParameterModeName(const TwString& text) {
    return multiParameterModeTable.ParseName(text);
}

int TwAudioEffectPluginToAudioPluginAdapter::ParseMultiParameterValueModeName(
    const TwString& text) {
    return multiParameterValueModeTable.ParseName(text);
}

int TwAudioEffectPluginToAudioPluginAdapter::LookupChannelModeName(const TwString& text) {
    return channelModeTable.ParseName(text);
}

TwString TwAudioEffectPluginToAudioPluginAdapter::GetChannelModeHelpText(int mode) {
    if (mode < 0 || mode >= TwChannelModeCount) {
        mode = TwChannelModeLeftRight;
    }
    TwString text("<p><b>");
    text.AppendLiteral(menuChannelModeNames[mode]);
    text.AppendLiteral("</b><p>");
    text.Append(TranslateText(TwString(channelModeDescriptions[mode])));
    return text;
}
