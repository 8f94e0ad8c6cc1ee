// Rich-text paragraphs: runs of styled text and inline objects, broken into lines, aligned or
// justified, and drawn glyph by glyph.
#pragma once

#include "controls/stml/item.h"
#include "controls/stml/objects.h"
#include "foundation/string/string.h"

#include <cstdint>
#include <memory>
#include <vector>

// One run of a paragraph: text in one font, colour and inverse state, or an object (whose text
// is one space and which counts as one item of the line).
struct TwSTMLRun {
    TwSTMLRun() = default;
    TwSTMLRun(const TwSTMLRun& other);
    TwSTMLRun& operator=(const TwSTMLRun&) = delete;
    TwSTMLRun(TwSTMLRun&&) noexcept = default;
    TwSTMLRun& operator=(TwSTMLRun&&) noexcept = default;

    std::unique_ptr<TwSTMLObject> object;
    TwString text;
    // -1: the context's default font index or colour.
    std::int32_t fontIndex = -1;
    std::int32_t colourIndex = -1;
    bool inverse = false;
};

// Flags: bits 0-1 horizontal alignment (0 left, 1 centre, 2 right, 3 justify), 0x10 one line up
// to the first line feed. Lines break after characters at or below U+0020; a line feed forces a
// break; a word longer than the line breaks between characters. Justified lines that wrapped
// spread the free width over their items and blanks; the last line and lines ended by a line
// feed stay left-aligned.
class TwSTMLParagraph : public TwSTMLItem {
public:
    static constexpr std::uint8_t AlignmentMask = 0x03;
    static constexpr std::uint8_t AlignLeft = 0;
    static constexpr std::uint8_t AlignCenter = 1;
    static constexpr std::uint8_t AlignRight = 2;
    static constexpr std::uint8_t AlignJustify = 3;
    static constexpr std::uint8_t SingleLine = 0x10;

    TwSTMLParagraph() = default;
    TwSTMLParagraph(const TwSTMLParagraph& other) = default;
    ~TwSTMLParagraph() override;

    std::unique_ptr<TwSTMLItem> Clone() const override;
    // The total height of the lines, or one line of the first run's font when there is no text.
    std::int32_t Layout(const TwSTMLContext& context, std::int32_t width,
                        std::int32_t height) override;
    std::int32_t HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                std::int32_t& usedWidth) override;
    // One line: its full width; otherwise the widest word.
    std::int32_t MinimalWidth(const TwSTMLContext& context) override;
    std::int32_t LineHeight(const TwSTMLContext& context) override;
    // The first line always, each further line while its top is not below y2.
    void Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, bool inverted) override;
    bool IsMultiLine() const override;

    // Appends a run when the last one has text (or there is none); the last run.
    TwSTMLRun& NewRun();

    std::vector<TwSTMLRun> runs;
    std::uint8_t flags = 0;

private:
    // The empty-text height: one line of the first run's font as stored.
    std::int32_t EmptyHeight(const TwSTMLContext& context) const;
};
