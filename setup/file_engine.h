// TwFileEngine: installs the file sections of a setup definition from its library, or removes
// them again.
#pragma once

#include "foundation/text/string_list.h"
#include "setup/installed_paths.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TwLargeResourceLibrary;
class TwSetupProgress;
class TwXMLItem;

// One engine per thread, not re-entrant. Definitions and payloads are untrusted: every name is
// checked (CheckEntryName) and every target must stay inside its section's folder
// (CheckInsideFolder); a section's folder ("currentpath") must be absolute; when installing, every
// file entry is read once in full before anything is written, so a damaged payload changes nothing
// on disk; each file is written beside its target and renamed over it.
class TwFileEngine {
public:
    // Bytes copied per read: 1 MiB, one buffer for the engine's lifetime.
    static constexpr std::int32_t CopyBufferSize = 1048576;
    // Suffix of a file being written beside its target before it replaces the target.
    static constexpr const char* PartialSuffix = ".twpart";

    TwFileEngine();
    TwFileEngine(const TwFileEngine&) = delete;
    TwFileEngine& operator=(const TwFileEngine&) = delete;

    // Runs every "files" section of root: installing, its files come from library (required
    // then); uninstalling, library may be null and only the total progress is reported. progress
    // may be null. Throws what copying,
    // checking and reading the definition throw; failed deletions are only counted.
    void ProcessFiles(TwXMLItem& root, TwLargeResourceLibrary* library, TwSetupProgress* progress,
                      bool uninstall);

    // Deletions and folder removals that failed (or were refused) in the last run. Files kept on
    // purpose (not rewritable, or of a section the uninstaller leaves) and folders that hold
    // nothing but kept files are no failures.
    int GetFailures() const noexcept { return failures; }
    // The files the last removal kept on purpose and found on disk, in the order met.
    const TwStringList& GetKeptFiles() const noexcept { return keptFiles; }
    void AddFailure() noexcept { ++failures; }

    // Takes back what the last installing run wrote: its files, then its folders when empty.
    void RemoveWritten() noexcept { written.RemoveAll(); }

    std::int64_t GetTotalBytes() const noexcept { return totalBytes; }
    int GetTotalCount() const noexcept { return totalCount; }

private:
    struct Context {
        bool uninstall = false;
        // Removing: the section's files stay (its "uninstall" is 0).
        bool keep = false;
        bool ignoreSubdirs = false;
        // The section's (or copy's) folder, which no target may leave.
        TwString base;
        TwStringList sourceExtensions;
        TwStringList targetExtensions;
    };

    void VerifySections(TwXMLItem& root);
    // Checks the names below item and collects the file entries to read back.
    void VerifyItems(const TwXMLItem& item, std::vector<TwXMLItem*>& entries);
    void CountAndPrepare(TwXMLItem& root);
    void ProcessSection(TwXMLItem& section);
    // keep: removing a section the uninstaller leaves, whose files are only listed as kept.
    void ProcessSection(TwXMLItem& section, bool keep);
    void ProcessItems(const TwString& path, TwXMLItem& item, bool inherit, Context& context);
    void ProcessFolder(const TwString& target, TwXMLItem& child, bool rewritable, Context& context);
    void ProcessFile(const TwString& target, TwXMLItem& child, bool rewritable,
                     const Context& context);
    void CopyEntry(const TwString& target, TwXMLItem& child);
    // Removes an empty folder; one that cannot go counts as a failure unless everything left in
    // it was kept, which makes the folder itself kept.
    void RemoveFolder(const TwString& path);
    void Keep(const TwString& path);
    void SetOperation(const char* pattern, const TwString& target);
    void UpdateTotal();

    TwLargeResourceLibrary* library = nullptr;
    TwSetupProgress* progress = nullptr;
    bool uninstall = false;
    std::vector<std::uint8_t> copyBuffer;
    std::int64_t totalBytes = 0;
    std::int64_t bytesDone = 0;
    std::int64_t fileSize = 0;
    std::int64_t fileBytesDone = 0;
    int totalCount = 0;
    int doneCount = 0;
    int failures = 0;
    TwStringList keptFiles;
    TwInstalledPaths written;
    // Files and folders kept in this run, in their native form.
    std::set<std::string> keptPaths;
};
