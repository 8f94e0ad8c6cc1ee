// TwFontDescriptor: a font file with the family name and style found in it.
#pragma once

#include "foundation/core/object.h"
#include "foundation/string/string.h"

#include <cstdint>

struct FT_FaceRec_;

class TwFontDescriptor : public TwObject {
public:
    static constexpr std::uint8_t Italic = 1;
    static constexpr std::uint8_t Bold = 2;

    TwFontDescriptor() = default;
    TwFontDescriptor(const TwFontDescriptor&) = default;
    TwFontDescriptor& operator=(const TwFontDescriptor&) = default;
    ~TwFontDescriptor() override;

    // Name := the family name, followed by a blank and the style name unless that is empty or
    // one of "regular", "italic", "bold" (or "book", "normal", "roman"); style flags from the face.
    // The file path stays.
    virtual void SetFromFace(FT_FaceRec_* face);

    // UTF-8 on disk; empty for fonts loaded from memory.
    const TwString& GetFileName() const noexcept { return filePath; }
    void SetFileName(const TwString& path) { filePath = path; }
    const TwString& GetName() const noexcept { return name; }
    std::uint8_t GetStyleFlags() const noexcept { return styleFlags; }
    bool IsBold() const noexcept { return (styleFlags & Bold) != 0; }
    bool IsItalic() const noexcept { return (styleFlags & Italic) != 0; }

    // TwString::Compare of the names; equal names order by bold, then italic difference.
    int Compare(const TwFontDescriptor& other) const noexcept;

protected:
    void SetStyleFlags(std::uint8_t flags) noexcept { styleFlags = flags; }
    void ClearDescriptor() noexcept;

private:
    TwString filePath;
    TwString name;
    std::uint8_t styleFlags = 0;
};
