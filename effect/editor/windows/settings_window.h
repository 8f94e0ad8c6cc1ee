// TwSettingsWindow: the plug-in's processing-settings tool window. Three framed groups stacked
// from the top: general settings (online preset exchange, confirmations, high-quality
// upsampling, sinc interpolation, surround), the channel mode and the automation protection.
// Every box takes effect when clicked; the window keeps no copy of the settings and reads its
// states once, when it is built. GUI thread.
#pragma once

#include "controls/basic/check_box.h"
#include "controls/core/top_window.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"

class TwButton;

// The automation-protection choices in window order: value (MaxLFOBlockSize), name and help.
struct TwProtectionChoice {
    int value;
    const char* name;
    const char* help;
};
inline constexpr TwProtectionChoice TwProtectionChoices[] = {
    {2048, "Minimal protection", "Minimal quality, minimal CPU hit."},
    {256, "Normal protection", "Normal quality, average CPU hit, usually good enough."},
    {32, "High protection", "High quality, higher CPU hit."},
    {8, "Very high protection", "Very high quality, very high CPU hit, artifacts very rare."},
    {1, "Extreme protection",
     "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations."},
};
inline constexpr int TwProtectionChoiceCount = 5;

class TwSettingsWindow : public TwWindow {
public:
    // The complete window, named "Settings", without owner until it is shown. Which general
    // boxes it has follows the plug-in's deliverable (its adapter's features for another
    // adapter).
    explicit TwSettingsWindow(TwAudioEffectPluginToAudioPluginAdapter& adapter);
    ~TwSettingsWindow() override;

    // The window's closed event, then the channel-mode caption is refreshed.
    void OnClosed() override;

    // Null where the deliverable has no such box.
    TwCheckBox* GetExchangeBox() const noexcept { return exchangeBox; }
    TwButton* GetExchangeNowButton() const noexcept { return exchangeNowButton; }
    TwCheckBox* GetConfirmationsBox() const noexcept { return confirmationsBox; }
    TwCheckBox* GetHighQualityBox() const noexcept { return highQualityBox; }
    TwCheckBox* GetSincBox() const noexcept { return sincBox; }
    TwCheckBox* GetSurroundBox() const noexcept { return surroundBox; }
    TwCheckBoxGroup& GetChannelModeGroup() noexcept { return channelModeGroup; }
    TwCheckBoxGroup& GetProtectionGroup() noexcept { return protectionGroup; }

private:
    void OnExchangeChanged(const TwOnNotifyParams& params);
    // Runs the exchange with the configured address at once, then says what it brought.
    void OnExchangeNow(const TwOnClickParams& params);
    void OnConfirmationsChanged(const TwOnNotifyParams& params);
    void OnHighQualityUpsamplingChanged(const TwOnNotifyParams& params);
    void OnSincInterpolationChanged(const TwOnNotifyParams& params);
    void OnSurroundChanged(const TwOnNotifyParams& params);
    void OnChannelModeChosen(const TwOnNotifyParams& params);
    void OnProtectionChosen(const TwOnNotifyParams& params);

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwCheckBox* confirmationsBox = nullptr;
    TwCheckBox* exchangeBox = nullptr;
    TwButton* exchangeNowButton = nullptr;
    TwCheckBox* highQualityBox = nullptr;
    TwCheckBox* sincBox = nullptr;
    TwCheckBox* surroundBox = nullptr;
    TwCheckBoxGroup channelModeGroup;
    TwCheckBoxGroup protectionGroup;
};

// The tag under which the owner keeps the settings window ("TwSW").
inline constexpr std::int32_t TwSettingsWindowTag = 0x54775357;

// Builds a new settings window, deletes the one the owner (the editor's root control) kept from
// an earlier opening, keeps the new one in its place (the owner deletes it with itself) and shows
// it without blocking. Answers the window.
TwSettingsWindow* OpenSettingsWindow(TwAudioEffectPluginToAudioPluginAdapter& adapter,
                                     TwControl& owner);
