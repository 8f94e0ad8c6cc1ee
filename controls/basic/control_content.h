// TwControlContent: the base of controls that show one shared content, guarded by a lock.
#pragma once

#include "controls/core/control.h"
#include "foundation/sync/lock.h"
#include "xml/values/content.h"

#include <cstdint>

// Holds one content handle from construction to destruction. Writers and readers of the handle
// take the content lock, which is re-entrant on one thread. GUI thread, except
// that handles handed out by GetContent may be released on any thread.
class TwControlContent : public TwControl {
public:
    // The TwControl construction, then a reference to the content.
    TwControlContent(TwControl* parent, const TwString& name,
                     const TwContentRef& content = TwContentRef());
    ~TwControlContent() override;

    // ---- TwControl operations ----

    // The TwControl reading, then the content attributes on the handle made unique.
    void LoadFromXml(TwXMLItem& element) override;
    // Plastic controls report (MinimalWidth, NaturalHeight), others the natural size; 0, 0
    // without a drawer (no style).
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Direction 1: the width for the height extent; direction 0: the height for the width.
    std::int32_t ComputePlasticSize(std::int32_t direction, std::int32_t extent) override;
    // With invertColors: the shape colour inverted fills the control; else the TwControl
    // decoration.
    void DrawDecoration(TwDrawer& drawer) override;
    // The content into the control's content rectangle.
    void DrawContents(TwDrawer& drawer) override;

    // ---- operations added behind TwControl's ----

    // Called after every replacement of the handle, with the handle's address; empty here.
    virtual void ContentChanged(TwContentRef* handle);
    // A new reference to the content.
    virtual TwContentRef GetContent();
    // The handle member; the caller holds the content lock while it uses it.
    virtual TwContentRef* GetContentHandle();

    // The handle takes the content, ContentChanged runs, and the control is invalidated.
    void SetContent(const TwContentRef& newContent);
    // The same under the content lock only, without invalidation, while the control is built.
    void SetContentUnlocked(const TwContentRef& newContent);
    TwLock& GetContentLock() noexcept { return contentLock; }

protected:
    // Guarded by contentLock.
    TwContentRef content;
    TwLock contentLock;
};
