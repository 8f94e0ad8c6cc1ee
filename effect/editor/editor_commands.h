// The settings menu's commands: the editor's windows, the style configuration, defaults, the
// editor mode, the update check and the maker's pages. GUI thread.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"

#include <memory>

class TwControl;
class TwFormTransport;

// What the commands reach outside the editor; tests replace it. Every member is set.
struct TwEditorCommandServices {
    // Hands a web address or a "mailto:" message to the user's handler; throws TwException when
    // none can be started.
    void (*openURL)(const TwString& address) = nullptr;
    void (*openMail)(const TwString& address, const TwString& subject) = nullptr;
    // Message boxes over the owner: information, error, and a Yes/No question (true: Yes).
    void (*showInformation)(const TwString& text, TwControl* owner) = nullptr;
    void (*showError)(const TwString& text, TwControl* owner) = nullptr;
    bool (*askQuestion)(const TwString& text, TwControl* owner) = nullptr;
    // The host of the maker's services ("ServiceHost" of the plug-in configuration); empty
    // keeps the update check from making any request.
    TwString (*serviceHost)() = nullptr;
    // GET of path with the fields cmd and product on host: the first two lines of the answer
    // (the second empty when there is none). Throws TwException without a connection.
    void (*requestUpdateLines)(const TwString& host, const TwString& product, TwString& first,
                               TwString& second) = nullptr;
    // The transport that posts notes and preset submissions to the address.
    std::unique_ptr<TwFormTransport> (*makeFormTransport)(const TwString& address) = nullptr;
};
// The services in use; the setter answers the ones it replaces.
TwEditorCommandServices TwSetEditorCommandServices(const TwEditorCommandServices& services);
TwEditorCommandServices TwGetEditorCommandServices();
TwEditorCommandServices TwDefaultEditorCommandServices();

// The maker's page addresses the commands open.
TwString TwProductPageAddress(const TwString& pluginName);
TwString TwTutorialsPageAddress();
TwString TwDownloadPageAddress(const TwString& host, const TwString& pluginName);

// Runs the command number (the settings menu's item values; others and -1 do nothing). A
// TwException that escapes a command is shown in an error box over the editor.
void TwRunEditorCommand(TwAudioEffectPluginToAudioPluginAdapter& plugin, int command);
// The update check: with a service host set, asks it for the newest version and offers the
// download page when it differs from the editor's version; says when there is none or the host
// cannot be reached. Without a host no request is made and the box says the check is off.
void TwCheckForUpdates(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* owner);

// The contact form over the window: a confirmed note goes to the note service of the configured
// service host with the subject "<plug-in> (PROG)", and a box says that it was posted or why
// not. Without a host the form says that no note service is configured and cannot be confirmed.
void TwShowContactForm(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* window);
// The preset submission over the window: asks for the author details, then sends the plug-in's
// current settings as a test preset with the subject "<plug-in> (PRESET)"; the same service
// and the same boxes as the contact form.
void TwSendPreset(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* window);
// Lets the preset window of the plug-in's own presets offer the preset submission.
void TwOfferPresetSubmission(TwAudioEffectPluginToAudioPluginAdapter& plugin);
