// TwDirectoryTreeDynamic: the node of the directory tree, which reads its children from the file
// system the first time they are needed, and the roots of a tree over the whole computer.
#pragma once

#include "foundation/string/string.h"
#include "windows/bitmap.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>
#include <vector>

// A top-level folder of a tree over the whole computer: the name shown and its absolute path.
struct TwDirectoryRoot {
    TwString name;
    TwString path;
};

// "/" (named "/"), the home folder (named by its folder name) and every folder mounted below
// /media, /mnt and /run/media/<user> (named by its mount folder), in that order; paths that
// repeat an earlier root are left out.
std::vector<TwDirectoryRoot> GetDirectoryRoots();

// The TwStdFont named by the "font" attribute of the root element of the folder's ".dirsettings"
// XML file, its name matched exactly (any other text gives Normal); -1 when there is no such file
// or attribute, or the file cannot be read. Unexpected exceptions are reported, never thrown.
std::int32_t ReadDirectorySettingsFont(const TwString& folder);

// The nearest ".directoryicon" (a PNG image) in the folder or one of its ancestors, scaled to
// size x size pixels into the bitmap; false (the bitmap left as it was) when none loads. A file
// that is not a regular file, is larger than 1 MiB or does not load is passed over and the
// search goes on upward. Unexpected exceptions are reported, never thrown.
bool LoadDirectoryIcon(const TwString& folder, std::int32_t size, TwBitmap& icon);

// Whether `path` is `prefix` or lies below it (whole components, case kept); "/" is the prefix
// of every absolute path.
bool IsPathPrefix(const TwString& prefix, const TwString& path);

// The listing order of names: TwString::Compare (case and diacritics ignored), then exact units
// so that names differing only in case keep one order.
bool TwFileNameLess(const TwString& a, const TwString& b) noexcept;

// Whether a listed name is hidden ("." first) unless hidden names are shown.
inline bool IsHiddenFileName(const TwString& name) {
    return name.GetLength() > 0 && name[0] == u'.';
}

// One folder (or, when files are shown, one file) of a directory tree. The root holds the tree's
// root path; a top-level node of a tree over the computer (empty root path) holds its absolute
// path too. A node lists its children once, when the tree opens it or a lookup passes it, and
// drops them when closed. GUI thread only.
class TwDirectoryTreeDynamic {
public:
    // Option bits, copied from a parent to each child.
    static constexpr std::uint8_t ShowFiles = 0x01;
    static constexpr std::uint8_t WithIcons = 0x02;
    static constexpr std::uint8_t ShowHidden = 0x04;
    // Enabled with a check box, closed.
    static constexpr std::uint8_t InitialFlags = 0x24;

    // The root: name and path are the root path; with an empty root path its children are the
    // roots of the computer (SetRoots, else GetDirectoryRoots at the first listing).
    TwDirectoryTreeDynamic(const TwString& rootPath, std::uint8_t options);
    // A child: name, file flag and options; ownPath only for a top-level root of the computer.
    TwDirectoryTreeDynamic(const TwString& name, bool isFile, std::uint8_t options,
                           const TwString& ownPath);
    TwDirectoryTreeDynamic(const TwDirectoryTreeDynamic&) = delete;
    TwDirectoryTreeDynamic& operator=(const TwDirectoryTreeDynamic&) = delete;
    ~TwDirectoryTreeDynamic();

    // ---- what the tree template asks ----

    TwDirectoryTreeDynamic* GetParent() const noexcept { return parent; }
    TwDirectoryTreeDynamic* GetNext() const noexcept { return next; }
    TwDirectoryTreeDynamic* GetPrevious() const noexcept { return previous; }
    std::int32_t GetLevel() const noexcept { return level; }
    // An open node lists its children first; a closed one that was not listed has none, so
    // walks over the tree never read folders that are not shown.
    std::int32_t GetChildCount() const;
    // Null outside 0 .. count - 1.
    TwDirectoryTreeDynamic* GetChild(std::int32_t index) const;
    TwDirectoryTreeDynamic* GetLastChild() const { return GetChild(GetChildCount() - 1); }
    TwString GetText() const { return name; }
    // The root shows its caption (SetContent); the others their name, made on first use.
    const TwContentRef& GetContent() const;
    void SetContent(TwContentRef caption) { content = std::move(caption); }
    std::unique_ptr<TwDirectoryTreeDynamic> TakeChild(TwDirectoryTreeDynamic* child);
    // Without reading more than one entry: see IsLeaf.
    bool HasChildren() const { return !IsLeaf(); }
    // Drops the children and the cached leaf answer (the tree closed the node).
    void DiscardChildren() noexcept;

    // ---- the node ----

    const TwString& GetName() const noexcept { return name; }
    void SetName(const TwString& text) {
        name = text;
        content = TwContentRef();
    }
    bool IsFile() const noexcept { return isFile; }
    std::uint8_t GetOptions() const noexcept { return options; }
    bool IsListed() const noexcept { return listed; }
    // The last listing could not read the folder (no access, vanished): the node has no
    // children and is drawn disabled.
    bool IsUnreadable() const noexcept { return unreadable; }
    // Listed children: true without children. Unlisted: the cached answer, true for a file,
    // else one folder entry is probed and the answer cached (a folder that cannot be opened
    // counts as having children until its listing shows otherwise).
    bool IsLeaf() const;
    // Lists the children when not listed yet.
    void EnsureListed() const;
    // Reads the children: folders sorted (TwFileNameLess), then, with ShowFiles, files sorted;
    // names beginning with "." only with ShowHidden. With WithIcons a folder shows its
    // ".directoryicon" (else the style's folder icon) and the font of its ".dirsettings". A listing
    // that fails keeps what it read.
    void ListChildren();

    // The root path for the root; else the nearest ancestor's own path (the root's, or a
    // top-level root's of the computer) joined with the names below it.
    TwString GetFullPath() const;
    // The names below the tree's root joined with "/"; empty for the root. In a tree over the
    // computer the full path, which is what a path relative to an empty root is.
    TwString GetRelativePath() const;
    const TwString& GetOwnPath() const noexcept { return ownPath; }
    const TwDirectoryTreeDynamic* GetRootNode() const noexcept;

    // The first child named exactly `part` (file names keep their case); null for an empty part.
    TwDirectoryTreeDynamic* FindChild(const TwString& part) const;
    // Adds a child at its place in the listing order (folders before files) and returns it.
    TwDirectoryTreeDynamic* InsertChildSorted(std::unique_ptr<TwDirectoryTreeDynamic> child);
    // The roots a root with an empty path lists (tests give their own).
    void SetRoots(std::vector<TwDirectoryRoot> list) { roots = std::move(list); }

    // The folder's own icon (LoadDirectoryIcon); empty when it shows the style's folder icon.
    TwBitmap icon;
    // TwTreeItemFlags bits.
    std::uint8_t flags = InitialFlags;
    // A TwStdFont for the node's row; -1 the tree's font.
    std::int32_t font = -1;

private:
    void Append(std::unique_ptr<TwDirectoryTreeDynamic> child);
    void Relink() noexcept;

    TwString name;
    TwString ownPath;
    bool isFile = false;
    std::uint8_t options = 0;
    bool listed = false;
    bool unreadable = false;
    mutable bool leafCached = false;
    mutable bool leafAnswer = false;
    TwDirectoryTreeDynamic* parent = nullptr;
    TwDirectoryTreeDynamic* next = nullptr;
    TwDirectoryTreeDynamic* previous = nullptr;
    std::int32_t level = 0;
    std::vector<std::unique_ptr<TwDirectoryTreeDynamic>> children;
    std::vector<TwDirectoryRoot> roots;
    mutable TwContentRef content;
};
