// The effect editor root, its assembly and the shell's installation.
#include "effect/editor/effect_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/switcher.h"
#include "effect/adapter/state_document.h"
#include "effect/editor/active_presets_layout.h"
#include "effect/editor/editor_commands.h"
#include "effect/editor/parameter_value.h"
#include "effect/editor/plugin_parameters.h"
#include "effect/editor/windows/morph_pad.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "graphs/graph_creators.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/message_dialog.h"
#include "platform/x11/window_system_x11.h"
#include "plugin/automation_adapter.h"
#include "plugin/editor_hosting.h"
#include "plugin/module.h"
#include "plugin/plugin.h"
#include "styles/base/base_style.h"
#include "styles/configuration/style_configuration.h"
#include "styles/textured/default_style.h"
#include "styles/textured/textured_style.h"
#include "windows/module.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include "effect/adapter/adapter_midi.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The compact active-presets page's controls: the knob panel of the editor's multiparameters.
void BuildActivePresetsPanel(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                             const TwActivePresetsParts& parts) {
    auto* shell = dynamic_cast<TwEffectEditorRoot*>(plugin.GetEditorReferences().shell);
    TwMultiParameterPanel* panel = shell != nullptr ? shell->GetMultiParameterPanel() : nullptr;
    if (panel != nullptr && parts.editors != nullptr) {
        panel->BuildMultiParameterPanel(*parts.editors, parts.imageBox, parts.image, parts.page,
                                        nullptr);
    }
}
// The shell's builder is the compact page's from the start (tests put their own in between).
[[maybe_unused]] const TwActivePresetsPanelBuilder shellPanelBuilder =
    TwSetActivePresetsPanelBuilder(&BuildActivePresetsPanel);

// Editor roots alive: the MIDI notifications go to the window system while one exists.
std::atomic<int> liveRoots{0};
// Room for the controller moves the audio thread posts between two GUI passes, so that posting
// allocates nothing.
constexpr int MIDINotificationRoom = 256;

} // namespace

// The top window of the editor: its timer is the editor's update timer.
class TwEffectEditorRoot::EditorWindow : public TwWindow {
public:
    EditorWindow(TwEffectEditorRoot& root, const TwString& caption)
        : TwWindow(nullptr, TwString(TwEditorWindowName), caption), root(root) {}
    void OnTimer() override { root.OnUpdateTimer(); }

private:
    TwEffectEditorRoot& root;
};

TwEffectEditorRoot::TwEffectEditorRoot(TwWindows& windows,
                                       TwAudioEffectPluginToAudioPluginAdapter& plugin)
    : windows(windows), plugin(plugin) {
    rebuildEvent.AddHandler(this, &TwEffectEditorRoot::OnRebuild);
    ++liveRoots;
    // MIDI learn in the controller editor and the multiparameters hears the moved controllers.
    windows.ReserveQueue(MIDINotificationRoom);
    plugin.GetMIDINotificationEvent().ReservePending(MIDINotificationRoom);
    TwSetMIDINotificationProcessor(&windows);
}

TwEffectEditorRoot::~TwEffectEditorRoot() {
    plugin.GetChangeRoute().RemoveListener(*this);
    if (plugin.GetEditorReferences().shell == this) {
        plugin.GetEditorReferences().Clear();
    }
    // The window's native window, timers and owned windows go with it.
    frame.reset();
    activePresets.reset();
    multiParameterPanel.reset();
    window.reset();
    ReleaseStyleFrames();
    if (--liveRoots == 0 && TwGetMIDINotificationProcessor() == &windows) {
        TwSetMIDINotificationProcessor(nullptr);
    }
}

void TwEffectEditorRoot::CreateEditorWindow() {
    if (window) {
        return;
    }
    TwInstallDefaultStyle(windows);
    // Editors may describe graph editors and signal-generator editors in XML.
    RegisterGraphCreators(TwControl::TwXmlLoader::Instance());
    window = std::make_unique<EditorWindow>(*this, plugin.GetName());
    window->GetFlags().SetAutoSaveState(false);
    window->GetFlags().SetEnableSaveState(false);
    window->GetFlags().SetMoveToScreenCenter(false);
    // The host's window holds the editor: it is neither closed, minimized, maximized nor
    // collapsed from its own caption; the help button stays.
    constexpr std::uint8_t HelpButtonBit = 8;
    window->SetCaptionButtonMask(window->GetCaptionButtonMask() & HelpButtonBit);
    window->GetFlags().SetCollapsable(false);
}

void TwEffectEditorRoot::DeleteChildren() {
    DestroyContents();
}

void TwEffectEditorRoot::ClearRegisteredItems() {
    parameterControls.clear();
    if (parameterPanel != nullptr) {
        parameterPanel->Forget();
    }
}

void TwEffectEditorRoot::Layout() {
    if (!window) {
        return;
    }
    TwAssertGuiThread(*window);
    window->RealizeWindow();
    KeepRequestedSize();
}

void TwEffectEditorRoot::FollowContentsSize() {
    // The size a new editor would take: the host's size, or what the contents need beyond it.
    const TwEditorSize minimal = GetMinimalSize();
    const TwEditorSize wanted{std::max(hostSize.width, minimal.width),
                              std::max(hostSize.height, minimal.height)};
    if (wanted.width <= 0 || wanted.height <= 0 ||
        (wanted.width == requestedSize.width && wanted.height == requestedSize.height)) {
        return;
    }
    requestedSize = wanted;
    if (plugin.IsEditorVisible() && !askingHost) {
        askingHost = true;
        askedSize = wanted;
        if (plugin.ResizeEditor(wanted)) {
            givenSize = wanted;
        }
        askingHost = false;
    }
    const TwSize size = window->GetSize();
    if (size.width != wanted.width || size.height != wanted.height) {
        window->Resize(wanted.width, wanted.height);
    }
}

void TwEffectEditorRoot::KeepRequestedSize() {
    // The contents may need more than the host gave (SetSize raised it): the host is asked once
    // for that size while the editor is shown, so that nothing of them lies outside its window.
    if (contentsBuilt && !askingHost && requestedSize.width > 0 &&
        (requestedSize.width > givenSize.width || requestedSize.height > givenSize.height) &&
        (requestedSize.width != askedSize.width || requestedSize.height != askedSize.height) &&
        plugin.IsEditorVisible()) {
        askingHost = true;
        askedSize = requestedSize;
        const TwEditorSize wanted = requestedSize;
        if (plugin.ResizeEditor(wanted)) {
            givenSize = wanted;
            requestedSize = wanted;
        }
        askingHost = false;
    }
    // The first layout pass and showing size a top window by its contents; the editor keeps the
    // size the host agreed to.
    const TwSize size = window->GetSize();
    if (requestedSize.width > 0 && requestedSize.height > 0 &&
        (size.width != requestedSize.width || size.height != requestedSize.height)) {
        window->Resize(requestedSize.width, requestedSize.height);
    }
}

void TwEffectEditorRoot::ShowChildren() {
    Invalidate();
}

TwEditorSize TwEffectEditorRoot::SetContentScale(double factor) {
    auto* style = dynamic_cast<TwBaseStyle*>(&TwInstallDefaultStyle(windows));
    if (style == nullptr) {
        return TwEditorSize();
    }
    const double previous = style->GetContentScale();
    style->SetContentScale(factor);
    const double scale = style->GetContentScale();
    if (scale == previous) {
        return TwEditorSize();
    }
    // Read before the rebuild: the window grows to its contents' new size as the style changes.
    const TwSize size = window ? window->GetSize() : TwSize{};
    try {
        style->Initialize(&windows);
    } catch (const TwException&) {
        style->SetContentScale(previous);
        style->Initialize(&windows);
        throw;
    }
    RefreshWindowsUsingStyle(&windows, style);
    if (!window) {
        return TwEditorSize();
    }
    Relayout();
    const TwEditorSize minimal = contentsBuilt ? GetMinimalSize() : TwEditorSize();
    const double ratio = scale / previous;
    return TwEditorSize{
        std::max(static_cast<int>(std::lround(size.width * ratio)), minimal.width),
        std::max(static_cast<int>(std::lround(size.height * ratio)), minimal.height)};
}

TwEditorSize TwEffectEditorRoot::GetMinimalSize() {
    if (!window) {
        return TwEditorSize();
    }
    window->RealizeWindow();
    const TwPoint minimal = window->GetMinimalSize();
    return TwEditorSize{minimal.x, minimal.y};
}

void TwEffectEditorRoot::SetSize(const TwEditorSize& size) {
    if (!window || size.width <= 0 || size.height <= 0) {
        return;
    }
    TwAssertGuiThread(*window);
    // Never smaller than the contents need, so that nothing of them is cut off; the host reads
    // the native window's size.
    const TwEditorSize minimal = contentsBuilt ? GetMinimalSize() : TwEditorSize();
    givenSize = size;
    // A size the host chose itself, not its answer to the editor's request.
    if (size.width != askedSize.width || size.height != askedSize.height) {
        hostSize = size;
    }
    const TwSize before = window->GetSize();
    requestedSize =
        TwEditorSize{std::max(size.width, minimal.width), std::max(size.height, minimal.height)};
    window->Resize(requestedSize.width, requestedSize.height);
    if (before.width != requestedSize.width || before.height != requestedSize.height) {
        ReleaseStyleFrames();
    }
}

void TwEffectEditorRoot::ReleaseStyleFrames() noexcept {
    if (auto* textured = dynamic_cast<TwTexturedStyle*>(windows.GetDefaultStyle())) {
        textured->GetFrameCache().Clear();
    }
}

void TwEffectEditorRoot::SetNativeParent(NativeWindow parentWindow) {
    if (window) {
        TwAssertGuiThread(*window);
        window->EmbedInHostWindow(parentWindow);
    }
}

void TwEffectEditorRoot::ShowWindow() {
    if (!window) {
        return;
    }
    TwAssertGuiThread(*window);
    window->ShowWindow();
    KeepRequestedSize();
    window->SetTimer(TwEditorUpdateIntervalMs);
}

void TwEffectEditorRoot::HideWindow() {
    if (window) {
        TwAssertGuiThread(*window);
        window->KillTimer();
        window->HideWindow();
    }
    ReleaseStyleFrames();
}

void TwEffectEditorRoot::Invalidate() {
    if (window) {
        window->Invalidate();
    }
}

bool TwEffectEditorRoot::DispatchEvent(int type, int code, int x, int y, int modifiers) {
    if (!window) {
        return false;
    }
    TwSystemEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifiers = static_cast<std::uint8_t>(modifiers);
    if (type == CharacterEvent) {
        event.character = static_cast<char16_t>(code);
    } else {
        event.key = code;
    }
    TwTopWindow* record = TwTopWindow::Find(*window);
    return record != nullptr && record->GetClient().OnSystemEvent(event);
}

TwEditorRoot::CursorPosition TwEffectEditorRoot::GetCursorPos() {
    TwNativeWindow* native = window ? window->GetNativeWindow() : nullptr;
    if (native == nullptr) {
        return CursorPosition();
    }
    const TwPoint point = native->GetClientCursorPos();
    return CursorPosition{point.x, point.y};
}

int TwEffectEditorRoot::QueryModifierState() {
    // The input-state byte and the Modifier* bits are the same bits.
    return windows.GetWindowSystem().GetInputState();
}

void TwEffectEditorRoot::RealizeWindow() {
    Layout();
}

TwEditorSize TwEffectEditorRoot::GetNativeSize() {
    TwNativeWindow* native = window ? window->GetNativeWindow() : nullptr;
    if (native == nullptr) {
        return TwEditorSize();
    }
    const TwRect rect = native->GetRect();
    return TwEditorSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1};
}

TwEditorRoot::EventSources TwEffectEditorRoot::GetEventSources() {
    const TwWindowSystem::EventDescriptors descriptors =
        windows.GetWindowSystem().GetEventDescriptors();
    return EventSources{descriptors.connection, descriptors.wakeUp, descriptors.timerIntervalMs};
}

int TwEffectEditorRoot::ProcessEvents() {
    if (!window) {
        return windows.GetWindowSystem().ProcessEvents();
    }
    const int handled = window->ProcessEvents();
    // A deferred show lays the window out at its contents' size: the host's size stays.
    if (window) {
        KeepRequestedSize();
    }
    return handled;
}

void TwEffectEditorRoot::InvalidateRoot() {
    Invalidate();
}

void TwEffectEditorRoot::Relayout() {
    if (window) {
        window->InvalidateMinimalSize();
        window->RealizeWindow();
        window->Invalidate();
    }
}

void TwEffectEditorRoot::UpdateValues() {
    // The tick's pass of the change route (the plug-in runs one after its update as well; the
    // second finds nothing new).
    plugin.GetChangeRoute().Pass();
    if (parameterPanel != nullptr) {
        parameterPanel->FollowNotifications();
    }
    if (multiParameterPanel) {
        multiParameterPanel->FollowChanges();
    }
}

void TwEffectEditorRoot::OnParametersChanged(const TwParameterChanges& changes) {
    if (!contentsBuilt) {
        return;
    }
    for (const ParameterControl& shown : parameterControls) {
        if (changes.Contains(shown.index)) {
            // A control with a state of its own follows; then a refresh, not only a repaint: a
            // value control keeps its value text as content.
            TwFollowParameterControl(*shown.control);
            shown.control->Refresh();
        }
    }
    // The object editors of the effect's contents (shapes, envelopes) read their objects again.
    TwAudioPlugin::AutomationAdapter* previous = nullptr;
    for (const int index : changes.GetIndexes()) {
        int sub = 0;
        TwAudioPlugin::AutomationAdapter* adapter = plugin.FindAutomationAdapter(index, sub);
        if (adapter == nullptr || adapter == previous) {
            continue;
        }
        previous = adapter;
        TwObject* object = adapter->GetObjectEditor();
        // A link the effect keeps in the slot stands for the editor that is open.
        if (TwParameterControlLink* link = TwFindControlLink(object);
            link != nullptr && link->GetLinkedControl() != nullptr) {
            object = link->GetLinkedControl();
        }
        if (auto* editor = dynamic_cast<TwControl*>(object)) {
            editor->Refresh();
        }
    }
    if (!changes.GetIndexes().empty()) {
        // Group switches have no control of their own: their panels follow their bytes.
        if (parameterPanel != nullptr) {
            parameterPanel->RefreshAll();
        }
        if (userControls != nullptr) {
            // The parameter controls and the effect's own value controls show their values
            // again; its graphs draw them.
            TwControlValue::RefreshTree(*userControls);
            userControls->Invalidate();
        }
        if (TwAudioEffectPlugin* effect = plugin.GetEffect()) {
            effect->OnEditorValuesChanged();
        }
        // Panels are as wide as their value texts: laid out again, they stand as in a new
        // editor, which also asks the host for the room its contents need.
        Relayout();
        FollowContentsSize();
    }
    if (changes.IsBypassChanged() && frame && frame->FollowBypass()) {
        window->Invalidate();
    }
}

bool TwEffectEditorRoot::GetChannelModeCaption(TwString& caption) {
    return frame && frame->GetChannelModeCaption(caption);
}

void TwEffectEditorRoot::SetChannelModeCaption(const TwString& caption) {
    if (frame) {
        frame->SetChannelModeCaption(caption);
    }
}

void TwEffectEditorRoot::RefreshABCDControl() {
    if (frame) {
        frame->RefreshPresetsSelector();
    }
}

void TwEffectEditorRoot::RefreshActivePresetDisplay() {
    // Runs inside state loads: a failure is reported, never passed to the loader.
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ActualiseActivePresetsAfterLoading",
                 [&] {
                     if (activePresets) {
                         activePresets->Refresh();
                     }
                 });
}

void TwEffectEditorRoot::RefreshMultiParameterEditor() {
    if (multiParameterPanel) {
        multiParameterPanel->UpdateMultiParameterButtons();
        window->UpdateLayout();
    }
}

void TwEffectEditorRoot::ParametersChanged() {
    parameterControls.clear();
    if (parameterPanel != nullptr) {
        parameterPanel->Forget();
    }
    rebuildEvent.Post(&windows, TwOnNotifyParams{});
}

void TwEffectEditorRoot::OnRebuild(const TwOnNotifyParams&) {
    if (contentsBuilt) {
        plugin.RebuildEditor();
    }
}

void TwEffectEditorRoot::OnUpdateTimer() {
    if (TwAudioPlugin::TwEditor* editor = plugin.GetEditor()) {
        editor->OnTimer();
    }
}

TwControl* TwEffectEditorRoot::FindParameterControl(int index) const {
    for (const ParameterControl& shown : parameterControls) {
        if (shown.index == index) {
            return shown.control;
        }
    }
    return nullptr;
}

namespace {

// Whether the effect put controls of its own into a side strip of the container.
bool HasSideContents(const TwControl& container) {
    return std::any_of(container.GetLayouts().begin(), container.GetLayouts().end(),
                       [](const TwLayout* layout) {
                           return dynamic_cast<const TwLayoutLeft*>(layout) != nullptr ||
                                  dynamic_cast<const TwLayoutRight*>(layout) != nullptr;
                       });
}

// Places the grid's controls in one column, in their reading order.
void StackInOneColumn(TwLayoutGrid& grid) {
    if (grid.GetColumnCount() <= 1) {
        return;
    }
    std::vector<TwControl*> cells;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        for (int column = 0; column < grid.GetColumnCount(); ++column) {
            if (TwControl* cell = grid.GetCell(column, row)) {
                cells.push_back(cell);
            }
        }
    }
    for (TwControl* cell : cells) {
        grid.RemoveControl(cell);
    }
    grid.SetRowCount(0);
    grid.SetColumnCount(1);
    for (TwControl* cell : cells) {
        grid.AddControl(cell);
    }
}

} // namespace

void TwEffectEditorRoot::BuildContents() {
    if (!window || contentsBuilt) {
        return;
    }
    TwWindow& top = *window;
    frame = std::make_unique<TwEditorFrame>(plugin, top, frameState);
    frame->BuildCaption();
    // The multiparameter row: under the effect's controls, above the bottom bar.
    if (plugin.GetMultiParameter(0) != nullptr) {
        multiParameterPanel = std::make_unique<TwMultiParameterPanel>(plugin, top);
        auto* row = new TwContainer(&top, TwString(TwMultiParametersName));
        row->SetLayoutRatio({row->GetLayoutRatio().x, 0});
        (new TwLayoutBottom(&top))->AddControl(row);
        multiParameterPanel->CreateMultiParameterPanel(*row);
    }
    // With active presets the effect's controls go into the full editor page; the compact
    // page shows the multiparameters' knob panel.
    activePresets = std::make_unique<TwActivePresetsLayout>(plugin, top);
    TwControl* page = activePresets->Build();
    TwControl& contents = page != nullptr ? *page : top;

    // The automatic parameter panel heads the container; the effect appends its own controls
    // (graphs, meters, shape editors) to the same column.
    auto* client = new TwLayoutVertical(&contents);
    auto* user = new TwContainer(&contents, TwString(TwUserControlsName));
    client->AddControl(user);
    const ParameterPanel panel = AddParameterPanel(*user);
    TwControl& parameters = panel.main;
    // The panel's own "user" and "right" containers take the effect's controls when the
    // effect's table asks for them.
    TwControl* effectControls =
        parameterPanel->GetUserContainer() != nullptr ? parameterPanel->GetUserContainer() : user;
    if (TwAudioEffectPlugin* effect = plugin.GetEffect()) {
        effect->CreateEditorContents(effectControls);
        if (TwControl* right = parameterPanel->GetRightContainer()) {
            effect->CreateEditorRightContents(right);
        }
    }
    // Beside contents in a side strip (a signal editor) the sections stack in one column: such
    // contents are taller than the sections, and side by side the editor grew wider than a
    // screen. Stacked, the panels keep their own heights and the last one reaches down to the
    // end of the area, so that no strip of bare background is left under them.
    if (panel.sections != nullptr && HasSideContents(*user)) {
        TwLayoutGrid& grid = *panel.sections;
        StackInOneColumn(grid);
        grid.SetVerticalFill(true);
        for (int row = 0; row + 1 < grid.GetRowCount(); ++row) {
            if (TwControl* cell = grid.GetCell(0, row)) {
                cell->SetLayoutRatio({cell->GetLayoutRatio().x, 0});
            }
        }
    }
    // The column fills the container and leaves no room to a client control: the effect's client
    // control (its display) goes under the panel instead.
    TwLayout* column = parameters.GetOwnerLayout();
    if (TwControl* display = user->GetClientControl(); display && !display->GetOwnerLayout()) {
        user->SetClientControl(nullptr);
        column->AddControl(display);
    }
    // A control of the effect that grows in the column (its graph, its shape editor) takes the
    // height the editor has beyond what the panel needs; alone, the panel takes it.
    const std::vector<TwControl*>& inColumn = column->GetControls();
    if (std::any_of(inColumn.begin(), inColumn.end(), [&](const TwControl* control) {
            return control != &parameters && control->GetLayoutRatio().y != 0;
        })) {
        parameters.SetLayoutRatio({parameters.GetLayoutRatio().x, 0});
    }
    userControls = effectControls;

    TwAdapterEditorReferences& references = plugin.GetEditorReferences();
    references.shell = this;
    references.rootControl = window.get();
    frame->BuildFrame();
    contentsBuilt = true;
    plugin.GetChangeRoute().AddListener(*this);
    top.InvalidateMinimalSize();
}

TwEffectEditorRoot::ParameterPanel TwEffectEditorRoot::AddParameterPanel(TwControl& parent) {
    auto* column = new TwLayoutVertical(&parent);
    auto* main = new TwPluginParameters(&parent, plugin);
    column->AddControl(main);
    main->SetPlugin(plugin.GetPluginHost(), plugin.GetEditorModeSetting());
    parameterPanel = main;
    for (const TwPluginParameters::Shown& shown : main->GetShownParameters()) {
        parameterControls.push_back({shown.index, shown.control});
    }
    return {*main, main->GetSections()};
}

void TwEffectEditorRoot::DestroyContents() {
    plugin.GetChangeRoute().RemoveListener(*this);
    // The effect forgets its controls (under its own lock) before they are deleted.
    if (TwAudioEffectPlugin* effect = plugin.GetEffect(); effect != nullptr && contentsBuilt) {
        effect->OnEditorClosed(userControls);
    }
    userControls = nullptr;
    parameterControls.clear();
    parameterPanel = nullptr;
    // The handlers' target goes first; the controls and caption buttons go with the window's
    // children.
    frame.reset();
    activePresets.reset();
    multiParameterPanel.reset();
    if (window && contentsBuilt) {
        window->KillTimer();
        window->DeleteChildren();
        window->ClearCaptionButtons();
        window->ClearLayouts();
        // A load from a preset window left open lays out and repaints no control that went.
        plugin.GetPresetManager().presetButton = nullptr;
        plugin.GetPresetManager().presetBarControl = nullptr;
        plugin.GetPresetManager().refreshControl = nullptr;
        window->InvalidateMinimalSize();
    }
    contentsBuilt = false;
    if (plugin.GetEditorReferences().shell == this) {
        plugin.GetEditorReferences().Clear();
    }
}

// ---- installation ----

namespace {

TwEffectEditorRoot* FindShellRoot(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    TwAudioPlugin::TwEditor* editor = plugin.GetEditor();
    return editor != nullptr ? dynamic_cast<TwEffectEditorRoot*>(editor->GetRoot()) : nullptr;
}

// The shell's part in state changes: the morph pad, the question box and the presets selector.
class ShellStateSeam : public TwStateEditorSeam {
public:
    void RefreshABCDDisplay(TwAudioEffectPluginToAudioPluginAdapter& plugin) override {
        if (TwAdapterEditorShell* shell = plugin.GetEditorReferences().shell) {
            shell->RefreshABCDControl();
        }
    }
    void RefreshActivePresetDisplay(TwAudioEffectPluginToAudioPluginAdapter& plugin) override {
        if (TwAdapterEditorShell* shell = plugin.GetEditorReferences().shell) {
            shell->RefreshActivePresetDisplay();
        }
    }
    int RunMorphWindow(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                       TwXMLItem& keptState) override {
        return RunMorphPad(
            plugin, dynamic_cast<TwControl*>(plugin.GetEditorReferences().rootControl), keptState);
    }
    bool AskQuestion(const TwString& text, const TwString& title) override {
        TwContentRef content = TwContentRef::FromText(TwString(), TwTextAlignMiddleLine);
        content.MakeUnique().SetSTMLText(text);
        return TwMessageDialogWindow::AskQuestion(content, nullptr, true, title);
    }
};

std::unique_ptr<TwEditorRoot> CreateShellRoot(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    static ShellStateSeam stateSeam;
    TwSetStateEditorSeam(&stateSeam);
    TwWindows* windows = TwGetWindows();
    if (windows == nullptr) {
        return nullptr;
    }
    return std::make_unique<TwEffectEditorRoot>(*windows, plugin);
}

void CreateShellContents(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    if (TwEffectEditorRoot* root = FindShellRoot(plugin)) {
        root->BuildContents();
    }
}

void DestroyShellContents(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    if (TwEffectEditorRoot* root = FindShellRoot(plugin)) {
        root->DestroyContents();
    }
}

// The module's window system on the X display, made when the first editor opens. Throws
// TwException without a display: the host then gets no editor.
TwEventProcessor* CreateModuleWindows() {
    auto* module = dynamic_cast<TwWindowsModule*>(TwGetModule());
    if (module == nullptr) {
        return nullptr;
    }
    if (TwGetWindows() == nullptr) {
        module->CreateWindows(nullptr, new TwWindowSystemX11);
    }
    return TwGetWindows();
}

} // namespace

TwAdapterEditorBuilder TwGetEffectEditorBuilder() noexcept {
    TwAdapterEditorBuilder builder;
    builder.createRoot = &CreateShellRoot;
    builder.createContents = &CreateShellContents;
    builder.destroyContents = &DestroyShellContents;
    builder.executeCommand = &TwRunEditorCommand;
    return builder;
}

void TwInstallEffectEditorShell() noexcept {
    TwSetAdapterEditorBuilder(TwGetEffectEditorBuilder());
    TwEditorWindowSystemAccess access;
    access.createWindowSystem = &CreateModuleWindows;
    TwSetEditorWindowSystemAccess(access);
}
