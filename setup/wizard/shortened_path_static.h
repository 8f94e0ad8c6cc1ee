// TwShortenedPathStatic: a one-line static that shows a text holding a path, shortened in the
// middle of the path to the static's width; ShortenPathInMiddle does the shortening.
#pragma once

#include "controls/basic/static_controls.h"

#include <functional>

// The text with folders of its path (from the first "/" to the last one) replaced by "...", the
// middle ones first, as "copying /home/u/.../file.so (3 of 9)", until fits accepts it. The text
// itself when it fits or has no folder to drop; the shortest form ("/.../file.so") when nothing
// fits.
TwString ShortenPathInMiddle(const TwString& text,
                             const std::function<bool(const TwString&)>& fits);

// Asks no width of its own for the text, so that a long path never widens its window; the text
// is shortened again whenever the layout gives the static its size. GUI thread.
class TwShortenedPathStatic : public TwStatic {
public:
    TwShortenedPathStatic(TwControl* parent, const TwString& name);

    // Shows the text, shortened to the current width.
    void SetFullText(const TwString& text);
    const TwString& GetFullText() const noexcept { return fullText; }
    // The text shown now.
    TwString GetShownText();

    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void AdjustLayoutAreas() override;

private:
    void Fit();

    TwString fullText;
};
