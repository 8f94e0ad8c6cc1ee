// The settings window: its three groups, the family configuration it writes and the plug-in
// settings its boxes change.
#include "effect/editor/windows/settings_window.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/identifier_table.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/windows/shell_menus.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/presets/preset_exchange_window.h"
#include "presets/configuration.h"
#include "presets/exchange/preset_exchange.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <memory>

namespace {

// Which general boxes a plug-in shows and how the protection group is captioned.
struct GeneralGroup {
    bool exchange = true;
    bool highQuality = true;
    bool sinc = false;
    bool surround = true;
    // The one default here that can reach the window: GeneralGroupOf assigns the other four on
    // each path, but sets this one only for a TwTarvelworkAudioEffectPlugin. With any other
    // adapter it stays false and the group is captioned "Automation protection".
    bool modulators = false;
};

// Combines two sources: the adapter's feature record, which every adapter has, and the
// deliverable, which can be asked for only after the cast below succeeds.
GeneralGroup GeneralGroupOf(TwAudioEffectPluginToAudioPluginAdapter& adapter) {
    const TwEffectAdapterFeatures& features = adapter.GetFeatures();
    GeneralGroup group;
    // The tuner's build has no online exchange.
    group.exchange = features.build != TwEffectAdapterBuild::Older;
    group.sinc = features.storesSinc;
    group.surround = features.surroundRestartMessage;
    // For this plug-in class the deliverable decides on the upsampling box, whatever the build is;
    // the build is consulted only when the cast gives null.
    if (auto* plugin = dynamic_cast<TwTarvelworkAudioEffectPlugin*>(&adapter)) {
        group.highQuality = plugin->GetDeliverable().upsampling;
        group.modulators = plugin->GetDeliverable().generator;
    } else {
        // The same test as for the exchange, so with such an adapter the exchange controls and the
        // upsampling box appear or are absent together.
        group.highQuality = features.build != TwEffectAdapterBuild::Older;
    }
    return group;
}

// Rich text left-aligned beside the box's mark.
TwContentRef RichContent(const TwString& markup) {
    TwContentRef made = TwContentRef::FromText("", TwTextAlignMiddleLine);
    made.MakeUnique().SetSTMLText(markup);
    made.MakeUnique().alignment = 1; // "left,center"
    return made;
}

// The shares of the window's width beyond the minimum: the protections' texts are longer.
constexpr std::int32_t ChannelColumnRatio = 40;
// Together with the channel column's 40 this makes 100: a window 100 pixels wider than its minimum
// gives 40 of them to the channel modes and 60 to the protections.
constexpr std::int32_t ProtectionColumnRatio = 60;

// A box that was not built for this plug-in is null and reads as off, and so does any check state
// other than On.
bool IsOn(const TwCheckBox* box) {
    return box != nullptr && box->GetCheckState() == TwCheckBox::On;
}

// A group panel of the window's grid whose controls stack from the top.
TwPanel* AddGroup(TwControl& window, TwLayoutGrid& grid, const char* name, const char* caption) {
    auto* panel = new TwPanel(&window, TwString(name), true);
    panel->SetCaption(TranslateText(TwString(caption)), TwCaptionType::Normal);
    grid.AddControl(panel);
    return panel;
}

// The handler's type is a template parameter so that a pointer to one of the window's private
// member functions can be passed straight on to AddHandler. Boxes stack in the order of the calls,
// each through its own top layout.
template <typename Handler>
TwCheckBox* AddBox(TwControl& panel, const TwString& name, const TwString& markup, bool checked,
                   TwSettingsWindow* window, Handler handler) {
    auto* box =
        new TwCheckBox(&panel, name, RichContent(markup),
                       TwStateRef<std::int32_t>::Value(checked ? TwCheckBox::On : TwCheckBox::Off));
    (new TwLayoutTop(&panel))->AddControl(box);
    // Attached only after the box has received its starting state, so building the window does not
    // write the settings back through the handlers.
    box->GetNotifyEvent().AddHandler(window, handler);
    return box;
}

} // namespace

TwSettingsWindow::TwSettingsWindow(TwAudioEffectPluginToAudioPluginAdapter& adapter)
    : TwWindow(nullptr, TwString("Settings"), TranslateText(TwString("Settings")), AppWindowFlag),
      plugin(adapter) {
    GetFlags().SetSaveSubControlState(false);
    // The general settings across the top, the channel modes and the protections side by side
    // below them: one column of the three was taller than a laptop screen.
    auto* grid = new TwLayoutGrid(this, 2, 0);
    // Taken once: which boxes exist is fixed for the life of this window, and the pointers of
    // those left out stay null.
    const GeneralGroup shown = GeneralGroupOf(adapter);

    TwPanel* general = AddGroup(*this, *grid, "general", "General settings");
    // The group spans both columns of the two-column grid. With the extra cell added next it
    // accounts for cells 0 and 1, so the channel modes start the second row and the protections
    // follow beside them. The order of the AddGroup calls therefore decides the placement.
    TwLayoutGrid::SetSpans(*general, 2, 1);
    grid->AddCells(1);
    if (shown.exchange) {
        // The tick mirrors the preset manager's live address: any non-empty address counts as on.
        // OnExchangeChanged sets that same address.
        exchangeBox = AddBox(
            *general, TwString("enableonlinepresetexchange"),
            TranslateText(TwString("<p><b>Enable online preset exchange</b><p>This feature shares "
                                   "your presets and receives presets from other users.")),
            !adapter.GetPresetManager().exchangeAddress.IsEmpty(), this,
            &TwSettingsWindow::OnExchangeChanged);
        // Both need the maker's service host in the configuration: without it a tick could not
        // turn the exchange on, so the box is disabled and says why.
        const bool serviceConfigured = !TwConfiguredServiceHostExchangeAddress().IsEmpty();
        if (!serviceConfigured) {
            exchangeBox->SetEnabled(false);
            exchangeBox->SetHelp(TranslateText(
                TwString("<name>Enable online preset exchange</name> is not available: no online "
                         "preset exchange service is configured.")));
        }
        exchangeNowButton =
            new TwButton(general, TwString("onlinepresetexchangenow"),
                         TwContentRef::FromText("Exchange now!", TwTextAlignMiddleLine), this,
                         &TwSettingsWindow::OnExchangeNow);
        exchangeNowButton->SetLayoutRatio({0, exchangeNowButton->GetLayoutRatio().y});
        // Depends on the service host alone and not on the tick beside it, so an exchange can be
        // started by hand while the online exchange is switched off.
        exchangeNowButton->SetEnabled(serviceConfigured);
        exchangeNowButton->SetHelp(TranslateText(
            TwString("<name>Exchange now!</name> shares your presets and receives presets from "
                     "other users at once.")));
        (new TwLayoutTop(general))->AddControl(exchangeNowButton);
    }
    // The only box of this group that is built without a condition.
    confirmationsBox = AddBox(
        *general, TwString("showconfirmations"),
        TranslateText(TwString("<p><b>Show confirmations for destructive actions</b><p>Should a "
                               "confirmation window be shown when reseting settings etc.?")),
        LoadConfirmationEnabled(), this, &TwSettingsWindow::OnConfirmationsChanged);
    if (shown.highQuality) {
        highQualityBox = AddBox(
            *general, TwString("hqupsampling"),
            TranslateText(TwString("<p><b>High-quality upsampling</b><p>Provides maximum quality "
                                   "when upsampling, but requires more CPU and induces latency.")),
            adapter.IsHighQualityResampling(), this,
            &TwSettingsWindow::OnHighQualityUpsamplingChanged);
    }
    if (shown.sinc) {
        sincBox = AddBox(
            *general, TwString("hqupsampling"),
            TranslateText(TwString("<p><b>High-quality sinc interpolation</b><p>Provides maximum "
                                   "audio quality, but requires more CPU and induces a little "
                                   "latency.")),
            adapter.GetEffectHostData().sinc, this, &TwSettingsWindow::OnSincInterpolationChanged);
    }
    if (shown.surround) {
        surroundBox = AddBox(
            *general, TwString("SurroundActivated"),
            TranslateText(TwString("<p><b>Activate surround</b><p>You may disable surround for "
                                   "some older hosts, which do not support surround compliant "
                                   "plugins.")),
            LoadSurroundSetting(), this, &TwSettingsWindow::OnSurroundChanged);
    }

    TwPanel* channels = AddGroup(*this, *grid, "Channel", "Channel mode");
    channels->SetLayoutRatio({ChannelColumnRatio, channels->GetLayoutRatio().y});
    // The loop index is the channel mode itself. Each mode adds exactly one box to the group, in
    // order, and OnChannelModeChosen turns a box's position back into the mode; skipping or
    // reordering boxes here would make it apply the wrong one.
    for (int mode = 0; mode < TwChannelModeCount; ++mode) {
        TwCheckBox* box =
            AddBox(*channels, TwString(),
                   TwAudioEffectPluginToAudioPluginAdapter::GetChannelModeHelpText(mode),
                   mode == adapter.GetChannelMode(), this, &TwSettingsWindow::OnChannelModeChosen);
        channelModeGroup.Add(box);
    }

    TwPanel* protection =
        AddGroup(*this, *grid, "Modulator",
                 shown.modulators ? "Modulator & automation protection" : "Automation protection");
    // Shorter than the channel modes beside it: it keeps its rows' height.
    protection->SetLayoutRatio({ProtectionColumnRatio, 0});
    protection->SetLayoutPlacement(TwAlignmentLeftTop);
    // Boxes join the group in table order, because OnProtectionChosen uses a box's position as the
    // row in TwProtectionChoices.
    for (const TwProtectionChoice& choice : TwProtectionChoices) {
        const TwString markup = TwFormat("<p><b>{0}</b><p>{1}")
                                    .InsertString(TwString(choice.name))
                                    .InsertString(TwString(choice.help))
                                    .GetString();
        // Ticked only on an exact match: a block size of 256 ticks "Normal protection", while one
        // that is not in the table, such as 512, leaves all five boxes unticked.
        TwCheckBox* box =
            AddBox(*protection, TwString(), markup, choice.value == adapter.GetMaxLFOBlockSize(),
                   this, &TwSettingsWindow::OnProtectionChosen);
        protectionGroup.Add(box);
    }
}

// The groups hold plain pointers to the boxes. This body runs before the base class's destructor,
// so they let go of the boxes while the base window is still whole.
TwSettingsWindow::~TwSettingsWindow() {
    channelModeGroup.Clear();
    protectionGroup.Clear();
}

// The base class goes first, so the closed event has been handled by the time the caption is
// refreshed.
void TwSettingsWindow::OnClosed() {
    TwWindow::OnClosed();
    plugin.UpdateChannelModeCaption();
}

void TwSettingsWindow::OnExchangeChanged(const TwOnNotifyParams& params) {
    (void)params;
    TwGuardEntry("TwSettingsWindow::OnExchangeChanged", [&] {
        // The address is the exchange page on the configured service host; without a host the
        // exchange stays off whatever the box says.
        TwXMLItem configuration;
        // The whole configuration is loaded, one flag in it changed and the whole saved again,
        // which keeps the other entries as they were.
        LoadPluginConfiguration(configuration);
        WriteConfigurationFlag(configuration, TwString(TwOnlinePresetExchangeKey),
                               IsOn(exchangeBox));
        // Saved before the live address changes: if saving throws, the preset manager keeps the
        // address it had. The address is then worked out from the same item, which must already
        // carry the new flag.
        SavePluginConfiguration(configuration);
        plugin.GetPresetManager().exchangeAddress =
            TwConfiguredPresetExchangeAddress(configuration);
    });
}

void TwSettingsWindow::OnExchangeNow(const TwOnClickParams& params) {
    (void)params;
    // A TwException from the exchange ends in an error box over this window with the exception's
    // own message.
    try {
        // Uses the service host's address directly and not the preset manager's, which is empty
        // while the exchange is off.
        const int added = TwRunPresetExchangeWithProgress(
            plugin.GetPresetManager(), TwConfiguredServiceHostExchangeAddress(), this);
        // The count picks the text: 3 gives "3 presets have been added.", 0 gives the notice that
        // nothing new is available.
        const TwString message =
            added != 0
                ? TwFormat(TranslateText(TwString("{0} presets have been added.")))
                      .Insert(added)
                      .GetString()
                : TranslateText(TwString("There are no new presets available. Note that presets "
                                         "are managed by our administrators and this is done "
                                         "usually once a week."));
        TwMessageDialogWindow::ShowInformation(
            TwContentRef::FromText(message, TwTextAlignMiddleLine), this);
    } catch (const TwException& failure) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(failure.GetMessage(), TwTextAlignMiddleLine), this);
    }
}

void TwSettingsWindow::OnConfirmationsChanged(const TwOnNotifyParams& params) {
    (void)params;
    TwGuardEntry("TwSettingsWindow::OnConfirmationsChanged",
                 [&] { StoreConfirmationEnabled(IsOn(confirmationsBox)); });
}

void TwSettingsWindow::OnHighQualityUpsamplingChanged(const TwOnNotifyParams& params) {
    (void)params;
    // Prepares processing again only when the quality changed (under the plug-in's locks).
    TwGuardEntry("TwSettingsWindow::OnHighQualityUpsamplingChanged",
                 [&] { plugin.SetHighQualityResampling(IsOn(highQualityBox)); });
}

void TwSettingsWindow::OnSincInterpolationChanged(const TwOnNotifyParams& params) {
    (void)params;
    TwGuardEntry("TwSettingsWindow::OnSincInterpolationChanged", [&] {
        const bool on = IsOn(sincBox);
        // Without a change, neither lock is taken and processing is not prepared again.
        if (plugin.GetEffectHostData().sinc != on) {
            // The editor lock comes before the processing lock, and both are held until processing
            // has been prepared with the new flag. Code that needs both must take them in this
            // order, or two threads could block each other.
            TwLocker editor(plugin.EditorLock());
            TwLocker processing(plugin.ProcessingLock());
            plugin.GetEffectHostData().sinc = on;
            plugin.InitProcessing();
        }
    });
}

void TwSettingsWindow::OnSurroundChanged(const TwOnNotifyParams& params) {
    (void)params;
    TwGuardEntry("TwSettingsWindow::OnSurroundChanged", [&] {
        // Stored first, so the choice is already kept when the message asks for a restart. Ticking
        // and unticking both show the message.
        StoreSurroundSetting(IsOn(surroundBox));
        TwMessageDialogWindow::ShowInformation(TwContentRef::FromText(
            TranslateText(TwString("Please restart your host for the settings to take effect. "
                                   "You may also need to make your host rescan the plugins.")),
            24));
    });
}

// The handler ignores which box reported and asks the group for its selected box, acting only if
// that one is on. The position found is the mode: the third box applies mode 2.
void TwSettingsWindow::OnChannelModeChosen(const TwOnNotifyParams& params) {
    (void)params;
    const std::vector<TwCheckBox*>& boxes = channelModeGroup.GetBoxes();
    for (std::size_t mode = 0; mode < boxes.size(); ++mode) {
        if (boxes[mode] == channelModeGroup.GetSelected() && IsOn(boxes[mode])) {
            TwGuardEntry("TwSettingsWindow::OnChannelModeChosen",
                         [&] { TwApplyChannelMode(plugin, static_cast<int>(mode)); });
            return;
        }
    }
}

void TwSettingsWindow::OnProtectionChosen(const TwOnNotifyParams& params) {
    (void)params;
    const std::vector<TwCheckBox*>& boxes = protectionGroup.GetBoxes();
    // Bounded by the table as well as by the boxes, so the row is a valid index into
    // TwProtectionChoices. Choosing the third box, row 2, sets a block size of 32.
    for (std::size_t row = 0; row < boxes.size() && row < TwProtectionChoiceCount; ++row) {
        if (boxes[row] == protectionGroup.GetSelected() && IsOn(boxes[row])) {
            plugin.SetMaxLFOBlockSize(TwProtectionChoices[row].value);
            return;
        }
    }
}

// Since the previous window is dropped first, an exception while building the new one leaves the
// owner with no settings window. The returned pointer is valid only until the owner replaces or
// deletes its attachment.
TwSettingsWindow* OpenSettingsWindow(TwAudioEffectPluginToAudioPluginAdapter& adapter,
                                     TwControl& owner) {
    // The previous window goes before the next one is built: one per plug-in at a time.
    owner.SetAttachment(TwSettingsWindowTag, nullptr);
    auto window = std::make_unique<TwSettingsWindow>(adapter);
    // Taken before the move, which leaves the unique_ptr null. The window object itself stays
    // where it is, so the reference remains good for showing and returning it.
    TwSettingsWindow& shown = *window;
    owner.SetAttachment(TwSettingsWindowTag, std::move(window));
    shown.Show(&owner);
    return &shown;
}
