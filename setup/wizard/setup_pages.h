// The pages of the setup wizard: the info pages (welcome, success, abort, error), the licence
// agreement, the choice of configuration, of components and of folders, and the progress of the
// installation.
#pragma once

#include "controls/lists/list_box.h"
#include "foundation/event/event.h"
#include "setup/setup_progress.h"
#include "setup/wizard/posted_report.h"
#include "setup/wizard/setup_page.h"

#include <cstdint>
#include <memory>
#include <vector>

class TwButton;
class TwCheckBox;
class TwCheckBoxGroup;
class TwEdit;
class TwInstallThread;
class TwMultiLineEdit;
class TwProgressBar;
class TwShortenedPathStatic;
class TwStatic;
class TwStaticHeader;
class TwStaticMultiLine;
class TwXMLItem;
struct TwOnThreadNotifyParams;

// Shows the "info" children of an element one per Next, runs its "execute" children on the way
// (those with a text get a ticked box whose state becomes the element's "enabled"), and, with the
// update box, offers "Search for updates" (the "executeupdate" element's "enabled", 0 until
// ticked). Without an element the page shows nothing and runs nothing.
class TwInfoSetupPage : public TwSetupPage {
public:
    TwInfoSetupPage(TwSetupWindow& window, const TwString& name, TwXMLItem* element,
                    bool updateBox);
    ~TwInfoSetupPage() override;

    // Starts again at the first child; passes the page over when no "info" child is left.
    bool OnEnter(bool backward) override;
    // Shows the next "info" child (false: the page stays) or lets the page go when none is left.
    bool Leave() override;
    // Runs every "execute" child that is left.
    void OnExit() override;

    TwStaticHeader* GetTitle() const noexcept { return title; }
    TwStaticMultiLine* GetInfo() const noexcept { return info; }
    const std::vector<TwCheckBox*>& GetBoxes() const noexcept { return boxes; }

    // The header title and the text of an info child (product: the product name).
    static void DescribeInfo(const TwXMLItem& item, const TwString& product, TwString& titleText,
                             TwString& text, const TwString& webAddress);

private:
    // The next "info" child from the item index on, running the "execute" children passed.
    TwXMLItem* FindNextInfo();
    void RunExecute(const TwXMLItem& item);
    void ShowInfo(const TwXMLItem& item);
    void OnBoxChanged(const TwOnNotifyParams& params);

    TwStaticHeader* title = nullptr;
    TwStaticMultiLine* info = nullptr;
    TwXMLItem* element = nullptr;
    int itemIndex = 0;
    std::vector<TwCheckBox*> boxes;
    std::vector<TwXMLItem*> boxElements; // parallel to boxes
};

// The licence text from the payload; Next only while the agreement box is ticked.
class TwLicenceSetupPage : public TwSetupPage {
public:
    TwLicenceSetupPage(TwSetupWindow& window, const TwString& name, TwXMLItem& element);

    bool CanGoNext() override;

    TwCheckBox* GetAgreeBox() const noexcept { return agreeBox; }
    TwMultiLineEdit* GetLicenceEdit() const noexcept { return licenceEdit; }

private:
    void OnAgreeChanged(const TwOnNotifyParams& params);

    TwCheckBox* agreeBox = nullptr;
    TwMultiLineEdit* licenceEdit = nullptr;
};

// One ticked box of the usable configurations ("windows" not 0); the choice sets the window's
// configuration id, setup flag and 64-bit flag. Passed over (and still applied) with fewer than
// two configurations.
class TwConfigurationSetupPage : public TwSetupPage {
public:
    TwConfigurationSetupPage(TwSetupWindow& window, const TwString& name);
    ~TwConfigurationSetupPage() override;

    bool OnEnter(bool backward) override;
    bool CanGoNext() override;
    bool Leave() override;

    const std::vector<TwCheckBox*>& GetBoxes() const noexcept { return boxes; }
    TwCheckBoxGroup& GetGroup() const noexcept { return *group; }

private:
    void OnBoxChanged(const TwOnNotifyParams& params);

    std::unique_ptr<TwCheckBoxGroup> group;
    std::vector<TwCheckBox*> boxes;
    std::vector<TwXMLItem*> boxElements; // parallel to boxes
};

// A row of the component list: the component's name and description as rich text, built once.
class TwComponentListBoxItem : public TwSTMLListBoxItem<0> {
public:
    TwComponentListBoxItem(const TwString& name, const TwString& description,
                           std::vector<TwXMLItem*> elements);

    std::shared_ptr<TwSTML> CreateCaption() const override;
    // The name: rows are found and their state stored by it.
    TwString GetText() const override { return name; }

    TwString name;
    TwString description;
    std::vector<TwXMLItem*> elements; // not owned
};

using TwComponentListBox = TwListBoxT<TwComponentListBoxItem>;

// The installable parts ("files" and their "copy" children, merged by name) as ticked boxes
// "CheckBox0" ..., or, with more than eight, as the rows of the list box "componentpanel" with
// their check boxes; preselected from the configuration on every forward arrival; Leave writes
// the choices into "enabled". Required parts are always installed, parts for another system
// never.
class TwComponentSetupPage : public TwSetupPage {
public:
    struct Component {
        TwString name;
        TwString description;
        std::vector<TwXMLItem*> elements;
    };

    TwComponentSetupPage(TwSetupWindow& window, const TwString& name);

    bool OnEnter(bool backward) override;
    bool Leave() override;

    const std::vector<Component>& GetComponents() const noexcept { return components; }
    // Empty when the list is used.
    const std::vector<TwCheckBox*>& GetBoxes() const noexcept { return boxes; }
    // Always made; hidden while the boxes are used.
    TwComponentListBox* GetList() const noexcept { return list; }

    // Whether the item "configurations" list (split at ",", not trimmed) names the id; no list
    // names every configuration.
    static bool IsInConfiguration(const TwXMLItem& element, const TwString& id);

private:
    void AddComponent(TwXMLItem& element);
    bool IsComponentTicked(std::size_t index) const;

    std::vector<Component> components;
    std::vector<TwCheckBox*> boxes;     // parallel to components, or empty
    TwComponentListBox* list = nullptr; // a child; its rows are parallel to components
};

// One row per "directory" element (label, edit, Browse, description): proposes a folder from the
// element's defaults on every arrival, enables the rows the chosen parts use (passed over when
// none is used) and writes the edits into "path" when it is left.
class TwDirectorySetupPage : public TwSetupPage {
public:
    TwDirectorySetupPage(TwSetupWindow& window, const TwString& name);

    bool OnEnter(bool backward) override;
    bool Leave() override;
    // Enables the rows whose id an enabled destination names; true when no row is used.
    virtual bool UpdateDirectoryUse();

    const std::vector<TwEdit*>& GetEdits() const noexcept { return edits; }
    const std::vector<TwButton*>& GetBrowseButtons() const noexcept { return browseButtons; }

    // The folder a Browse answer gives: the chosen folder, with the current folder's last name
    // appended unless the chosen one already ends in it.
    static TwString CombineBrowsedFolder(const TwString& current, const TwString& chosen);

private:
    void ComputeDefaults();
    void OnBrowse(const TwOnClickParams& params);

    std::vector<TwEdit*> edits;
    std::vector<TwButton*> browseButtons;
    std::vector<TwXMLItem*> elements; // parallel to edits
};

// The page of the running installation: makes the chosen folders macros and folders, runs the
// install thread and moves to the success or the error page when it ends. Exit is hidden while it
// runs; a close request of the window still asks, and Yes stops the installation, which takes
// back what it wrote.
class TwProcessingSetupPage : public TwSetupPage, public TwSetupProgress {
public:
    TwProcessingSetupPage(TwSetupWindow& window, const TwString& name);
    ~TwProcessingSetupPage() override;

    bool OnEnter(bool backward) override;
    bool CanGoNext() override;
    bool CanGoBack() override;
    // Hidden: the installation is not left half-way through a button.
    bool CanExit() override;
    void OnExit() override;
    // Stops the install thread and waits for its end, without moving to another page; the
    // window calls it before its pages and members go. Nothing when no installation runs.
    void StopInstallation();

    const TwString& GetMainPath() const noexcept { return mainPath; }
    TwInstallThread* GetThread() const noexcept { return thread.get(); }
    TwStatic* GetInfoStatic() const noexcept { return infoStatic; }
    TwShortenedPathStatic* GetFileInfoStatic() const noexcept { return fileInfoStatic; }
    TwProgressBar* GetTotalBar() const noexcept { return totalBar; }

    // ---- TwSetupProgress (the install thread) ----

    // Each report stores the value and posts one refresh to the GUI thread; once a stop is
    // requested the next report throws "Installation has been aborted.".
    void SetStatus(const TwString& text) override;
    void SetOperation(const TwString& text) override;
    void SetFileProgress(std::int64_t maximum, std::int64_t position) override;
    void SetTotalProgress(std::int64_t maximum, std::int64_t position) override;

private:
    struct Report {
        TwString status;
        TwString operation;
        std::int64_t fileMaximum = 0;
        std::int64_t filePosition = 0;
        std::int64_t totalMaximum = 0;
        std::int64_t totalPosition = 0;
    };

    void CheckStop();
    // Worker thread: applies change to the report and posts the refresh.
    template <class Change>
    void PostReport(Change change);
    void OnRefresh(const TwOnClickParams& params);
    void OnThreadFinished(const TwOnThreadNotifyParams& params);

    TwString mainPath;
    std::unique_ptr<TwInstallThread> thread;
    TwStatic* infoStatic = nullptr;
    TwShortenedPathStatic* fileInfoStatic = nullptr;
    TwProgressBar* totalBar = nullptr;
    TwProgressBar* fileBar = nullptr;
    TwPostedReport<Report> reports;
    bool stopping = false;
};
