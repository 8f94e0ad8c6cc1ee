// TwSetupPage: one page of the setup wizard and the navigation between pages (showing a page or
// passing over it, Next, Previous and Exit, the exit question and the fall-back to the error
// page); AddGradientHeader: the dark title band of the installer's windows; RichText and the
// sizes these windows share.
#pragma once

#include "controls/basic/static_controls.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"

#include <cstdint>

class TwSetupWindow;

// A layout ratio share that takes all the room of its row or column.
inline constexpr std::int32_t FullShare = 100;
// The least client width of the update installer and uninstall windows.
inline constexpr std::int32_t WindowMinimalWidth = 400;

// Content showing STML markup, wrapped and aligned left unless another layout is given.
TwContentRef RichText(const TwString& markup, int layout = TwTextAlignMiddle);

// Puts the black gradient band "gradient" (standard font 6) holding content at the top of the
// window, hides the window's own caption and pushes a border of 10 pixels on every side for what
// the window adds afterwards. Callers add their other controls after this call.
void AddGradientHeader(TwControl& window, const TwContentRef& content);

// A page of the setup window, hidden until it is activated. The window creates the pages, links
// them and owns the buttons; the pages override the virtual operations. GUI thread.
class TwSetupPage : public TwPanel {
public:
    TwSetupPage(TwSetupWindow& window, const TwString& name);

    // Called when navigation reaches the page; true passes the page over in the direction of
    // travel.
    virtual bool OnEnter(bool backward);
    // Next enabled.
    virtual bool CanGoNext();
    // Previous enabled.
    virtual bool CanGoBack();
    // Exit visible.
    virtual bool CanExit();
    // Before leaving forward (and, result ignored, when the page is passed over); false keeps the
    // page.
    virtual bool Leave();
    // Previous moves back only when this is true too.
    virtual bool CanLeaveBackward();
    // The user leaves the installation through Exit.
    virtual void OnExit();

    // The page stands first in the window's page list (false when it is not in it).
    bool IsFirstPage() const;
    // The page stands last in the list, or the list is empty.
    bool IsLastPage() const;

    // Next and Previous visible on pages that are not final, enabled by position and CanGoNext
    // or CanGoBack; Exit visible by CanExit.
    void UpdateButtons();
    // Shows the page (it becomes current) or, when OnEnter passes it over, activates its
    // neighbour in the direction of travel; no neighbour ends the window's run with 1. A
    // framework error hides the page, activates the error page and shows the message. The shown
    // page's focus starts on FocusFirstControl.
    void ActivatePage(bool backward);
    // Focuses the control that goes on (Next, or Exit on a closing page) when it can be used,
    // else the page's first control that takes the focus; never Exit of another page.
    void FocusFirstControl();
    // The button handlers on the current page.
    void GoNext();
    void GoBack();
    // On a final page: OnExit, then the run ends with 2. Otherwise the exit question; on Yes
    // OnExit and the abort page.
    void Exit();

    TwSetupPage* GetNextPage() const noexcept { return nextPage; }
    TwSetupPage* GetPreviousPage() const noexcept { return previousPage; }
    void SetNeighbours(TwSetupPage* previous, TwSetupPage* next) noexcept {
        previousPage = previous;
        nextPage = next;
    }
    bool IsFinal() const noexcept { return final; }
    void SetFinal(bool value) noexcept { final = value; }
    TwSetupWindow& GetSetupWindow() const noexcept { return window; }

protected:
    // Hides this page and activates the other one forward.
    void MoveTo(TwSetupPage& page);

private:
    TwSetupWindow& window;
    TwSetupPage* nextPage = nullptr;
    TwSetupPage* previousPage = nullptr;
    bool final = false;
};
