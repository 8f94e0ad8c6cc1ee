#include "controls/lists/directory_nodes.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "streams/directory.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "streams/system_path.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size of a folder's own icon in pixels, and the largest icon file read.
constexpr std::int32_t DirectoryIconSize = 16;
constexpr off_t MaxDirectoryIconBytes = 1 << 20;

TwString UserName() {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return FromNativePath(entry->pw_name);
    }
    const char* value = std::getenv("USER");
    return value != nullptr ? FromNativePath(value) : TwString();
}

// The subfolders of a mount base, each a root named by its folder.
void AddMountedFolders(const TwString& base, std::vector<TwDirectoryRoot>& out) {
    if (!DirectoryExists(base)) {
        return;
    }
    std::vector<TwString> names;
    try {
        TwDirectoryIterator iterator(base, true, false, nullptr);
        TwDirectoryEntry entry;
        while (iterator.Next(entry)) {
            names.push_back(entry.name);
        }
    } catch (const TwException&) {
        return;
    }
    std::sort(names.begin(), names.end(), TwFileNameLess);
    for (const TwString& name : names) {
        out.push_back({name, CombinePath(base, name)});
    }
}

} // namespace

std::int32_t ReadDirectorySettingsFont(const TwString& folder) {
    const TwString settings = CombinePath(folder, TwString(u".dirsettings"));
    if (!PathExists(settings) || IsDirectoryPath(settings)) {
        return -1;
    }
    try {
        TwStdFileStream stream(settings, TwStdFileStream::Mode::Read);
        TwXMLItem element;
        if (!element.Load(stream)) {
            return -1;
        }
        if (const TwAttribute* font = element.FindAttribute(TwString(u"font"))) {
            // The names as the style writes them; any other spelling is the normal font.
            for (int id = 0; id < TwStdFont::Count; ++id) {
                if (TwStdFont::GetName(id) == font->value) {
                    return id;
                }
            }
            return TwStdFont::Normal;
        }
    } catch (const TwException&) {
        // Malformed settings leave the tree's font.
    } catch (const std::exception& error) {
        ReportException(TwString(u"SYSTEM EXCEPTION! ")
                            .Concat(TwString(error.what()))
                            .Concat(TwString(u" Load directory settings")));
    }
    return -1;
}

bool LoadDirectoryIcon(const TwString& folder, std::int32_t size, TwBitmap& icon) {
    if (!DirectoryExists(folder) || folder.IsEmpty()) {
        return false;
    }
    TwString path = folder;
    for (;;) {
        const TwString file = CombinePath(path, TwString(u".directoryicon"));
        struct stat status {};
        // A fifo or a device would block or never end; a huge image would take the memory.
        if (stat(ToNativePath(file).GetChars(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size <= MaxDirectoryIconBytes) {
            try {
                TwBitmap loaded;
                loaded.LoadPNGFile(file);
                if (loaded.GetWidth() == size && loaded.GetHeight() == size) {
                    icon.CopyFrom(loaded);
                    return true;
                }
                if (loaded.GetWidth() > 0 && loaded.GetHeight() > 0) {
                    icon.ResizeFrom(loaded, TwSize{size, size});
                    return true;
                }
            } catch (const TwException&) {
                // Not a PNG: the search goes on with the parent.
            } catch (const std::exception& error) {
                ReportException(TwString(u"SYSTEM EXCEPTION! ")
                                    .Concat(TwString(error.what()))
                                    .Concat(TwString(u" Load directory icon")));
            }
        }
        if (path == TwString(u"/")) {
            return false;
        }
        TwString parent = GetPathDirectory(path);
        if (parent.IsEmpty() && path.GetLength() > 0 && path[0] == u'/') {
            parent = TwString(u"/");
        }
        if (parent.IsEmpty() || parent == path) {
            return false;
        }
        path = parent;
    }
}

std::vector<TwDirectoryRoot> GetDirectoryRoots() {
    std::vector<TwDirectoryRoot> roots{{TwString(u"/"), TwString(u"/")}};
    try {
        const TwString home = GetHomePath();
        if (!(home == TwString(u"/"))) {
            roots.push_back({GetFileName(home), home});
        }
    } catch (const TwException&) {
        // No home folder: the tree shows the others.
    }
    std::vector<TwDirectoryRoot> mounted;
    const TwString user = UserName();
    AddMountedFolders(TwString(u"/media"), mounted);
    AddMountedFolders(TwString(u"/mnt"), mounted);
    if (!user.IsEmpty()) {
        AddMountedFolders(CombinePath(TwString(u"/run/media"), user), mounted);
    }
    for (TwDirectoryRoot& root : mounted) {
        // /media/<user> holds the user's volumes, not a volume of its own.
        if (root.path == CombinePath(TwString(u"/media"), user) && !user.IsEmpty()) {
            AddMountedFolders(root.path, roots);
            continue;
        }
        const bool known = std::any_of(roots.begin(), roots.end(), [&](const TwDirectoryRoot& r) {
            return r.path == root.path;
        });
        if (!known) {
            roots.push_back(std::move(root));
        }
    }
    return roots;
}

bool IsPathPrefix(const TwString& prefix, const TwString& path) {
    if (prefix.IsEmpty() || path.GetLength() < prefix.GetLength()) {
        return false;
    }
    if (prefix == TwString(u"/")) {
        return path[0] == u'/';
    }
    if (!(path.Substring(0, prefix.GetLength()) == prefix)) {
        return false;
    }
    return path.GetLength() == prefix.GetLength() || path[prefix.GetLength()] == u'/';
}

bool TwFileNameLess(const TwString& a, const TwString& b) noexcept {
    const int folded = TwString::Compare(a, b);
    if (folded != 0) {
        return folded < 0;
    }
    const int cased = TwString::CompareCase(a, b);
    if (cased != 0) {
        return cased < 0;
    }
    const int length = std::min(a.GetLength(), b.GetLength());
    for (int index = 0; index < length; ++index) {
        if (a[index] != b[index]) {
            return a[index] < b[index];
        }
    }
    return a.GetLength() < b.GetLength();
}

TwDirectoryTreeDynamic::TwDirectoryTreeDynamic(const TwString& rootPath, std::uint8_t nodeOptions)
    : name(rootPath), ownPath(rootPath), options(nodeOptions) {}

TwDirectoryTreeDynamic::TwDirectoryTreeDynamic(const TwString& nodeName, bool file,
                                               std::uint8_t nodeOptions, const TwString& path)
    : name(nodeName), ownPath(path), isFile(file), options(nodeOptions) {}

TwDirectoryTreeDynamic::~TwDirectoryTreeDynamic() = default;

std::int32_t TwDirectoryTreeDynamic::GetChildCount() const {
    if (!listed && (flags & 0x10) != 0) {
        EnsureListed();
    }
    return static_cast<std::int32_t>(children.size());
}

TwDirectoryTreeDynamic* TwDirectoryTreeDynamic::GetChild(std::int32_t index) const {
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)].get();
}

const TwContentRef& TwDirectoryTreeDynamic::GetContent() const {
    if (content.IsNull()) {
        if ((options & WithIcons) != 0 && !isFile) {
            content = icon.GetWidth() > 0 && icon.GetHeight() > 0
                          ? TwContentRef::FromTextWithBitmap(name, const_cast<TwBitmap*>(&icon), 1)
                          : TwContentRef::FromTextWithIcon(name, TwStdIcon::Directory, 1);
        } else {
            content = TwContentRef::FromText(name, TwTextAlignMiddleLine);
        }
        if (font >= 0) {
            content.MakeUnique().fontId = font;
        }
    }
    return content;
}

std::unique_ptr<TwDirectoryTreeDynamic>
TwDirectoryTreeDynamic::TakeChild(TwDirectoryTreeDynamic* child) {
    const auto found = std::find_if(children.begin(), children.end(),
                                    [&](const auto& c) { return c.get() == child; });
    if (found == children.end()) {
        return nullptr;
    }
    std::unique_ptr<TwDirectoryTreeDynamic> taken = std::move(*found);
    children.erase(found);
    taken->parent = nullptr;
    taken->next = nullptr;
    taken->previous = nullptr;
    Relink();
    return taken;
}

void TwDirectoryTreeDynamic::DiscardChildren() noexcept {
    children.clear();
    listed = false;
    leafCached = false;
}

bool TwDirectoryTreeDynamic::IsLeaf() const {
    if (listed) {
        return children.empty();
    }
    if (leafCached) {
        return leafAnswer;
    }
    if (isFile) {
        return true;
    }
    const TwString path = GetFullPath();
    leafCached = true;
    if (path.IsEmpty()) {
        leafAnswer = false;
        return false;
    }
    try {
        TwDirectoryIterator iterator(path, true, (options & ShowFiles) != 0, nullptr);
        TwDirectoryEntry entry;
        leafAnswer = true;
        while (iterator.Next(entry)) {
            if (!IsHiddenFileName(entry.name) || (options & ShowHidden) != 0) {
                leafAnswer = false;
                break;
            }
        }
    } catch (const TwException&) {
        leafAnswer = false;
    }
    return leafAnswer;
}

void TwDirectoryTreeDynamic::EnsureListed() const {
    if (!listed) {
        const_cast<TwDirectoryTreeDynamic*>(this)->ListChildren();
    }
}

void TwDirectoryTreeDynamic::ListChildren() {
    children.clear();
    listed = true;
    unreadable = false;
    flags = static_cast<std::uint8_t>(flags | 0x04);
    if (isFile) {
        return;
    }
    const TwString path = GetFullPath();
    if (path.IsEmpty() && parent == nullptr) {
        if (roots.empty()) {
            roots = GetDirectoryRoots();
        }
        for (const TwDirectoryRoot& root : roots) {
            Append(std::make_unique<TwDirectoryTreeDynamic>(root.name, false, options, root.path));
        }
        Relink();
        return;
    }
    const bool showFiles = (options & ShowFiles) != 0;
    std::vector<TwString> folders;
    std::vector<TwString> files;
    try {
        // An unreadable folder lists as empty; telling it apart needs the access test.
        if (access(ToNativePath(path).GetChars(), R_OK | X_OK) != 0) {
            unreadable = true;
        }
        TwDirectoryIterator iterator(path, true, showFiles, nullptr);
        TwDirectoryEntry entry;
        while (iterator.Next(entry)) {
            if (IsHiddenFileName(entry.name) && (options & ShowHidden) == 0) {
                continue;
            }
            (entry.isDirectory ? folders : files).push_back(std::move(entry.name));
        }
    } catch (const TwException&) {
        unreadable = true;
    }
    std::sort(folders.begin(), folders.end(), TwFileNameLess);
    std::sort(files.begin(), files.end(), TwFileNameLess);
    children.reserve(folders.size() + files.size());
    for (const TwString& folder : folders) {
        auto child = std::make_unique<TwDirectoryTreeDynamic>(folder, false, options, TwString());
        if ((options & WithIcons) != 0) {
            child->font = ReadDirectorySettingsFont(CombinePath(path, folder));
            LoadDirectoryIcon(CombinePath(path, folder), DirectoryIconSize, child->icon);
        }
        Append(std::move(child));
    }
    for (const TwString& file : files) {
        Append(std::make_unique<TwDirectoryTreeDynamic>(file, true, options, TwString()));
    }
    Relink();
    if (unreadable) {
        flags = static_cast<std::uint8_t>(flags & ~0x04);
    }
}

TwString TwDirectoryTreeDynamic::GetFullPath() const {
    std::vector<const TwString*> names;
    const TwDirectoryTreeDynamic* node = this;
    while (node->parent != nullptr && node->ownPath.IsEmpty()) {
        names.push_back(&node->name);
        node = node->parent;
    }
    TwString path = node->ownPath;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path = path.IsEmpty() ? **it : CombinePath(path, **it);
    }
    return path;
}

TwString TwDirectoryTreeDynamic::GetRelativePath() const {
    const TwDirectoryTreeDynamic* root = GetRootNode();
    if (root->ownPath.IsEmpty()) {
        return GetFullPath();
    }
    std::vector<const TwString*> names;
    for (const TwDirectoryTreeDynamic* node = this; node->parent != nullptr; node = node->parent) {
        names.push_back(&node->name);
    }
    TwString path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path = path.IsEmpty() ? **it : path.Concat(TwString(u"/")).Concat(**it);
    }
    return path;
}

const TwDirectoryTreeDynamic* TwDirectoryTreeDynamic::GetRootNode() const noexcept {
    const TwDirectoryTreeDynamic* node = this;
    while (node->parent != nullptr) {
        node = node->parent;
    }
    return node;
}

TwDirectoryTreeDynamic* TwDirectoryTreeDynamic::FindChild(const TwString& part) const {
    if (part.IsEmpty()) {
        return nullptr;
    }
    for (const auto& child : children) {
        if (child->name == part) {
            return child.get();
        }
    }
    return nullptr;
}

TwDirectoryTreeDynamic*
TwDirectoryTreeDynamic::InsertChildSorted(std::unique_ptr<TwDirectoryTreeDynamic> child) {
    const auto place = std::find_if(children.begin(), children.end(), [&](const auto& c) {
        if (c->isFile != child->isFile) {
            return c->isFile;
        }
        return !TwFileNameLess(c->name, child->name);
    });
    child->parent = this;
    child->level = level + 1;
    TwDirectoryTreeDynamic* added = child.get();
    children.insert(place, std::move(child));
    Relink();
    return added;
}

void TwDirectoryTreeDynamic::Append(std::unique_ptr<TwDirectoryTreeDynamic> child) {
    child->parent = this;
    child->level = level + 1;
    children.push_back(std::move(child));
}

void TwDirectoryTreeDynamic::Relink() noexcept {
    TwDirectoryTreeDynamic* before = nullptr;
    for (const auto& child : children) {
        child->previous = before;
        child->next = nullptr;
        if (before != nullptr) {
            before->next = child.get();
        }
        before = child.get();
    }
}
