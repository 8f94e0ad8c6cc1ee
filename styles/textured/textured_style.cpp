// The textured style: choosing and loading its pack, checking the definition and the border table.
#include "styles/textured/textured_style.h"

#include "controls/core/renderer.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/text/string_list.h"
#include "streams/directory.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "streams/system_path.h"
#include "styles/textured/built_in_pack.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <memory>
#include <span>

namespace {

// The elements the definition must hold, each with the children it must hold. "radiobutton",
// "rotator" and "knob" are looked at by their own rules.
struct RequiredElement {
    const char* name;
    std::array<const char*, 4> children;
};
constexpr RequiredElement RequiredElements[] = {
    {"window", {}},
    {"panel", {}},
    {"control", {}},
    {"edit", {}},
    {"menu", {"selector", "selecteditem"}},
    {"button", {}},
    {"captionbutton", {}},
    {"checkbox", {"image", "on", "off", "grayed"}},
    {"tracker", {}},
    {"progressbar", {}},
    {"rotator", {}},
    {"knob", {}},
    {"hscrollbar", {}},
    {"vscrollbar", {}},
    {"tabset", {}},
    {"menubar", {}},
    {"controlcheckbox", {}},
    {"listcontrol", {"selector", "selecteditem"}},
    {"treecontrol", {}},
    {"splitter", {"vimage", "himage"}},
};
constexpr const char* ControlCheckBoxAttributes[] = {"iconon", "iconoff", "icongrayed"};

// Throws the reader's messages for the first required element, child or attribute that the
// definition lacks; changes nothing.
void CheckDefinition(const TwXMLItem& root) {
    for (const RequiredElement& element : RequiredElements) {
        const TwXMLItem* item = root.GetRequiredSubItem(element.name);
        for (const char* child : element.children) {
            if (child != nullptr) {
                (void)item->GetRequiredSubItem(child);
            }
        }
    }
    if (const TwXMLItem* radio = root.FindSubItem("radiobutton")) {
        for (const char* child : {"image", "on", "off", "grayed"}) {
            (void)radio->GetRequiredSubItem(child);
        }
    }
    const TwXMLItem* controlCheckBox = root.GetRequiredSubItem("controlcheckbox");
    for (const char* attribute : ControlCheckBoxAttributes) {
        (void)controlCheckBox->GetRequiredAttribute(attribute);
    }
}

void LoadPackFile(TwBaseStyle& style, const TwString& path) {
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    style.LoadResources(file);
    file.Close();
}

} // namespace

TwTexturedStyle::TwTexturedStyle() : defaultStyleName("Default") {}

TwTexturedStyle::~TwTexturedStyle() = default;

TwStyleDescription& TwTexturedStyle::GetDescription(TwStyleDescription& description) {
    description.reserved = 0;
    description.version = 0;
    description.className = "TwTexturedStyle";
    description.description = "Universal textured style using XML definition";
    description.credit = TwString();
    return description;
}

TwString& TwTexturedStyle::GetStyleFolder(TwString& folder) {
    if (!GetFolder().IsEmpty()) {
        folder = GetFolder();
        return folder;
    }
    const TwString user =
        CombinePath(GetSystemPath(TwSystemPathUserApplicationData), StyleFolderName);
    if (PathExists(user)) {
        folder = user;
        return folder;
    }
    folder = CombinePath(GetSystemPath(TwSystemPathCommonApplicationData), StyleFolderName);
    return folder;
}

void TwTexturedStyle::LoadSettings(TwXMLItem& settings) {
    TwString name = settings.GetAttribute("Style");
    if (name.IsEmpty()) {
        name = defaultStyleName;
    }
    TwString folder;
    GetStyleFolder(folder);
    // A name that is not a plain file name is treated as a pack that is not there.
    TwString path;
    if (TwIsPlainStyleName(name)) {
        path = CombinePath(folder, AppendExtension(name, PackExtension));
    }
    if (path.IsEmpty() || !PathExists(path)) {
        name = "Default";
        path = CombinePath(folder, AppendExtension(name, PackExtension));
    }
    if (!PathExists(path)) {
        TwStringList listed;
        ListDirectoryFiles(false, true, TwString(), folder, false, listed, nullptr, nullptr);
        TwStringList files;
        for (int i = 0; i < listed.Count(); ++i) {
            if (TwString::Compare(GetFileExtension(listed[i]), PackExtension) == 0) {
                files.Add(listed[i]);
            }
        }
        files.Sort();
        if (files.Count() == 0) {
            TwThrowTranslated("No styles are available. Please reinstall the software.");
        }
        name = GetFileNameWithoutExtension(files[0]);
        path = CombinePath(folder, AppendExtension(name, PackExtension));
    }
    LoadPackFile(*this, path);
    currentStyleName = name;
    TwBaseStyle::LoadSettings(settings);
}

void TwTexturedStyle::StoreSettings(TwXMLItem& settings) {
    TwBaseStyle::StoreSettings(settings);
    settings.SetAttribute("Style", currentStyleName);
}

void TwTexturedStyle::LoadDefaultResources() {
    TwWindows* owner = GetOwner();
    TwModule* module = owner != nullptr ? owner->GetModule() : nullptr;
    try {
        if (module != nullptr) {
            try {
                LoadResources(module->GetResources().GetResource(BuiltInPackName).OpenContent());
                return;
            } catch (const TwException&) {
                // Not among the module's resources: the pack linked into this library.
            }
        }
        const std::span<const std::uint8_t> pack = TwGetBuiltInStylePack();
        if (pack.empty()) {
            TwThrow("No built-in style pack.");
        }
        TwMemoryStream stream;
        stream.AttachBuffer(pack.data(), static_cast<std::int32_t>(pack.size()));
        LoadResources(stream);
        return;
    } catch (const TwException&) {
        // Fall back to the pack files.
    }
    if (module != nullptr && !module->GetPath().IsEmpty()) {
        const TwString beside =
            CombinePath(GetPathDirectory(module->GetPath()), BuiltInPackFileName);
        if (PathExists(beside)) {
            LoadPackFile(*this, beside);
            return;
        }
    }
    const TwString working = CombinePath(GetCurrentDirectoryPath(), BuiltInPackFileName);
    if (!PathExists(working)) {
        TwThrow("No style definition has been found.");
    }
    LoadPackFile(*this, working);
}

void TwTexturedStyle::Initialize(TwWindows* owner) {
    TwBaseStyle::Initialize(owner);
    if (!HasResources()) {
        LoadDefaultResources();
    }
    if (GetRenderer(nullptr) == nullptr) {
        auto made = std::make_unique<TwRenderer>(*this);
        made->SetOwner(owner);
        SetRenderer(std::move(made));
    }
    // The whole definition is checked before anything of this style changes.
    CheckDefinition(GetResources().GetDirectory());
    borderTable = BorderTable{};
}

std::int32_t TwTexturedStyle::GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) {
    return 0;
}

void TwTexturedStyle::GetBorderSizes(TwControlType::Value type, bool, std::int32_t& borderX,
                                     std::int32_t& borderY) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= borderTable.size()) {
        borderX = 0;
        borderY = 0;
        return;
    }
    borderX = borderTable[index].borderX;
    borderY = borderTable[index].borderY;
}

void TwTexturedStyle::DrawDecoration(TwControl&, TwDrawer&) {}

void TwTexturedStyle::AdjustContentRect(TwControl&, TwRect&) {}

double TwTexturedStyle::TrackerPositionToValue(TwControl&, std::int32_t) {
    return 0.0;
}

TwRect& TwTexturedStyle::GetValueButtonRect(TwRect& rect, TwControl&) {
    rect = TwRect{0, 0, -1, -1};
    return rect;
}

std::int32_t TwTexturedStyle::ScrollBarMouse(TwControl&, const TwSystemEvent&) {
    return 0;
}

TwStdCursor::Value TwTexturedStyle::ScrollBarCursor(TwControl&, std::int32_t, std::int32_t) {
    return TwStdCursor::Arrow;
}

void TwTexturedStyle::DrawCheckMark(TwControl&, TwDrawer&, TwCheckBoxState::Value, const TwRect&) {}

void TwTexturedStyle::DrawListItem(TwControl&, TwDrawer&, const TwRect&, std::int32_t, bool) {}

void TwTexturedStyle::DrawTreeExpander(TwControl&, TwDrawer&, const TwRect&, std::int32_t,
                                       std::int32_t, bool) {}

void TwTexturedStyle::DrawTreeLine(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t) {}

void TwTexturedStyle::DrawTab(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t,
                              std::int32_t, bool) {}

void TwTexturedStyle::DrawMenuBarItem(TwControl&, TwDrawer&, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, bool, bool) {}

void TwTexturedStyle::DrawSplitter(TwControl&, TwDrawer&, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t, std::int32_t, bool) {}

TwString AppendExtension(const TwString& name, const TwString& extension) {
    TwString result = name;
    result.AppendLiteral(".");
    result.Append(extension);
    return result;
}

bool TwIsPlainStyleName(const TwString& name) {
    if (name.IsEmpty() || name == TwString(".") || name == TwString("..")) {
        return false;
    }
    if (name.IndexOf(u'/') >= 0 || name.IndexOf(u'\\') >= 0 || name.IndexOf(u'\0') >= 0) {
        return false;
    }
    return name.FindNoCase("..") < 0;
}

TwString GetPluginConfigurationPath() {
    return CombinePath(GetSystemPath(TwSystemPathUserApplicationData), "TwPluginConfiguration.xml");
}
