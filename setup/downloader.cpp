// The downloader: description, index, parts from the mirrors, resume file.
#include "setup/downloader.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "setup/definition.h"
#include "setup/installer_utilities.h"
#include "setup/secure_fetch.h"
#include "setup/sha256.h"
#include "streams/directory.h"
#include "streams/file_operations.h"
#include "streams/md5_stream.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <filesystem>

namespace {

// Downloads a set of files in parts from several mirrors and can pick up again after a stop. The
// description yields the mirror addresses, the index lists folders, files and parts with their
// digests, and the same index, with progress attributes added, is stored as the resume file. A run
// loads and checks the index, verifies what is already on disk, then fetches the remaining parts
// in order and checks each finished file as a whole. Stored progress counts only as far as the
// digests confirm it, so verification has to come before any file is opened for writing.
bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

// Longest time between two writes of the resume file while parts arrive.
constexpr std::uint32_t ResumeSavePeriodMs = 1000;

// Being marked as not returning lets GetCount end in its catch block without a return value.
[[noreturn]] void ThrowDamagedIndex() {
    TwThrowTranslated("The download index is damaged.");
}

// Used both when a description holds no usable mirror and when a part has failed on every attempt.
[[noreturn]] void ThrowNoMirrors() {
    TwThrowTranslated("No mirrors are available. Please check your internet connection.");
}

// The callers pass 32 for an MD5 (16 bytes) and 64 for a SHA-256 (32 bytes), two digits for each
// byte.
bool IsHexDigits(const TwString& text, int count) {
    if (text.GetLength() != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.GetAt(i);
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

// A name that becomes one piece of an address: letters, digits, "-", "_" and "." (not only
// dots).
bool IsAddressName(const TwString& text) {
    // The two dot names would pass the character test below, but in a path they mean the current
    // and the parent folder.
    if (text.IsEmpty() || text.GetLength() > 200 || text == TwString(".") ||
        text == TwString("..")) {
        return false;
    }
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetAt(i);
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
              c == u'-' || c == u'_' || c == u'.')) {
            return false;
        }
    }
    return true;
}

// An absent attribute counts as 0, since a freshly fetched index need not carry progress yet. A
// malformed or negative one is reported as a damaged index instead of with the message of
// GetDefinitionSize.
std::int64_t GetCount(const TwXMLItem& item, const char* name) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return 0;
    }
    try {
        const std::int64_t value = GetDefinitionSize(item, name);
        return value;
    } catch (const TwException&) {
        ThrowDamagedIndex();
    }
}

// Gives the parts in document order, which is also their byte order in the finished file. The
// pointers refer to the items of the index itself, so attributes set through them are saved with
// it.
std::vector<TwXMLItem*> PartsOf(const TwXMLItem& file) {
    std::vector<TwXMLItem*> parts;
    for (TwXMLItem* part : file.GetSubItems()) {
        if (IsNamed(*part, "Part")) {
            parts.push_back(part);
        }
    }
    return parts;
}

// MD5 is required to match, SHA-256 only where the item has one. The size limit comes first
// because the MD5 call takes a signed 32-bit length.
bool DigestsMatch(const TwXMLItem& item, const std::string& bytes) {
    if (bytes.size() > 0x7fffffff ||
        TwString::Compare(item.GetAttribute(TwString("md5")),
                          GetMD5Text(bytes.data(), static_cast<std::int32_t>(bytes.size()))) != 0) {
        return false;
    }
    const TwAttribute* sha256 = item.FindAttribute(TwString("sha256"));
    return sha256 == nullptr ||
           TwString::Compare(sha256->value, GetSha256Text(bytes.data(), bytes.size())) == 0;
}

// Returns fewer than count bytes when the stream ends early. VerifyStoredParts needs no separate
// check for that, because a shortened part fails its digest.
std::string ReadBytes(TwStream& stream, std::int64_t count) {
    std::string bytes;
    char buffer[65536];
    while (static_cast<std::int64_t>(bytes.size()) < count) {
        const std::int64_t left = count - static_cast<std::int64_t>(bytes.size());
        const std::int32_t got =
            stream.Read(buffer, static_cast<std::int32_t>(left < 65536 ? left : 65536));
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Gives -1 when the size cannot be read, which keeps a failure apart from an empty file.
std::int64_t FileSizeOf(const TwString& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(ToNativePath(path).GetChars(), error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

// The whole file's digests: MD5 (and SHA-256 where the index gives one).
bool FileMatches(const TwString& path, const TwXMLItem& file) {
    if (!PathExists(path)) {
        return false;
    }
    // The file is hashed in blocks, with both digests fed in the same pass, so its size does not
    // affect the memory used.
    TwStdFileStream stream(path, TwStdFileStream::Mode::Read);
    TwMD5Stream md5;
    TwSha256 sha256;
    char buffer[65536];
    for (;;) {
        const std::int32_t got = stream.Read(buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        md5.Write(buffer, got);
        sha256.Update(buffer, static_cast<std::size_t>(got));
    }
    md5.Final();
    const TwAttribute* sha = file.FindAttribute(TwString("sha256"));
    return TwString::Compare(md5.GetDigestText(), file.GetAttribute(TwString("md5"))) == 0 &&
           (sha == nullptr || TwString::Compare(sha256.FinalText(), sha->value) == 0);
}

// How many leading parts of the stored file still match their digests, and their bytes: the
// resume point. Only parts with a recorded "size" can be checked.
void VerifyStoredParts(const TwString& path, TwXMLItem& file) {
    // Parts lie back to back, so they are read in sequence and the first one that fails ends the
    // check. With sizes 100, 200 and 50, a claim of 3 and a damaged second part, NextPartIndex
    // becomes 1 and NextPartSize 100.
    const std::vector<TwXMLItem*> parts = PartsOf(file);
    const std::int64_t claimed = GetCount(file, "NextPartIndex");
    std::int64_t index = 0;
    std::int64_t bytes = 0;
    if (claimed > 0 && PathExists(path)) {
        TwStdFileStream stream(path, TwStdFileStream::Mode::Read);
        for (; index < claimed && index < static_cast<std::int64_t>(parts.size()); ++index) {
            const TwXMLItem& part = *parts[static_cast<std::size_t>(index)];
            // Without a size there is no telling where this part ends and the next begins.
            if (part.FindAttribute(TwString("size")) == nullptr) {
                break;
            }
            const std::int64_t size = GetCount(part, "size");
            if (size > TwMaxDownloadPartBytes || !DigestsMatch(part, ReadBytes(stream, size))) {
                break;
            }
            bytes += size;
        }
    }
    // Written in every case, so a missing file or a claim of 0 resets both values to 0 and
    // DownloadFile starts at its first part.
    file.SetAttributeInt64(TwString("NextPartIndex"), index);
    file.SetAttributeInt64(TwString("NextPartSize"), bytes);
}

class TwSpeedStatistics {
public:
    // Adds one part; true when a new average is ready (every fourth part).
    bool Add(std::int64_t bytes, double seconds) {
        // The lower bound on the time avoids a division by zero when the clock has not advanced or
        // no clock is given: 1000 bytes in 0 seconds count as 10,000,000 bytes per second.
        accumulator += static_cast<double>(bytes) / std::max(seconds, 0.0001);
        if (++count < 4) {
            return false;
        }
        accumulator /= 4;
        count = 0;
        return true;
    }
    std::int64_t GetSpeed() const noexcept { return static_cast<std::int64_t>(accumulator); }

private:
    double accumulator = 0;
    int count = 0;
};

// Holds the state of one download. The description, options and view are kept as references and
// must outlive it. The chosen mirror and the dropped marks carry over from part to part and file
// to file, so a mirror that works keeps being used and one that sent wrong bytes stays marked.
class TwDownloadRun {
public:
    TwDownloadRun(const TwDownloaderDescription& description, const TwDownloaderOptions& options,
                  TwDownloaderView& view)
        : description(description), options(options), view(view),
          dropped(description.mirrors.size(), false) {}

    TwDownloadResult Run();

private:
    // Without a clock the time is constantly 0, a case that SaveProgress tests for separately.
    std::uint32_t Ticks() const { return options.ticks ? options.ticks() : 0; }
    void LoadOrFetchIndex();
    bool DownloadFile(TwXMLItem& file);
    // One part from the mirrors in turn; false after every attempt failed.
    bool FetchPart(const TwXMLItem& file, const TwXMLItem& part, std::string& bytes);
    void NextMirror(bool drop);
    // Records the progress of the file; the resume file is written when always is set, or when
    // the last write is ResumeSavePeriodMs old (a killed run re-fetches at most those parts).
    void SaveProgress(TwXMLItem& file, std::int64_t nextIndex, std::int64_t nextSize, bool always);
    void Save() { index.SaveCompressedToFile(resumePath, TwString("utf-8")); }

    const TwDownloaderDescription& description;
    const TwDownloaderOptions& options;
    TwDownloaderView& view;
    TwXMLItem index;
    TwString resumePath;
    std::vector<bool> dropped;
    std::size_t mirror = 0;
    std::int64_t size = 0;
    // Bytes of completed files only. The file in progress is added as nextSize wherever a total is
    // shown or stored.
    std::int64_t downloaded = 0;
    TwSpeedStatistics speed;
    bool cancelled = false;
    std::uint32_t lastSave = 0;
};

void TwDownloadRun::LoadOrFetchIndex() {
    // A stored index is preferred to a fetched one because it carries the progress and the
    // recorded part sizes.
    if (PathExists(resumePath)) {
        try {
            TwStdFileStream stream(resumePath, TwStdFileStream::Mode::Read);
            // Checked before loading, so an oversized file is never parsed. The throw ends in the
            // catch below like any other damage.
            if (stream.GetSize() > TwMaxDownloadIndexBytes) {
                ThrowDamagedIndex();
            }
            index.LoadCompressedOrPlain(stream);
            CheckDownloadIndex(index);
            return;
        } catch (const TwException&) {
            // A damaged resume file: its offsets are not trusted, the download starts over.
            index.ClearContent();
            RemoveFile(resumePath);
        }
    }
    // The index is asked for in the listed order, starting at the first mirror; the starting
    // mirror for parts is chosen later in Run. A reply that cannot be loaded or fails the check
    // moves on to the next mirror just like a failed connection.
    for (const TwString& base : description.mirrors) {
        try {
            TwFetchOptions fetch;
            fetch.maxBytes = TwMaxDownloadIndexBytes;
            fetch.redirects = 10;
            fetch.timeoutMilliseconds = options.timeoutMilliseconds;
            const std::string reply = TwFetch(CombinePath(base, TwString("INDEX.ZIP")), fetch);
            TwMemoryStream stream;
            if (!reply.empty()) {
                stream.Write(reply.data(), static_cast<std::int32_t>(reply.size()));
            }
            // Writing left the position at the end, so the stream is rewound before it is read.
            stream.Seek(0, 0);
            index.ClearContent();
            index.LoadCompressedOrPlain(stream);
            CheckDownloadIndex(index);
            // Stored at once, so that a run stopped before its first part finds the index on disk.
            Save();
            return;
        } catch (const TwException&) {
            index.ClearContent();
        }
    }
    TwThrowTranslated(
        "Could not connect to any download server. Please check your internet connection.");
}

// Moves on to the next mirror in a circle and passes over dropped ones. With mirrors 0 to 2,
// mirror 1 current and then dropped, the next is 2, after that 0, then 2 again. At least one
// mirror must exist, which LoadDownloaderDescription ensures.
void TwDownloadRun::NextMirror(bool drop) {
    if (drop) {
        dropped[mirror] = true;
    }
    // Once all are dropped the marks are ignored, so the remaining attempts still go round all
    // mirrors.
    const bool allDropped = std::all_of(dropped.begin(), dropped.end(), [](bool d) { return d; });
    // As many steps as there are mirrors lead back to the current one, so the only mirror left is
    // simply tried again.
    for (std::size_t step = 0; step < dropped.size(); ++step) {
        mirror = (mirror + 1) % dropped.size();
        if (allDropped || !dropped[mirror]) {
            return;
        }
    }
}

// The bytes are valid only when this returns true; after a failure they may hold a reply that did
// not match its digest.
bool TwDownloadRun::FetchPart(const TwXMLItem& file, const TwXMLItem& part, std::string& bytes) {
    for (int attempt = 0; attempt < TwDownloadPartAttempts; ++attempt) {
        // The mirror entry already ends in the download's ID and "/". A file ID "7" and a part
        // text "a1" add "7.a1.zip" to it. CheckDownloadIndex has limited both to address
        // characters, so neither can add a separator.
        const TwString address = description.mirrors[mirror]
                                     .Concat(file.GetRequiredAttribute(TwString("ID")))
                                     .Concat(TwString("."))
                                     .Concat(part.text)
                                     .Concat(TwString(".zip"));
        try {
            TwFetchOptions fetch;
            fetch.maxBytes = TwMaxDownloadPartBytes;
            fetch.timeoutMilliseconds = options.timeoutMilliseconds;
            bytes = TwFetch(address, fetch);
            if (DigestsMatch(part, bytes)) {
                return true;
            }
            // Wrong bytes: this mirror is not asked again while another one is left.
            NextMirror(true);
        } catch (const TwException&) {
            // A failed connection may be temporary, so the mirror is left without being dropped
            // and gets its turn again.
            NextMirror(false);
        }
    }
    return false;
}

// The attributes are updated on each call even when nothing is written, so a later save of the
// index carries the newest progress.
void TwDownloadRun::SaveProgress(TwXMLItem& file, std::int64_t nextIndex, std::int64_t nextSize,
                                 bool always) {
    file.SetAttributeInt64(TwString("NextPartIndex"), nextIndex);
    file.SetAttributeInt64(TwString("NextPartSize"), nextSize);
    index.SetAttributeInt64(TwString("DownloadedTotal"), downloaded + nextSize);
    // The unsigned difference stays right when the tick counter wraps: a last save at 4294967000
    // and a current value of 704 are 1000 apart. Without a clock each call writes the file.
    const std::uint32_t now = Ticks();
    if (always || !options.ticks || now - lastSave >= ResumeSavePeriodMs) {
        Save();
        lastSave = now;
    }
}

// Expects NextPartIndex and NextPartSize to have been set by VerifyStoredParts. Returns true once
// the whole file matches and false on cancellation, and throws when a part cannot be had from the
// mirrors.
bool TwDownloadRun::DownloadFile(TwXMLItem& file) {
    const TwString path = CombinePath(options.folder, file.text);
    CheckInsideFolder(options.folder, path);
    const std::vector<TwXMLItem*> parts = PartsOf(file);
    for (;;) {
        std::int64_t nextIndex = GetCount(file, "NextPartIndex");
        std::int64_t nextSize = GetCount(file, "NextPartSize");
        {
            TwStdFileStream stream;
            stream.Open(path, PathExists(path)
                                  ? TwStdFileStream::Mode::Write
                                  : TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
            // Bytes after the verified parts, such as a partly written one, are cut off so that
            // the next part lands right behind the last good one.
            stream.Seek(nextSize, 0);
            stream.Truncate();
            for (std::size_t i = static_cast<std::size_t>(nextIndex); i < parts.size(); ++i) {
                const std::uint32_t start = Ticks();
                std::string bytes;
                if (!FetchPart(file, *parts[i], bytes)) {
                    // Forced, because the last parts may have arrived since the previous timed
                    // save and the exception ends the run.
                    SaveProgress(file, nextIndex, nextSize, true);
                    ThrowNoMirrors();
                }
                stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
                // Flushed before the progress is recorded, so the resume file does not run ahead
                // of what was handed to the file.
                stream.Flush();
                // The index need not give part sizes; the recorded one is what lets
                // VerifyStoredParts check this part in a later run.
                parts[i]->SetAttributeInt64(TwString("size"),
                                            static_cast<std::int64_t>(bytes.size()));
                nextSize += static_cast<std::int64_t>(bytes.size());
                ++nextIndex;
                view.SetProgress(size, downloaded + nextSize);
                if (speed.Add(static_cast<std::int64_t>(bytes.size()),
                              static_cast<double>(Ticks() - start) * 0.001)) {
                    view.SetStatistics(TwFormat::Format(
                        TwString("Speed: {0}/s\nDownloaded: {1}\nTotal size: {2}"),
                        FormatByteSize(speed.GetSpeed()), FormatByteSize(downloaded + nextSize),
                        FormatByteSize(size)));
                }
                // Asked once for each part, after it is stored, so a cancelled run keeps the part
                // just fetched. If it was the file's last part, the next run finds the file whole
                // through FileMatches.
                const bool cancel = view.IsCancelled();
                SaveProgress(file, nextIndex, nextSize, cancel);
                if (cancel) {
                    cancelled = true;
                    return false;
                }
            }
            stream.Close();
        }
        view.SetActivity(TranslateText("Checking file integrity..."));
        if (FileMatches(path, file)) {
            view.SetActivity(TranslateText("Downloading..."));
            file.SetAttribute(TwString("Finished"), TwString("1"));
            // Added only now, because the progress shown so far was downloaded + nextSize. With
            // 1000 bytes done before and a file of 300, the total is 1300 both before and after
            // this line.
            downloaded += nextSize;
            index.SetAttributeInt64(TwString("Downloaded"), downloaded);
            index.SetAttributeInt64(TwString("DownloadedTotal"), downloaded);
            Save();
            return true;
        }
        view.SetActivity(TranslateText("Download failed, retrying..."));
        file.RemoveAttribute(TwString("Finished"));
        // The next pass reads both values back from the attributes, so zeros make it empty the
        // file and fetch it from its first part.
        file.SetAttributeInt64(TwString("NextPartIndex"), 0);
        file.SetAttributeInt64(TwString("NextPartSize"), 0);
    }
}

TwDownloadResult TwDownloadRun::Run() {
    TwDownloadResult result;
    view.SetActivity(TranslateText("Connecting the download server..."));
    // The folder has to exist before the index is stored in it.
    CreatePath(options.folder);
    resumePath = CombinePath(options.folder, TwString("downloader.dat"));
    LoadOrFetchIndex();
    for (const TwXMLItem* item : index.GetSubItems()) {
        if (IsNamed(*item, "Directory")) {
            const TwString path = CombinePath(options.folder, item->text);
            // Checked before creation, so a symbolic link already in the folder cannot cause a
            // directory to be made elsewhere.
            CheckInsideFolder(options.folder, path);
            CreatePath(path);
        }
    }
    const std::size_t count = description.mirrors.size();
    // A given start is wrapped into range: 5 with three mirrors gives 2.
    if (options.startMirror >= 0) {
        mirror = static_cast<std::size_t>(options.startMirror) % count;
    } else {
        const std::uint32_t t = Ticks();
        // Spreads runs over the mirrors by mixing the clock value. Without a clock t is 0, the
        // shifted value is 38, and with three mirrors the start is index 2.
        mirror = ((t * 214013u + 2531011u) >> 16) % count;
    }
    size = GetCount(index, "Size");
    view.SetActivity(TranslateText("Downloading files..."));
    // Completed amounts are recounted from the files that still check out.
    downloaded = 0;
    // The first pass over the files only verifies, so the total of completed bytes is known before
    // the first part is fetched.
    for (TwXMLItem* file : index.GetSubItems()) {
        if (!IsNamed(*file, "File")) {
            continue;
        }
        const TwString path = CombinePath(options.folder, file->text);
        CheckInsideFolder(options.folder, path);
        // A file that checks out whole is complete, whatever the resume file said.
        if (FileMatches(path, *file)) {
            file->SetAttribute(TwString("Finished"), TwString("1"));
            downloaded += FileSizeOf(path);
            continue;
        }
        // A stored mark may be out of date, and the download loop below skips files that carry it.
        file->RemoveAttribute(TwString("Finished"));
        VerifyStoredParts(path, *file);
    }
    index.SetAttributeInt64(TwString("Downloaded"), downloaded);
    view.SetProgress(size, downloaded);
    for (TwXMLItem* file : index.GetSubItems()) {
        if (!IsNamed(*file, "File") || file->FindAttribute(TwString("Finished")) != nullptr) {
            continue;
        }
        // DownloadFile has already written the resume file on cancellation, so the run can return
        // without saving.
        if (!DownloadFile(*file)) {
            result.cancelled = cancelled;
            return result;
        }
    }
    // Also covers a run that found all files complete and so never saved through DownloadFile.
    Save();

    TwStringList names;
    ListDirectoryFiles(false, true, options.folder, options.folder, true, names, nullptr, nullptr);
    for (int i = 0; i < names.Count(); ++i) {
        // The word may stand anywhere in the listed name, in any case, and the first match wins.
        // The resume file is ruled out by its bare file name.
        if (names[i].FindNoCase(TwString("setup")) >= 0 &&
            TwString::Compare(GetFileName(names[i]), TwString("downloader.dat")) != 0) {
            result.setupProgram = CombinePath(options.folder, names[i]);
            break;
        }
    }
    return result;
}

} // namespace

TwDownloaderView::~TwDownloaderView() = default;

// Mirrors that are empty or not fetchable are skipped without an error; only a description left
// with none of them is refused. The ID must be usable as one piece of an address.
TwDownloaderDescription LoadDownloaderDescription(TwStream& stream) {
    TwXMLItem root;
    root.LoadCompressedOrPlain(stream);
    TwDownloaderDescription description;
    description.id = root.GetRequiredAttribute(TwString("ID"));
    if (!IsAddressName(description.id)) {
        // CheckEntryName throws for names unsafe as paths. Names that pass it but do not fit an
        // address, such as "a b", reach the throw below, which gives the same message.
        CheckEntryName(description.id);
        TwThrow(TwFormat::Format(TranslateText("The installer refers to the unsafe name \"{0}\"."),
                                 description.id));
    }
    for (const TwXMLItem* item : root.GetSubItems()) {
        if (!IsNamed(*item, "Mirror")) {
            continue;
        }
        TwString base = item->text.Trimmed();
        if (base.IsEmpty() || !TwIsFetchableAddress(base)) {
            continue;
        }
        // Each entry ends up as base, "/", ID, "/", so file names can be appended directly: base
        // "m" and ID "app" give "m/app/".
        if (base.GetAt(base.GetLength() - 1) != u'/') {
            base = base.Concat(TwString("/"));
        }
        description.mirrors.push_back(base.Concat(description.id).Concat(TwString("/")));
        // Only accepted mirrors count towards the limit.
        if (static_cast<int>(description.mirrors.size()) >= TwMaxDownloadMirrors) {
            break;
        }
    }
    if (description.mirrors.empty()) {
        ThrowNoMirrors();
    }
    return description;
}

// Runs on fetched and stored indexes alike, before any name, count or digest in them is used.
// Items other than files and directories are ignored. Counts read without using the result are
// there for the exception that a malformed number raises.
void CheckDownloadIndex(const TwXMLItem& index) {
    if (index.name.IsEmpty()) {
        ThrowDamagedIndex();
    }
    (void)GetCount(index, "Size");
    (void)GetCount(index, "Downloaded");
    (void)GetCount(index, "DownloadedTotal");
    int files = 0;
    std::int64_t allParts = 0;
    for (const TwXMLItem* item : index.GetSubItems()) {
        const bool isFile = IsNamed(*item, "File");
        if (!isFile && !IsNamed(*item, "Directory")) {
            continue;
        }
        try {
            CheckEntryName(item->text);
        } catch (const TwException&) {
            ThrowDamagedIndex();
        }
        if (!isFile) {
            continue;
        }
        // The counter is raised before the comparison, so exactly TwMaxDownloadFiles files are
        // still accepted.
        if (++files > TwMaxDownloadFiles || !IsAddressName(item->GetAttribute(TwString("ID"))) ||
            !IsHexDigits(item->GetAttribute(TwString("md5")), 32)) {
            ThrowDamagedIndex();
        }
        const TwAttribute* sha256 = item->FindAttribute(TwString("sha256"));
        if (sha256 != nullptr && !IsHexDigits(sha256->value, 64)) {
            ThrowDamagedIndex();
        }
        const std::vector<TwXMLItem*> parts = PartsOf(*item);
        // The part limit applies to the index as a whole, not to each file.
        allParts += static_cast<std::int64_t>(parts.size());
        // An index equal to the number of parts is valid: all were fetched and only the check of
        // the whole file was left.
        if (allParts > TwMaxDownloadParts ||
            GetCount(*item, "NextPartIndex") > static_cast<std::int64_t>(parts.size())) {
            ThrowDamagedIndex();
        }
        (void)GetCount(*item, "NextPartSize");
        // A part without a size passes as 0. The upper limit bounds what VerifyStoredParts later
        // reads into memory for one part.
        for (const TwXMLItem* part : parts) {
            const TwAttribute* partSha = part->FindAttribute(TwString("sha256"));
            if (!IsAddressName(part->text) ||
                !IsHexDigits(part->GetAttribute(TwString("md5")), 32) ||
                (partSha != nullptr && !IsHexDigits(partSha->value, 64)) ||
                GetCount(*part, "size") > TwMaxDownloadPartBytes) {
                ThrowDamagedIndex();
            }
        }
    }
}

TwDownloadResult DownloadFiles(TwStream& stream, const TwDownloaderOptions& options,
                               TwDownloaderView& view) {
    const TwDownloaderDescription description = LoadDownloaderDescription(stream);
    TwDownloadRun run(description, options, view);
    return run.Run();
}

// Turns the outcome into messages for the view: a cancelled run ends silently, and a TwException
// is shown instead of being passed on.
void RunDownloader(TwStream& description, const TwDownloaderOptions& options,
                   TwDownloaderView& view) {
    try {
        const TwDownloadResult result = DownloadFiles(description, options, view);
        if (result.cancelled) {
            return;
        }
        if (result.setupProgram.IsEmpty()) {
            view.ShowInformation(TranslateText("The software has successfuly been downloaded."));
        } else {
            view.ShowInformation(TwFormat::Format(
                TranslateText("The software has successfuly been downloaded. Start the installer "
                              "\"{0}\" to install it."),
                result.setupProgram));
        }
    } catch (const TwException& exception) {
        view.ShowError(exception.GetMessage());
    }
}

// "get.bin" gives the folder "get". A program without an extension would give its own name, which
// the program file already occupies, so "get" becomes "get-download".
TwString GetDownloadFolder(const TwString& programPath) {
    const TwString stem = RemoveFileExtension(programPath);
    return stem == programPath ? programPath.Concat(TwString("-download")) : stem;
}
