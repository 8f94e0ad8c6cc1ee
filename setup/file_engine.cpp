// The file engine: verifying, counting, copying and removing the files of a definition.
#include "setup/file_engine.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "setup/definition.h"
#include "setup/setup_progress.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Walks the "files" sections of a definition and either copies their entries from the library to
// disk or removes them again. ProcessFiles resets the run's state, verifies and totals the work,
// then takes section by section: ProcessSection starts a recursion in which ProcessItems names
// each child and hands it to ProcessFolder or ProcessFile. A Context carries the base folder, the
// extension mapping and the removal mode of one section or copy down that recursion. Counters,
// kept paths and the copy buffer are members shared by the whole run, so the phases must follow
// one another.
const TwString FilesName("files");
const TwString CopyName("copy");
const TwString FileName("file");
const TwString DirName("dir");

bool IsNamed(const TwXMLItem& item, const TwString& name) {
    return TwString::Compare(item.name, name) == 0;
}

bool IsOp(const TwString& op, const char* value) {
    return TwString::Compare(op, TwString(value)) == 0;
}

// Verification, the byte total and the copying all ask this one test. A copying operation known to
// only one of them would install an entry that was never read back, or leave its bytes out of the
// progress total.
bool CopiesFiles(const TwString& op) {
    return IsOp(op, "create") || IsOp(op, "update");
}

// A file or folder name of a child, with the empty-name rule: the parent's "path" names it.
TwString GetChildName(const TwXMLItem& parent, const TwXMLItem& child) {
    // Verification and processing both take their names from here, so the empty-name rule gives
    // the same result in both passes.
    TwString name = child.GetRequiredAttribute(TwString("name"));
    if (name.IsEmpty()) {
        name = GetFileName(parent.GetRequiredAttribute(TwString("path")));
    }
    return name;
}

// Folder levels are dropped only below a folder whose path holds no ".".
bool IgnoresSubdirs(const TwXMLItem& element, const TwString& path) {
    // The whole path is searched, not just its last part: with the flag set, "/opt/app" drops
    // levels, while "/opt/app-1.2" and "/opt/v1.2/app" keep them.
    return GetDefinitionFlag(element, "ignoresubdirs", false) && path.IndexOf(u'.') < 0;
}

// The folder of a section or copy: its "currentpath", which must be an absolute path (a macro
// left unexpanded would otherwise place files relative to wherever the program runs).
TwString GetSectionFolder(const TwXMLItem& element) {
    const TwString path = element.GetRequiredAttribute(TwString("currentpath"));
    if (path.IsEmpty() || path.GetAt(0) != u'/') {
        TwThrow(TwFormat::Format(
            TranslateText("The installation folder \"{0}\" is not an absolute path."), path));
    }
    return path;
}

// Gives the new file the permissions of the one it replaces, then renames it over that one.
void ReplaceWithPartial(const TwString& partial, const TwString& target) {
    const TwCharBuffer from = ToNativePath(partial);
    const TwCharBuffer to = ToNativePath(target);
    struct stat existing {};
    // Only an existing regular file passes its mode on; for a first installation the new file
    // keeps the mode it was created with. The mask removes the file type bits, so a stored 0100755
    // is applied as 0755.
    if (::stat(to.GetChars(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::chmod(from.GetChars(), existing.st_mode & 07777);
    }
    // Renaming replaces the target in one step only within one file system, which is why the
    // partial file lies in the target's own folder.
    if (::rename(from.GetChars(), to.GetChars()) != 0) {
        TwThrow(TwFormat::Format(TranslateText("Could not replace the file \"{0}\"."), target));
    }
}

[[noreturn]] void ThrowDamagedPayload() {
    TwThrowTranslated(
        "The installer payload is damaged or truncated. Please download the installer again.");
}

} // namespace

TwSetupProgress::~TwSetupProgress() = default;

TwFileEngine::TwFileEngine() : copyBuffer(CopyBufferSize) {}

void TwFileEngine::ProcessFiles(TwXMLItem& root, TwLargeResourceLibrary* newLibrary,
                                TwSetupProgress* newProgress, bool newUninstall) {
    library = newLibrary;
    progress = newProgress;
    uninstall = newUninstall;
    // An engine can be run again, so everything a run accumulates starts from zero here, including
    // the record of written files that RemoveWritten works from.
    totalBytes = bytesDone = fileSize = fileBytesDone = 0;
    totalCount = doneCount = failures = 0;
    keptFiles.Clear();
    keptPaths.clear();
    written.Clear();
    if (!uninstall) {
        if (library == nullptr) {
            TwThrow("The installation has no files to install from.");
        }
        // Removal reports only the total progress: its window has its own status line.
        if (progress != nullptr) {
            progress->SetStatus(TranslateText("Checking installation..."));
        }
        // Must stay ahead of CountAndPrepare, which already creates folders. The install thread
        // also relies on this order: it takes a total count above zero as the sign that
        // verification has passed.
        VerifySections(root);
    }
    CountAndPrepare(root);

    if (progress != nullptr && !uninstall) {
        progress->SetStatus(TranslateText("Copying files..."));
    }
    for (TwXMLItem* section : root.GetSubItems()) {
        if (IsNamed(*section, FilesName)) {
            ProcessSection(*section);
        }
    }
}

// Before anything is written: every section that will be installed has its folder, every name
// is safe and every file entry reads back whole. Reading takes as long as copying: it is shown as
// progress of its own.
void TwFileEngine::VerifySections(TwXMLItem& root) {
    std::vector<TwXMLItem*> entries;
    for (TwXMLItem* section : root.GetSubItems()) {
        if (!IsNamed(*section, FilesName)) {
            continue;
        }
        // A disabled section is still used when one of its copies is enabled, because copies
        // install the section's own items into another folder.
        bool used = GetDefinitionFlag(*section, "enabled", false);
        if (used) {
            (void)GetSectionFolder(*section);
        }
        for (TwXMLItem* copy : section->GetSubItems()) {
            if (IsNamed(*copy, CopyName) && GetDefinitionFlag(*copy, "enabled", false) &&
                GetDefinitionFlag(*copy, "windows", true)) {
                (void)GetSectionFolder(*copy);
                used = true;
            }
        }
        // The items are collected once per section, however many copies install them, so an entry
        // is read back once even if it is written several times.
        if (used) {
            VerifyItems(*section, entries);
        }
    }
    std::int64_t total = 0;
    for (const TwXMLItem* entry : entries) {
        total += GetDefinitionSize(*entry, "filesize");
    }
    // Bytes of the finished entries; read adds those of the current one. After entries of 300 and
    // 200 bytes, 50 bytes into the third, the total position is 550.
    std::int64_t checked = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        TwXMLItem& entry = *entries[index];
        const std::int64_t expected = GetDefinitionSize(entry, "filesize");
        if (progress != nullptr) {
            progress->SetOperation(TwFormat::Format(TranslateText("checking file {0} ({1} of {2})"),
                                                    entry.GetRequiredAttribute(TwString("name")),
                                                    static_cast<int>(index),
                                                    static_cast<int>(entries.size())));
        }
        std::unique_ptr<TwLargeResourceLibraryStream> reader = library->OpenFile(entry, false);
        std::int64_t read = 0;
        for (;;) {
            if (progress != nullptr) {
                progress->SetTotalProgress(total, checked + read);
                progress->SetFileProgress(expected, read);
            }
            const std::int32_t got = reader->Read(copyBuffer.data(), CopyBufferSize);
            if (got <= 0) {
                break;
            }
            read += got;
        }
        // An entry that ends early and one that runs past its "filesize" are refused alike.
        if (read != expected) {
            ThrowDamagedPayload();
        }
        checked += read;
    }
}

void TwFileEngine::VerifyItems(const TwXMLItem& item, std::vector<TwXMLItem*>& entries) {
    for (TwXMLItem* child : item.GetSubItems()) {
        const bool isFile = IsNamed(*child, FileName);
        if (!isFile && !IsNamed(*child, DirName)) {
            continue;
        }
        // Names are checked whatever the operation, for folders as well as files. ProcessItems
        // checks once more, because a copy's extension mapping can change the name.
        CheckEntryName(GetChildName(item, *child));
        const TwString op = child->GetRequiredAttribute(TwString("op"));
        if (!isFile) {
            VerifyItems(*child, entries);
        } else if (CopiesFiles(op)) {
            entries.push_back(child);
        }
    }
}

void TwFileEngine::CountAndPrepare(TwXMLItem& root) {
    for (TwXMLItem* section : root.GetSubItems()) {
        if (!IsNamed(*section, FilesName)) {
            continue;
        }
        TwList<TwXMLItem*> files;
        section->CollectSubItems(FileName, files);
        int count = 0;
        std::int64_t bytes = 0;
        for (TwXMLItem* file : files) {
            // Removal takes every file entry whatever its "op", and its progress counts files, so
            // no bytes are added.
            if (uninstall) {
                ++count;
                continue;
            }
            const TwString op = file->GetRequiredAttribute(TwString("op"));
            if (!IsOp(op, "leave")) {
                ++count;
            }
            if (CopiesFiles(op)) {
                bytes += GetDefinitionSize(*file, "filesize");
            }
        }
        // The section's sums are added once for its own folder and once for each copy installed.
        // With two created files of 100 bytes, one deleted and two left, count is 3 and bytes is
        // 200; an enabled section with one enabled copy then adds 6 and 400.
        if (GetDefinitionFlag(*section, "enabled", false)) {
            if (!uninstall && GetDefinitionFlag(*section, "createpath", true)) {
                written.CreateFolder(GetSectionFolder(*section));
            }
            totalCount += count;
            totalBytes += bytes;
        }
        for (TwXMLItem* copy : section->GetSubItems()) {
            if (!IsNamed(*copy, CopyName) || !GetDefinitionFlag(*copy, "enabled", false)) {
                continue;
            }
            // Only a copy that is installed here gets its folder.
            if (!GetDefinitionFlag(*copy, "windows", true)) {
                continue;
            }
            if (!uninstall && GetDefinitionFlag(*copy, "createpath", true)) {
                written.CreateFolder(GetSectionFolder(*copy));
            }
            totalCount += count;
            totalBytes += bytes;
        }
    }
}

void TwFileEngine::ProcessSection(TwXMLItem& section) {
    // The "uninstall" flag matters only when removing; an installation handles the section like
    // any other.
    if (!uninstall || GetDefinitionFlag(section, "uninstall", true)) {
        ProcessSection(section, false);
        return;
    }
    // Nothing is deleted in this pass, so an error in the section's record must not keep the
    // remaining sections from being removed.
    try {
        ProcessSection(section, true);
    } catch (const TwException&) {
        // The section stays whatever its record holds: its kept files are only reported.
    }
}

// Runs the section's items once for its own folder and again for each enabled copy, each time with
// a fresh Context, so that neither the base folder nor an extension mapping carries over to the
// next target.
void TwFileEngine::ProcessSection(TwXMLItem& section, bool keep) {
    const bool createPath = !keep && GetDefinitionFlag(section, "createpath", true);
    if (GetDefinitionFlag(section, "enabled", false)) {
        Context context;
        context.uninstall = uninstall;
        context.keep = keep;
        context.base = GetSectionFolder(section);
        context.ignoreSubdirs = IgnoresSubdirs(section, context.base);
        ProcessItems(context.base, section, true, context);
        // Comes after the items, since only a folder emptied by them can be removed.
        if (uninstall && createPath) {
            RemoveFolder(context.base);
        }
    }
    for (TwXMLItem* copy : section.GetSubItems()) {
        if (!IsNamed(*copy, CopyName) || !GetDefinitionFlag(*copy, "enabled", false) ||
            !GetDefinitionFlag(*copy, "windows", true)) {
            continue;
        }
        Context context;
        context.uninstall = uninstall;
        context.keep = keep;
        context.base = GetSectionFolder(*copy);
        context.ignoreSubdirs = IgnoresSubdirs(*copy, context.base);
        // The two lists are filled in step: the same index in both holds one source and target
        // pair, which ProcessItems depends on.
        for (TwXMLItem* extension : copy->GetSubItems()) {
            if (IsNamed(*extension, TwString("extension"))) {
                context.sourceExtensions.Add(extension->GetRequiredAttribute(TwString("src")));
                context.targetExtensions.Add(extension->GetRequiredAttribute(TwString("dst")));
            }
        }
        ProcessItems(context.base, section, true, context);
        if (uninstall && createPath) {
            RemoveFolder(context.base);
        }
    }
}

void TwFileEngine::ProcessItems(const TwString& path, TwXMLItem& item, bool inherit,
                                Context& context) {
    // The flag is read from the containing section or folder, and a 0 holds for everything below
    // it: section 1, folder 0 and subfolder 1 still give false for the subfolder's files.
    const bool rewritable = inherit && GetDefinitionFlag(item, "rewritable", true);
    for (TwXMLItem* child : item.GetSubItems()) {
        const bool isFile = IsNamed(*child, FileName);
        if (!isFile && !IsNamed(*child, DirName)) {
            continue;
        }
        TwString name = GetChildName(item, *child);
        const TwString extension = GetFileExtension(name);
        // The first matching pair wins and a name is mapped once: with the pairs a to b and b to
        // c, a file of extension a ends up with b. A section's own folder has no pairs, so its
        // names stay as they are.
        for (int index = 0; index < context.sourceExtensions.Count(); ++index) {
            if (TwString::Compare(context.sourceExtensions[index], extension) == 0) {
                name = ChangeFileExtension(name, context.targetExtensions[index]);
                break;
            }
        }
        CheckEntryName(name);
        const TwString target = CombinePath(path, name);
        fileSize = 0;
        fileBytesDone = 0;
        if (isFile) {
            ProcessFile(target, *child, rewritable, context);
        } else if (context.ignoreSubdirs && name.IndexOf(u'.') < 0) {
            // The folder level is dropped: its contents land in the same folder.
            ProcessItems(path, *child, rewritable, context);
        } else {
            ProcessFolder(target, *child, rewritable, context);
        }
    }
}

void TwFileEngine::ProcessFolder(const TwString& target, TwXMLItem& child, bool rewritable,
                                 Context& context) {
    const TwString op = child.GetRequiredAttribute(TwString("op"));
    const bool ignoreSubdirs = context.ignoreSubdirs;
    // Below a folder that is really made, all levels are kept: "a/b.c/d/file" lands as
    // "b.c/d/file". The old value comes back at the end, so that the folder's siblings are treated
    // as before.
    context.ignoreSubdirs = false;
    if (!uninstall && IsOp(op, "create")) {
        SetOperation("creating directory {0} ({1} of {2})", target);
        // Checked before the creation, so that a target outside the base is refused before a
        // folder appears there. When installing, the exception ends the run; when removing, the
        // same refusal is only counted.
        CheckInsideFolder(context.base, target);
        written.CreateFolder(target);
    }
    // The contents go first in both directions: a removal needs the folder emptied before
    // RemoveFolder is called.
    ProcessItems(target, child, rewritable, context);
    if (uninstall || IsOp(op, "delete")) {
        if (uninstall) {
            UpdateTotal();
        } else {
            SetOperation("deleting directory {0} ({1} of {2})", target);
        }
        if (context.keep) {
            // The section's folders stay with its files.
        } else if (PathExists(target)) {
            bool inside = true;
            try {
                CheckInsideFolder(context.base, target);
            } catch (const TwException&) {
                inside = false;
                ++failures;
            }
            if (inside) {
                RemoveFolder(target);
            }
        }
    }
    context.ignoreSubdirs = ignoreSubdirs;
}

void TwFileEngine::ProcessFile(const TwString& target, TwXMLItem& child, bool rewritable,
                               const Context& context) {
    const TwString op = child.GetRequiredAttribute(TwString("op"));
    if (uninstall || IsOp(op, "delete")) {
        if (uninstall) {
            UpdateTotal();
        } else {
            SetOperation("deleting file {0} ({1} of {2})", target);
        }
        ++doneCount;
        // A file that is already gone counts as done, but neither as a failure nor as kept.
        if (!PathExists(target)) {
            return;
        }
        // While removing, a file that is not rewritable may hold the user's changes and is listed
        // instead of deleted. A "delete" during an installation leaves such a file without listing
        // it.
        if (uninstall && (!rewritable || context.keep)) {
            Keep(target);
        } else if (rewritable) {
            // One file that cannot be deleted must not stop the rest, so the error becomes a count
            // that GetFailures reports.
            try {
                CheckInsideFolder(context.base, target);
                RemoveFile(target);
            } catch (const TwException&) {
                ++failures;
            }
        }
        return;
    }
    if (!CopiesFiles(op)) {
        return;
    }
    SetOperation("creating file {0} ({1} of {2})", target);
    // The folder is checked before it is created, and the target once its folder exists. Both
    // checks come ahead of the first byte written.
    CheckInsideFolder(context.base, GetPathDirectory(target));
    written.CreateFolder(GetPathDirectory(target));
    CheckInsideFolder(context.base, target);
    // An existing file that is not rewritable wins over the payload; a missing one is still
    // installed.
    if (!rewritable && PathExists(target)) {
        return;
    }
    CopyEntry(target, child);
    ++doneCount;
}

void TwFileEngine::CopyEntry(const TwString& target, TwXMLItem& child) {
    // Written beside the target and renamed over it: a reader of the target (a host loading a
    // plug-in) sees the old file or the new one, never a part of it.
    const TwString partial = target.Concat(TwString(PartialSuffix));
    // A TwException from the library, the output or the progress object ends up in the handler,
    // which removes the partial file and passes the error on. The old target is untouched until
    // the rename.
    try {
        TwStdFileStream output(partial,
                               TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        std::unique_ptr<TwLargeResourceLibraryStream> entry = library->OpenFile(child, false);
        fileSize = entry->GetSize();
        for (;;) {
            if (progress != nullptr) {
                progress->SetTotalProgress(totalBytes, bytesDone);
                progress->SetFileProgress(fileSize, fileBytesDone);
            }
            const std::int32_t read = entry->Read(copyBuffer.data(), CopyBufferSize);
            if (read <= 0) {
                break;
            }
            output.Write(copyBuffer.data(), read);
            bytesDone += read;
            fileBytesDone += read;
        }
        // Closed before the rename, so that the file is complete when it appears under its final
        // name.
        output.Close();
        ReplaceWithPartial(partial, target);
        // Recorded only now: before the rename there is nothing at the target that this run has
        // written.
        written.AddFile(target);
    } catch (const TwException&) {
        ::unlink(ToNativePath(partial).GetChars());
        throw;
    }
}

void TwFileEngine::RemoveFolder(const TwString& path) {
    try {
        RemoveEmptyDirectory(path);
        return;
    } catch (const TwException&) {
        // Counted below unless only kept files hold it.
    }
    // With an error code, a folder that cannot be opened is counted as a failure below instead of
    // raising a standard library exception, which the TwException handlers would not catch.
    std::error_code error;
    bool onlyKept = PathExists(path);
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(ToNativePath(path).GetChars(), error)) {
        // Paths are compared as text, so Keep and this method must store them in the same native
        // form that the directory iterator yields.
        if (keptPaths.count(entry.path().string()) == 0) {
            onlyKept = false;
            break;
        }
    }
    if (error || !onlyKept) {
        ++failures;
        return;
    }
    // Lets the parent folder pass as well. If "/a/b/notes" was kept, "b" holds only kept files and
    // is recorded here; when "/a" follows, its sole entry "b" is found in the set and "/a" is no
    // failure either.
    keptPaths.insert(std::string(ToNativePath(path).GetChars()));
}

void TwFileEngine::Keep(const TwString& path) {
    keptFiles.Add(path);
    keptPaths.insert(std::string(ToNativePath(path).GetChars()));
}

// The pattern is translated before the values are put in, so it must be a text the translation
// knows, with {0} for the path, {1} for the files done and {2} for their total.
void TwFileEngine::SetOperation(const char* pattern, const TwString& target) {
    if (progress != nullptr) {
        progress->SetOperation(
            TwFormat::Format(TranslateText(TwString(pattern)), target, doneCount, totalCount));
    }
}

// Removal measures its total in files, where CopyEntry reports bytes; totalBytes stays 0 in such a
// run.
void TwFileEngine::UpdateTotal() {
    if (progress != nullptr) {
        progress->SetTotalProgress(totalCount, doneCount);
    }
}
