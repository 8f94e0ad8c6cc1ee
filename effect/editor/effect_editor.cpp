// The effect editor root, its assembly and the shell's installation.
#include "effect/editor/effect_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/switcher.h"
#include "effect/editor/parameter_value.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "layout/dialog_parts.h"
#include "platform/x11/window_system_x11.h"
#include "plugin/automation_adapter.h"
#include "plugin/editor_hosting.h"
#include "plugin/module.h"
#include "plugin/plugin.h"
#include "styles/textured/default_style.h"
#include "windows/module.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>
#include <cmath>

// The top window of the editor: its timer is the editor's update timer.
class TwEffectEditorRoot::EditorWindow : public TwWindow {
public:
    EditorWindow(TwEffectEditorRoot& root, const TwString& caption)
        : TwWindow(nullptr, TwString(TwEditorWindowName), caption), root(root) {}
    void OnTimer() override { root.OnUpdateTimer(); }

private:
    TwEffectEditorRoot& root;
};

// The switchable button that bypasses the plug-in and tells the host.
class TwEffectEditorRoot::BypassButton : public TwButton {
public:
    BypassButton(TwControl* parent, TwAudioEffectPluginToAudioPluginAdapter& plugin)
        : TwButton(parent, TwString(TwBypassButtonName),
                   TwContentRef::FromText(TwString("Bypass"), CentredText)),
          plugin(plugin) {
        SetClassFlags(GetClassFlags() | SwitchableFlag);
        SetSwitched(plugin.IsBypassed());
        SetHelp(TwString("Bypass: passes the input through unchanged."));
    }
    void Click(std::int32_t x, std::int32_t y) override {
        TwButton::Click(x, y);
        const bool on = IsSwitched();
        plugin.SetBypass(on);
        if (TwAudioPluginAdapter* host = plugin.GetHostAdapter()) {
            host->SendBypassAutomation(on);
        }
    }

private:
    static constexpr int CentredText = 25;
    TwAudioEffectPluginToAudioPluginAdapter& plugin;
};

TwEffectEditorRoot::TwEffectEditorRoot(TwWindows& windows,
                                       TwAudioEffectPluginToAudioPluginAdapter& plugin)
    : windows(windows), plugin(plugin) {
    rebuildEvent.AddHandler(this, &TwEffectEditorRoot::OnRebuild);
}

TwEffectEditorRoot::~TwEffectEditorRoot() {
    if (plugin.GetEditorReferences().shell == this) {
        plugin.GetEditorReferences().Clear();
    }
    // The window's native window, timers and owned windows go with it.
    window.reset();
}

void TwEffectEditorRoot::CreateEditorWindow() {
    if (window) {
        return;
    }
    TwInstallDefaultStyle(windows);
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
}

void TwEffectEditorRoot::Layout() {
    if (!window) {
        return;
    }
    window->RealizeWindow();
    KeepRequestedSize();
}

void TwEffectEditorRoot::KeepRequestedSize() {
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
    // Never smaller than the contents need, so that nothing of them is cut off; the host reads
    // the native window's size.
    const TwEditorSize minimal = contentsBuilt ? GetMinimalSize() : TwEditorSize();
    requestedSize =
        TwEditorSize{std::max(size.width, minimal.width), std::max(size.height, minimal.height)};
    window->Resize(requestedSize.width, requestedSize.height);
}

void TwEffectEditorRoot::SetNativeParent(NativeWindow parentWindow) {
    if (window) {
        window->EmbedInHostWindow(parentWindow);
    }
}

void TwEffectEditorRoot::ShowWindow() {
    if (!window) {
        return;
    }
    window->ShowWindow();
    KeepRequestedSize();
    window->SetTimer(TwEditorUpdateIntervalMs);
}

void TwEffectEditorRoot::HideWindow() {
    if (window) {
        window->KillTimer();
        window->HideWindow();
    }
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
    TwTopWindowRecord* record = TwTopWindowRecord::Find(*window);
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
    return EventSources{descriptors.connection, descriptors.wakeUp};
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
    constexpr double Moved = 1e-7;
    for (ParameterControl& shown : parameterControls) {
        const double value = plugin.GetParameter(shown.index);
        if (std::fabs(value - shown.shown) > Moved) {
            shown.shown = value;
            shown.control->Invalidate();
        }
    }
    if (bypassButton != nullptr && bypassButton->IsSwitched() != plugin.IsBypassed()) {
        bypassButton->SetSwitched(plugin.IsBypassed());
        bypassButton->Invalidate();
    }
}

void TwEffectEditorRoot::ParametersChanged() {
    parameterControls.clear();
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

void TwEffectEditorRoot::BuildContents() {
    if (!window || contentsBuilt) {
        return;
    }
    TwWindow& frame = *window;
    auto* bottom = new TwLayoutBottom(&frame);
    auto* bar = new TwContainer(&frame, TwString("BottomBar"));
    bar->SetLayoutRatio({bar->GetLayoutRatio().x, 0});
    bottom->AddControl(bar);
    auto* barRow = new TwLayoutHorizontal(bar);
    bypassButton = new BypassButton(bar, plugin);
    barRow->AddControl(bypassButton);

    auto* top = new TwLayoutTop(&frame);
    auto* presetPlace = new TwContainer(&frame, TwString("PresetBar"));
    presetPlace->SetLayoutRatio({presetPlace->GetLayoutRatio().x, 0});
    top->AddControl(presetPlace);
    TwAddEditorPresetBar(*presetPlace);

    auto* client = new TwLayoutVertical(&frame);
    auto* user = new TwContainer(&frame, TwString(TwUserControlsName));
    client->AddControl(user);
    AddParameterPanel(*user);
    if (TwAudioEffectPlugin* effect = plugin.GetEffect()) {
        effect->CreateEditorContents(static_cast<TwControl*>(user)); // the effect's own controls
    }

    TwAdapterEditorReferences& references = plugin.GetEditorReferences();
    references.shell = this;
    references.rootControl = window.get();
    contentsBuilt = true;
    frame.InvalidateMinimalSize();
}

void TwEffectEditorRoot::AddParameterPanel(TwControl& parent) {
    auto* column = new TwLayoutVertical(&parent);
    auto* main = new TwContainer(&parent, TwString(TwMainParametersName));
    column->AddControl(main);
    // One panel per section, in the order the parameters name them; the unnamed section's
    // panel has no caption.
    struct Section {
        TwString name;
        std::vector<int> indices;
    };
    std::vector<Section> found;
    const int count = plugin.GetParameterCount();
    for (int index = 0; index < count; ++index) {
        if (!TwIsPanelParameter(plugin, index)) {
            continue;
        }
        const TwString name = plugin.GetParameterSection(index);
        auto section = std::find_if(found.begin(), found.end(),
                                    [&](const Section& known) { return known.name == name; });
        if (section == found.end()) {
            found.push_back({name, {}});
            section = found.end() - 1;
        }
        section->indices.push_back(index);
    }
    const std::size_t sectionCount = found.size();
    const int sectionColumns = sectionCount <= 1 ? 1 : sectionCount <= 4 ? 2 : 3;
    TwLayout* sections = new TwLayoutGrid(main, sectionColumns, 0); // pushes itself
    for (std::size_t number = 0; number < found.size(); ++number) {
        const Section& section = found[number];
        TwString panelName(TwString("Section"));
        panelName += Int32ToString(static_cast<std::int32_t>(number));
        auto* panel = new TwPanel(main, panelName);
        if (!section.name.IsEmpty()) {
            panel->SetCaption(section.name, TwCaptionType::Small);
        }
        sections->AddControl(panel);
        // More columns as the section grows, so that it stays about as wide as high.
        const std::size_t shown = section.indices.size();
        const int perRow = shown <= 3 ? 1 : shown <= 8 ? 2 : shown <= 18 ? 3 : 4;
        new TwLayoutGrid(panel, perRow, 0); // pushes itself
        for (const int index : section.indices) {
            if (TwControl* control = TwAddParameterControl(*panel, plugin, index)) {
                parameterControls.push_back({index, control, plugin.GetParameter(index)});
            }
        }
    }
}

void TwEffectEditorRoot::DestroyContents() {
    parameterControls.clear();
    bypassButton = nullptr;
    if (window && contentsBuilt) {
        window->KillTimer();
        window->DeleteChildren();
        window->ClearLayouts();
        window->InvalidateMinimalSize();
    }
    contentsBuilt = false;
    if (plugin.GetEditorReferences().shell == this) {
        plugin.GetEditorReferences().Clear();
    }
}

void TwAddEditorPresetBar(TwControl& frame) {
    // The preset bar's builder lives in the preset controls; until it is linked the place stays
    // empty.
    (void)frame;
}

// ---- installation ----

namespace {

TwEffectEditorRoot* FindShellRoot(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    TwAudioPlugin::TwEditor* editor = plugin.GetEditor();
    return editor != nullptr ? dynamic_cast<TwEffectEditorRoot*>(editor->GetRoot()) : nullptr;
}

std::unique_ptr<TwEditorRoot> CreateShellRoot(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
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
    return builder;
}

void TwInstallEffectEditorShell() noexcept {
    TwSetAdapterEditorBuilder(TwGetEffectEditorBuilder());
    TwEditorWindowSystemAccess access;
    access.createWindowSystem = &CreateModuleWindows;
    TwSetEditorWindowSystemAccess(access);
}
