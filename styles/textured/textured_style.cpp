// The textured style: choosing and loading its pack, checking the definition and the border table.
#include "styles/textured/textured_style.h"

#include "controls/core/control.h"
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

#include <algorithm>
#include <memory>
#include <span>

namespace {

// The elements the definition must hold, each with the children it must hold. "radiobutton",
// "rotator" and "knob" are looked at by their own rules.
struct RequiredElement {
    const char* name;
    // Unused places are null pointers, which CheckDefinition skips. An element with more than four
    // children needs a larger array.
    std::array<const char*, 4> children;
};
// An element that ReadElements reads unconditionally belongs here, so that its absence is found
// before any reading starts. "menu" has the same children as "listcontrol" because its block is
// also read as a selection element.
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
    {"hscrollbar", {}},
    {"vscrollbar", {}},
    {"tabset", {}},
    {"menubar", {}},
    {"controlcheckbox", {}},
    {"listcontrol", {"selector", "selecteditem"}},
    {"treecontrol", {}},
    {"splitter", {"vimage", "himage"}},
};
// These are attributes of the element and not child items, so the table above cannot express them.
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
    // The element may be missing, in which case ReadElements copies the check box. If it is there,
    // it must be complete.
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

// Errors from opening or loading pass to the caller, which decides whether another source is
// tried.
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

// The folder set on the style wins, then the user's folder if it exists, then the common one. The
// last is returned without a check, so a caller must be ready for a folder that is not there.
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

// Looks for a pack in three steps: the name from the settings, then "Default", then the first pack
// file in the folder. It throws when none is left. Name and path are changed together at every
// step, because the name is kept as the current style afterwards.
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
    // An empty path marks a refused name and is tested first, so that no lookup is made for it.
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
        // Sorting makes the choice depend on the names and not on the order in which the directory
        // lists them.
        files.Sort();
        if (files.Count() == 0) {
            TwThrowTranslated("No styles are available. Please reinstall the software.");
        }
        // The extension is taken off so that the stored name has the same form as one from the
        // settings; the next line puts it back for the path.
        name = GetFileNameWithoutExtension(files[0]);
        path = CombinePath(folder, AppendExtension(name, PackExtension));
    }
    LoadPackFile(*this, path);
    // Set only after the pack has loaded, so a failed load keeps the previous name. After a
    // fallback this is the name of the pack really in use, and StoreSettings writes that one.
    currentStyleName = name;
    TwBaseStyle::LoadSettings(settings);
}

void TwTexturedStyle::StoreSettings(TwXMLItem& settings) {
    TwBaseStyle::StoreSettings(settings);
    settings.SetAttribute("Style", currentStyleName);
}

// Tries four sources in order: the module's resources, the pack linked into the library, a file
// beside the module and a file in the working directory. Without an owner or a module the first
// and third are skipped.
void TwTexturedStyle::LoadDefaultResources() {
    TwWindows* owner = GetOwner();
    TwModule* module = owner != nullptr ? owner->GetModule() : nullptr;
    // Only a TwException moves the search on to the next source; other exceptions leave the
    // method.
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
            // Outside the try block: a file that exists but cannot be loaded ends the search with
            // its error, and the working directory is not tried.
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

// The order matters: the base class must have provided the resources before the definition is
// read, and the records must be in place before the part sizes are registered. It can run again on
// a style that already has records.
void TwTexturedStyle::Initialize(TwWindows* owner) {
    // Loads the default pack when there is none and reads the base tables.
    TwBaseStyle::Initialize(owner);
    // A renderer that was set earlier is kept; one is made only when there is none.
    if (GetRenderer(nullptr) == nullptr) {
        auto made = std::make_unique<TwRenderer>(*this);
        made->SetOwner(owner);
        SetRenderer(std::move(made));
    }
    // The whole definition is checked and read into fresh records before any of this style's
    // records change.
    const TwXMLItem& root = GetResources().GetDirectory();
    CheckDefinition(root);
    // An exception here drops the half-read records and leaves the old elements and border table
    // in use.
    std::unique_ptr<Elements> fresh = ReadElements(root);
    // Must be built from the fresh records, since the member still points to the old ones.
    borderTable = BuildBorderTable(*fresh);
    // The cache is emptied while the old records still exist; the assignment below destroys them.
    frameCache.Clear();
    elements = std::move(fresh);

    const Elements& e = *elements;
    // Each call can only raise the sizes already set for the type, so the order of these calls
    // does not matter.
    RegisterPartSize(e.panel.background, TwControlType::Panel);
    RegisterPartSize(e.control.background, TwControlType::Control);
    RegisterPartSize(e.edit.background, TwControlType::Edit);
    RegisterPartSize(e.menu.background, TwControlType::Menu);
    RegisterPartSize(e.button.image, TwControlType::Button);
    RegisterPartSize(e.captionButton.image, TwControlType::CaptionButton);
    RegisterPartSize(e.tracker.image, TwControlType::Tracker);
    RegisterPartSize(e.progressBar.image, TwControlType::ProgressBar);
    RegisterPartSize(e.horizontalScrollBar.image, TwControlType::HScrollBar);
    RegisterPartSize(e.verticalScrollBar.image, TwControlType::VScrollBar);
    RegisterPartSize(e.tabSet.image, TwControlType::TabSet);
    // A tab set must hold both its frame and a tab, so the larger value counts on each axis: 20 by
    // 10 and 12 by 24 give 20 by 24.
    RegisterPartSize(e.tabSet.item, TwControlType::TabSet);
    RegisterPartSize(e.menuBar.image, TwControlType::MenuBar);
    RegisterPartSize(e.menuBar.item, TwControlType::MenuBar);
    // A knob that kept its previous look after a failed read registers nothing. Unlike
    // RegisterPartSize, this replaces the sizes instead of raising them.
    if (knobRead) {
        // Both sides scaled, so that the knob keeps its shape at every scale.
        const TwSize knobSize = GetScaledNaturalSize(e.knob.valueButton);
        SetTypeDefaultSize(TwControlType::Knob, knobSize);
        SetTypeMinimalSize(TwControlType::Knob, knobSize);
    }
}

// Fills a new set of records and leaves the current ones alone, reading them only as the fallback
// for rotator and knob. An error in any other element ends the whole read.
std::unique_ptr<TwTexturedStyle::Elements> TwTexturedStyle::ReadElements(const TwXMLItem& root) {
    auto read = std::make_unique<Elements>();
    read->window.Read(*root.GetRequiredSubItem("window"), *this);
    read->panel.Read(*root.GetRequiredSubItem("panel"), *this);
    read->control.Read(*root.GetRequiredSubItem("control"), *this);
    read->edit.Read(*root.GetRequiredSubItem("edit"), *this);
    read->menu.Read(*root.GetRequiredSubItem("menu"), *this);
    read->button.Read(*root.GetRequiredSubItem("button"), *this);
    read->captionButton.Read(*root.GetRequiredSubItem("captionbutton"), *this);
    read->checkBox.Read(*root.GetRequiredSubItem("checkbox"), *this);
    if (const TwXMLItem* radio = root.FindSubItem("radiobutton")) {
        read->radioButton.Read(*radio, *this);
    } else {
        read->radioButton = read->checkBox;
    }
    read->tracker.Read(*root.GetRequiredSubItem("tracker"), *this);
    read->progressBar.Read(*root.GetRequiredSubItem("progressbar"), *this);
    // A broken rotator or knob block ends only that element; it keeps its previous look.
    knobRead = false;
    // Returns whether the block was read. On failure the target ends up as the previous record, or
    // as a default one on the first load.
    const auto readRotary = [&](TwRotaryElement& target, const TwRotaryElement* previous,
                                const char* name, const char* context) {
        if (previous != nullptr) {
            target = *previous;
        }
        // The lookup is inside the try block, so a missing block is treated like a broken one.
        // That is why neither name stands in RequiredElements.
        try {
            target.Read(*root.GetRequiredSubItem(name), *this);
            // Swallowed without a report, unlike other exceptions; both paths go on to the restore
            // below.
            return true;
        } catch (const TwException&) {
        } catch (...) {
            ReportSystemException(context);
        }
        if (previous != nullptr) {
            // Copied a second time because Read may have changed some fields before it threw.
            target = *previous;
        } else {
            target = TwRotaryElement();
        }
        return false;
    };
    // The result is not needed here: only the knob has sizes that depend on a successful read.
    readRotary(read->rotator, elements ? &elements->rotator : nullptr, "rotator", "Load rotator");
    knobRead = readRotary(read->knob, elements ? &elements->knob : nullptr, "knob", "Load knob");
    read->horizontalScrollBar.Read(*root.GetRequiredSubItem("hscrollbar"), *this);
    read->verticalScrollBar.Read(*root.GetRequiredSubItem("vscrollbar"), *this);
    read->tabSet.Read(*root.GetRequiredSubItem("tabset"), *this);
    read->menuBar.Read(*root.GetRequiredSubItem("menubar"), *this);
    read->controlCheckBox.Read(*root.GetRequiredSubItem("controlcheckbox"), *this);
    read->list.Read(*root.GetRequiredSubItem("listcontrol"), *this);
    // The "menu" block is read a second time, now for its selector and selected item, which
    // DrawListItem uses for menus.
    read->menuSelection.Read(*root.GetRequiredSubItem("menu"), *this);
    read->tree.Read(*root.GetRequiredSubItem("treecontrol"));
    read->splitter.Read(*root.GetRequiredSubItem("splitter"), *this);
    return read;
}

// Sizes are scaled once, here, so the users of the table get pixels and the values hold for the
// scale at this moment. Types without an entry below keep zeros. The table is returned and not
// stored, so the caller decides when it takes effect.
TwTexturedStyle::BorderTable TwTexturedStyle::BuildBorderTable(const Elements& read) {
    BorderTable table{};
    const auto from = [this](const TwStateImageSet& set) {
        return BorderEntry{ScaleX(set.borderX), ScaleY(set.borderY), ScaleX(set.contentOffsetX),
                           ScaleY(set.contentOffsetY)};
    };
    // The type serves directly as the index, so a type added below must be smaller than the
    // table's size.
    const auto put = [&](std::int32_t type, const TwStateImageSet& set) {
        table[static_cast<std::size_t>(type)] = from(set);
    };
    put(TwControlType::Window, read.window.background);
    put(TwControlType::Panel, read.panel.background);
    put(TwControlType::Menu, read.menu.background);
    put(TwControlType::Control, read.control.background);
    // List boxes and tree controls have no element of their own and borrow the control's;
    // GetCaptionedElement makes the same choice and should change together with this.
    put(TwControlType::ListBox, read.control.background);
    put(TwControlType::TreeControl, read.control.background);
    put(TwControlType::Edit, read.edit.background);
    put(TwControlType::Switcher, read.edit.background);
    put(TwControlType::Button, read.button.image);
    put(TwControlType::CaptionButton, read.captionButton.image);
    // Check boxes and radio buttons share one entry; the check-box image gives it.
    put(TwControlType::CheckBox, read.checkBox.image);
    put(TwControlType::Tracker, read.tracker.image);
    put(TwControlType::ProgressBar, read.progressBar.image);
    put(TwControlType::Rotator, read.rotator.image);
    put(TwControlType::Knob, read.knob.image);
    put(TwControlType::HScrollBar, read.horizontalScrollBar.image);
    put(TwControlType::VScrollBar, read.verticalScrollBar.image);
    put(TwControlType::TabSet, read.tabSet.image);
    put(TwControlType::MenuBar, read.menuBar.image);
    return table;
}

// Only the normal state counts. Without textures the size comes from the parameters. With sizing
// by corners it is the largest minimum on each axis separately, so 8 by 20 and 14 by 6 give 14 by
// 20. Otherwise it is the bitmap size of the last texture.
TwSize TwTexturedStyle::GetMinimalSetSize(const TwStateImageSet& set) noexcept {
    const TwStateImage& normal = set.images[TwStateImageSet::Normal];
    if (normal.textures.empty()) {
        return {normal.params.width, normal.params.height};
    }
    if (normal.params.minimalSizeByCorners != 0) {
        TwSize largest;
        for (const auto& texture : normal.textures) {
            largest.width = std::max(largest.width, texture->params.minWidth);
            largest.height = std::max(largest.height, texture->params.minHeight);
        }
        return largest;
    }
    const TwBitmap& last = normal.textures.back()->bitmap;
    return {last.GetWidth(), last.GetHeight()};
}

// Raises both the default and the minimal size of the type to what the image needs and never
// lowers them: 30 by 10 with an image of 16 by 18 becomes 30 by 18.
void TwTexturedStyle::RegisterPartSize(const TwStateImageSet& set, std::int32_t type) {
    const TwSize minimal = GetMinimalSetSize(set);
    TwSize size = GetTypeDefaultSize(type);
    SetTypeDefaultSize(
        type, {std::max(size.width, minimal.width), std::max(size.height, minimal.height)});
    size = GetTypeMinimalSize(type);
    SetTypeMinimalSize(
        type, {std::max(size.width, minimal.width), std::max(size.height, minimal.height)});
}

// Gives null for types without captions and also before the first definition has been read, so
// callers must test the result.
const TwCaptionedElement*
TwTexturedStyle::GetCaptionedElement(std::int32_t type, bool forCaptionRecord) const noexcept {
    if (!elements) {
        return nullptr;
    }
    switch (type) {
    case TwControlType::Window:
        return &elements->window;
    case TwControlType::Panel:
        return &elements->panel;
    case TwControlType::Control:
    case TwControlType::ListBox:
    case TwControlType::TreeControl:
        return &elements->control;
    case TwControlType::Edit:
        return &elements->edit;
    case TwControlType::Switcher:
        // A switcher borrows the edit's caption record but reports no caption height, which is why
        // the two callers pass different flags.
        return forCaptionRecord ? &elements->edit : nullptr;
    case TwControlType::Menu:
        return &elements->menu;
    default:
        return nullptr;
    }
}

const TwCaptionRecord* TwTexturedStyle::GetCaptionRecord(const TwControl& control) const noexcept {
    const TwCaptionedElement* element = GetCaptionedElement(control.GetControlType(), true);
    return element != nullptr ? element->GetCaption(control.GetCaptionType()) : nullptr;
}

// A type without a captioned element has height 0; through the false flag this includes the
// switcher.
std::int32_t TwTexturedStyle::GetCaptionHeight(TwControlType::Value type,
                                               TwCaptionType::Value captionType, bool thinBorder) {
    const TwCaptionedElement* element = GetCaptionedElement(type, false);
    return element != nullptr ? element->GetCaptionHeight(captionType, thinBorder) : 0;
}

// With a caption the height is the caption plus one border, without it just the two borders: a
// caption of 22 and a border of 4 give 26, no caption gives 8. The width is reported as 0 in both
// cases.
void TwTexturedStyle::GetCollapsedSize(TwControl& control, std::int32_t& width,
                                       std::int32_t& height) {
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetBorderSizes(static_cast<TwControlType::Value>(control.GetControlType()), false, borderX,
                   borderY);
    width = 0;
    const TwCaptionRecord* caption = GetCaptionRecord(control);
    height = caption != nullptr ? caption->captionHeight + borderY : 2 * borderY;
}

// Reads the scaled table, so the results are pixels. The unnamed flag has no influence, and a type
// outside the table has no border.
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

// The dot is added here, so the extension must come without one. Dots already in the name stay:
// "Blue.2" keeps its ".2" and gets the extension after it.
TwString AppendExtension(const TwString& name, const TwString& extension) {
    TwString result = name;
    result.AppendLiteral(".");
    result.Append(extension);
    return result;
}

// Accepts only a name that stays a single component when joined to the style folder. Both kinds of
// slash are refused on every platform, and so is an embedded null character, at which a C-style
// path would end early.
bool TwIsPlainStyleName(const TwString& name) {
    if (name.IsEmpty() || name == TwString(".") || name == TwString("..")) {
        return false;
    }
    if (name.IndexOf(u'/') >= 0 || name.IndexOf(u'\\') >= 0 || name.IndexOf(u'\0') >= 0) {
        return false;
    }
    // Two dots in a row are refused anywhere in the name, so "Blue..2" fails while "Blue.2"
    // passes.
    return name.FindNoCase("..") < 0;
}
