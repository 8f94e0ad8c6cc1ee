// The system font list: the font files fontconfig knows, read by FreeType, sorted by name.
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "windows/detail/freetype_library.h"
#include "windows/detail/utf8_text.h"
#include "windows/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <exception>
#include <set>
#include <string>

namespace {

// Builds the process-wide list of installed fonts and picks an entry from it by family and style.
// The first request triggers a scan: fontconfig supplies the file paths, FreeType reads name and
// styles from each file, and the sorted descriptors replace the list. FindFont then searches by
// name, which relies on that order, and walks the neighbouring entries of the same family for the
// styles. The list owns the descriptors, so a rescan invalidates references handed out earlier.
struct SystemFontList {
    bool scanned = false;
    std::vector<std::unique_ptr<TwFontDescriptor>> fonts;
};

// The process-wide list; used by the GUI thread only.
SystemFontList& GetList() {
    static SystemFontList list;
    return list;
}

// Families tried, in order, for a family the system lacks.
constexpr const char* FallbackFamilies[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};

// The files of every font fontconfig lists, each once, in fontconfig's order.
std::vector<std::string> ListFontFiles() {
    std::vector<std::string> files;
    // Creates a configuration of its own, which is why it is destroyed below; without one the
    // result is an empty list.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return files;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // A pattern without properties matches every font, and the object set limits each result to
    // its file path.
    FcFontSet* set =
        pattern != nullptr && objects != nullptr ? FcFontList(config, pattern, objects) : nullptr;
    std::set<std::string> seen;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            seen.insert(reinterpret_cast<const char*>(file)).second) {
            // The string belongs to the pattern, so it is copied before the set is destroyed.
            files.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    if (set != nullptr) {
        FcFontSetDestroy(set);
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr) {
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    // A stable order whatever fontconfig's cache order is.
    std::sort(files.begin(), files.end());
    return files;
}

void ScanInto(std::vector<std::unique_ptr<TwFontDescriptor>>& fonts) {
    FT_Library library = TwFreeTypeLibrary();
    for (const std::string& file : ListFontFiles()) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            // One unreadable file is left out and does not end the scan.
            continue;
        }
        auto descriptor = std::make_unique<TwFontDescriptor>();
        descriptor->SetFileName(TwStringFromUTF8(file.c_str()));
        descriptor->SetFromFace(face);
        // Only after SetFromFace, which reads the names out of the face.
        FT_Done_Face(face);
        fonts.push_back(std::move(descriptor));
    }
    // Within a name, Compare adds the bold and italic differences: regular comes first, bold
    // italic last, while bold and italic tie (1 - 1 = 0). The stable sort leaves ties in path
    // order, so the choice among equal entries is repeatable.
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const std::unique_ptr<TwFontDescriptor>& a,
                        const std::unique_ptr<TwFontDescriptor>& b) { return a->Compare(*b) < 0; });
}

// The first entry of the family, or fonts.end().
std::vector<std::unique_ptr<TwFontDescriptor>>::const_iterator
FindFamily(const std::vector<std::unique_ptr<TwFontDescriptor>>& fonts, const TwString& name) {
    // Finds the start of the family's run, which is its regular entry when there is one.
    const auto first =
        std::lower_bound(fonts.begin(), fonts.end(), name,
                         [](const std::unique_ptr<TwFontDescriptor>& entry, const TwString& key) {
                             return TwString::Compare(entry->GetName(), key) < 0;
                         });
    if (first == fonts.end() || TwString::Compare((*first)->GetName(), name) != 0) {
        return fonts.end();
    }
    return first;
}

} // namespace

void TwFont::ReScanSystemFonts() noexcept {
    SystemFontList& list = GetList();
    // Set before the scan, so a scan that fails is not repeated by each GetSystemFonts call.
    list.scanned = true;
    // A rescan replaces the list; descriptors of the old one are gone with it.
    std::vector<std::unique_ptr<TwFontDescriptor>> fonts;
    try {
        ScanInto(fonts);
    } catch (const TwException&) {
        // The scan ends quietly with what it found.
    } catch (const std::exception& e) {
        ReportException(TwFormat::Format("SYSTEM EXCEPTION! {0}", TwStringFromUTF8(e.what())));
    } catch (...) {
        ReportException(TwFormat::Format("SYSTEM EXCEPTION! {0}", "TwFont::ReScanSystemFonts"));
    }
    // Replaced only now, so the old list stays whole while the scan runs.
    list.fonts = std::move(fonts);
}

const std::vector<std::unique_ptr<TwFontDescriptor>>& TwFont::GetSystemFonts() {
    SystemFontList& list = GetList();
    if (!list.scanned) {
        ReScanSystemFonts();
    }
    return list.fonts;
}

const TwFontDescriptor& TwFont::FindFont(const TwString& name, bool bold, bool italic,
                                         bool fallback) {
    const auto& fonts = GetSystemFonts();
    auto first = FindFamily(fonts, name);
    // The fallback parameter plays no part here: it governs missing styles, not a missing family.
    for (const char* family : FallbackFamilies) {
        if (first != fonts.end()) {
            break;
        }
        first = FindFamily(fonts, TwString(family));
    }
    if (first == fonts.end()) {
        TwThrow(TwFormat::Format(TranslateText("Font {0} was not found in the system."), name));
    }
    // The family actually found, perhaps a substitute; comparing with the requested name would
    // then match no entry.
    const TwString& family = (*first)->GetName();
    for (auto entry = first;
         entry != fonts.end() && TwString::Compare((*entry)->GetName(), family) == 0; ++entry) {
        if ((*entry)->IsBold() == bold && (*entry)->IsItalic() == italic) {
            return **entry;
        }
    }
    if (!fallback) {
        TwThrow(TwFormat::Format(
            TranslateText("Font {0} was not found in the system with correct styles."), name));
    }
    // With only a regular face installed, a request for bold returns that face, and TwFont::Open
    // then adds the bold synthetically.
    return **first;
}
