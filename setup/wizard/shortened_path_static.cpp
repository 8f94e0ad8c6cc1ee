// Paths shortened in the middle to the width they are shown in.
#include "setup/wizard/shortened_path_static.h"

#include "controls/core/style.h"
#include "foundation/text/string_list.h"
#include "windows/font.h"
#include "windows/text_layout.h"

namespace {

const char* const Dropped = "...";

} // namespace

TwString ShortenPathInMiddle(const TwString& text,
                             const std::function<bool(const TwString&)>& fits) {
    const int first = text.IndexOf(u'/');
    const int last = text.LastIndexOf(u'/');
    // A text with no slash or just one has no folder between two slashes, and is returned uncut
    // even when it is too wide.
    if (first < 0 || last <= first || fits(text)) {
        return text;
    }
    TwStringList folders;
    text.Substring(first + 1, last - first - 1).Split(u'/', &folders);
    const int count = folders.Count();
    TwString shortened = text;
    for (int dropped = 1; dropped <= count; ++dropped) {
        // head + tail is count - dropped, and the odd folder goes to the head. With home, u, a, b
        // (count 4), dropping one leaves head 2 and tail 1, /home/u/.../b/file.so; dropping three
        // leaves /home/.../file.so; dropping all four leaves /.../file.so.
        const int head = (count - dropped + 1) / 2;
        const int tail = (count - dropped) / 2;
        shortened = text.Substring(0, first + 1);
        for (int index = 0; index < head; ++index) {
            shortened += folders[index];
            shortened += "/";
        }
        shortened += Dropped;
        for (int index = count - tail; index < count; ++index) {
            shortened += "/";
            shortened += folders[index];
        }
        shortened += text.Substring(last, text.GetLength() - last);
        if (fits(shortened)) {
            break;
        }
    }
    return shortened;
}

TwShortenedPathStatic::TwShortenedPathStatic(TwControl* parent, const TwString& name)
    : TwStatic(parent, name, TwContentRef::FromText(TwString(), TwTextAlignMiddleLine), true) {}

void TwShortenedPathStatic::SetFullText(const TwString& text) {
    // The uncut text is kept so that each Fit starts from it; a static that grows wider gets its
    // folders back.
    fullText = text;
    Fit();
}

TwString TwShortenedPathStatic::GetShownText() {
    return GetContent().GetText();
}

void TwShortenedPathStatic::GetContentSize(std::int32_t& x, std::int32_t& y) {
    TwStatic::GetContentSize(x, y);
    x = 0;
}

void TwShortenedPathStatic::AdjustLayoutAreas() {
    TwStatic::AdjustLayoutAreas();
    Fit();
}

void TwShortenedPathStatic::Fit() {
    TwString shown = fullText;
    TwStyle* style = GetStyle();
    const TwRect client = GetClientRect();
    // The right edge is inclusive, hence the + 1. With a width of 0 or less, no style or no font,
    // the whole text is shown.
    const std::int32_t width = client.right - client.left + 1;
    if (style != nullptr && width > 0) {
        if (TwFont* font = style->GetFont(GetFont(), this, 0)) {
            shown = ShortenPathInMiddle(fullText, [font, width](const TwString& candidate) {
                return font->GetTextWidth(candidate) <= width;
            });
        }
    }
    // Fit also runs inside the layout, so content that has not changed is not set again.
    if (shown != GetContent().GetText()) {
        SetContent(TwContentRef::FromText(shown, TwTextAlignMiddleLine));
    }
}
