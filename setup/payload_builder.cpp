// Staging the installer's contents and packing them behind the setup program.
#include "setup/payload_builder.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "setup/payload_writer.h"
#include "streams/path.h"
#include "streams/process.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const StyleFileName = "twstyle.twrf";

fs::path Native(const TwString& path) {
    return fs::path(ToNativePath(path).GetChars());
}

TwString FromNative(const fs::path& path) {
    return FromNativePath(path.string().c_str());
}

// A file the installer must carry: one that is missing stops the build of the installer.
void RequireFile(const fs::path& path) {
    if (!fs::is_regular_file(path)) {
        TwThrow(TwFormat::Format("The payload file \"{0}\" does not exist.", FromNative(path)));
    }
}

void CopyFile(const fs::path& from, const fs::path& to) {
    RequireFile(from);
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        TwThrow(TwFormat::Format("Could not copy \"{0}\" to \"{1}\".", FromNative(from),
                                 FromNative(to)));
    }
}

void AddTree(TwXMLItem& parent, const fs::path& folder, TwPayloadWriter& writer) {
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    for (const fs::directory_entry& entry : entries) {
        const TwString name = FromNative(entry.path().filename());
        if (entry.is_directory()) {
            TwXMLItem* dir = parent.AddSubItem(TwString("dir"));
            dir->SetAttribute(TwString("name"), name);
            dir->SetAttribute(TwString("op"), TwString("create"));
            AddTree(*dir, entry.path(), writer);
        } else if (entry.is_regular_file()) {
            TwXMLItem* file = parent.AddSubItem(TwString("file"));
            file->SetAttribute(TwString("name"), name);
            file->SetAttribute(TwString("op"), TwString("create"));
            SetEntryAttributes(*file, writer.AddFile(FromNative(entry.path())));
        }
    }
}

// Without options strip removes the symbol table as well as the debug information, as the
// install command's --strip does; the exported (dynamic) symbols stay.
void StripLibrary(const TwString& stripProgram, const fs::path& library) {
    TwStringList arguments;
    arguments.Add(FromNative(library));
    if (ExecuteFile(stripProgram, &arguments, TwString(), true) != 0) {
        TwThrow(TwFormat::Format("Could not strip \"{0}\".", FromNative(library)));
    }
}

} // namespace

void StagePayload(const TwPayloadSources& sources, const TwString& staging) {
    const fs::path root = Native(staging);
    const fs::path bundle = Native(sources.bundleFolder);
    CopyFile(Native(sources.licenceFile), root / "general" / "LICENCE.TXT");
    const bool style = !sources.styleFile.IsEmpty();
    if (style) {
        // The styles section: the library in the shared style folder, kept by the uninstaller.
        CopyFile(Native(sources.styleFile), root / "styles" / StyleFileName);
    }
    for (const TwString& plugin : sources.plugins) {
        const std::string name = ToNativePath(plugin).GetChars();
        const fs::path vst2 = bundle / "vst" / (name + ".so");
        const fs::path vst3 = bundle / "vst3" / (name + ".vst3");
        if (!fs::is_regular_file(vst2) || !fs::is_directory(vst3)) {
            TwThrow(TwFormat::Format("The plug-in \"{0}\" has not been built.", plugin));
        }
        CopyFile(vst2, root / "vst" / (name + ".so"));
        std::error_code error;
        fs::create_directories(root / "vst3", error);
        fs::copy(vst3, root / "vst3" / (name + ".vst3"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (error) {
            TwThrow(TwFormat::Format("Could not copy \"{0}\".", FromNative(vst3)));
        }
        if (!sources.stripProgram.IsEmpty()) {
            StripLibrary(sources.stripProgram, root / "vst" / (name + ".so"));
            for (const fs::directory_entry& entry :
                 fs::recursive_directory_iterator(root / "vst3" / (name + ".vst3"))) {
                if (entry.is_regular_file() && entry.path().extension() == ".so") {
                    StripLibrary(sources.stripProgram, entry.path());
                }
            }
        }
        if (style) {
            CopyFile(Native(sources.styleFile), root / "vst" / StyleFileName);
            for (const fs::directory_entry& entry :
                 fs::recursive_directory_iterator(root / "vst3" / (name + ".vst3"))) {
                if (entry.is_regular_file() && entry.path().filename() == name + ".so") {
                    CopyFile(Native(sources.styleFile), entry.path().parent_path() / StyleFileName);
                }
            }
        }
        if (!sources.presetFolder.IsEmpty()) {
            const fs::path presets = Native(sources.presetFolder) / (name + "presets.xml");
            CopyFile(presets, root / "presets" / name / presets.filename());
        }
    }
}

TwString StageProgram(const TwPayloadSources& sources, const TwString& program,
                      const TwString& staging) {
    const fs::path copy = Native(staging) / "program";
    CopyFile(Native(program), copy);
    if (!sources.stripProgram.IsEmpty()) {
        StripLibrary(sources.stripProgram, copy);
    }
    return FromNative(copy);
}

void FillDefinition(TwXMLItem& root, const TwString& staging, const TwString& webAddress,
                    TwPayloadWriter& writer) {
    if (!webAddress.IsEmpty()) {
        TwList<TwXMLItem*> shortcuts;
        root.CollectSubItems(TwString("shortcut"), shortcuts);
        for (TwXMLItem* shortcut : shortcuts) {
            TwString destination = shortcut->GetAttribute(TwString("destination"));
            if (destination.ReplaceNoCase(TwString("{webaddress}"), webAddress) > 0) {
                shortcut->SetAttribute(TwString("destination"), destination);
            }
        }
    }
    for (TwXMLItem* section : root.GetSubItems()) {
        if (TwString::Compare(section->name, TwString("files")) != 0) {
            continue;
        }
        const TwAttribute* path = section->FindAttribute(TwString("path"));
        if (path == nullptr) {
            continue;
        }
        section->RemoveSubItems(TwString("file"));
        section->RemoveSubItems(TwString("dir"));
        const fs::path folder = Native(CombinePath(staging, path->value));
        if (!fs::is_directory(folder)) {
            TwThrow(
                TwFormat::Format("The payload folder \"{0}\" does not exist.", FromNative(folder)));
        }
        AddTree(*section, folder, writer);
    }
    TwXMLItem* licence = root.FindSubItem(TwString("licence"));
    if (licence != nullptr) {
        SetEntryAttributes(
            *licence,
            writer.AddFile(CombinePath(staging, licence->GetRequiredAttribute(TwString("name")))));
    }
}

void BuildSetupProgram(const TwString& program, const TwString& definitionTemplate,
                       const TwString& staging, const TwString& webAddress,
                       const TwString& output) {
    TwXMLItem root;
    root.LoadFromFile(definitionTemplate);
    TwPayloadWriter writer;
    FillDefinition(root, staging, webAddress, writer);
    writer.WriteSetupProgram(program, root, output);
}
