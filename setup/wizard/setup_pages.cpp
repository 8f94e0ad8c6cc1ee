// The wizard's pages.
#include "setup/wizard/setup_pages.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/core/style.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/stml/document.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/text/string_list.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/occupy_border_layout.h"
#include "setup/definition.h"
#include "setup/install_thread.h"
#include "setup/wizard/setup_page.h"
#include "setup/wizard/setup_window.h"
#include "setup/wizard/shortened_path_static.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/process.h"
#include "streams/system_path.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/large_resource_library.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <string>
#include <sys/utsname.h>

namespace {

// The width shared by the boxes of the configuration and component pages. It is given to a box
// together with switching off the detection of its least size, so a long description does not
// widen the page.
constexpr std::int32_t BoxMinimalWidth = 400;
// Room the boxes of an info page take from the bottom of its text.
constexpr int BoxesBorder = 64;
// The least size of an info page's text: as wide as a page; low enough that the header and the
// boxes below it keep their room in the window's least size.
constexpr std::int32_t InfoMinimalWidth = 400;
constexpr std::int32_t InfoMinimalHeight = 120;
constexpr std::int32_t EditMinimalWidth = 300;
constexpr std::int32_t SpaceHeight = 24;
// More components than this are listed instead of shown as boxes.
constexpr std::size_t MaxComponentBoxes = 8;
constexpr std::int32_t EntrySpacing = 8;

// The pages walk the definition's children and pick out those they handle with this test on the
// tag name, so an item with another name is passed over without an error.
bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

// The default stands in only when the attribute is missing. An attribute that is there goes
// through ParseInteger whatever it holds. Callers pick the default that keeps a bare item in use:
// 1 for "windows" or "setup", 0 for "wait" or "required".
int ReadInteger(const TwXMLItem& item, const char* name, int defaultValue) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    return attribute == nullptr ? defaultValue : static_cast<int>(ParseInteger(attribute->value));
}

// The single-path form: absolute, "/" only, no trailing "/".
TwString NormalPath(const TwString& path) {
    return GetFullPath(path);
}

void ShowErrorBox(const TwString& message, TwControl* owner) {
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(message, TwTextAlignMiddle), owner);
}

// The box belongs to its parent's control tree, which deletes it, so the pages keep the returned
// pointer without owning it.
TwCheckBox* MakeBox(TwControl* parent, const TwString& name, const TwContentRef& content,
                    bool ticked) {
    return new TwCheckBox(
        parent, name, content,
        TwStateRef<std::int32_t>::Value(ticked ? TwCheckBox::On : TwCheckBox::Off));
}

// A text that starts where the caption of a check box above it starts: right of the room the
// style keeps for the mark and of the box's own borders.
class TwBoxCaptionStatic : public TwStatic {
public:
    // Keeps a reference to the box, not a copy, because the indent is worked out from the box's
    // style rectangles each time. The box must therefore live as long as this text is measured and
    // laid out.
    TwBoxCaptionStatic(TwControl* parent, const TwContentRef& content, TwCheckBox& box)
        : TwStatic(parent, TwString(), content), box(box) {}

    // The width asked for grows by the same indent that AdjustLayoutAreas later takes away. If the
    // two differed, the text would get less or more room than it was measured for.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override {
        TwStatic::GetContentSize(x, y);
        x += CaptionIndent();
    }
    // Moves the left edge of both the client rectangle and the layout area, so drawing and layout
    // agree on where the text begins. The right edges stay, which narrows both by the indent.
    void AdjustLayoutAreas() override {
        const std::int32_t indent = CaptionIndent();
        TwRect client = GetClientRect();
        TwRect area = GetLayoutArea();
        client.left += indent;
        area.left += indent;
        SetClientRect(client);
        SetLayoutArea(area);
    }

private:
    // The distance is the box's client left plus the mark's size, less this text's own client
    // left. With a box client starting at 3, a mark of 16 and an own client starting at 2, the
    // indent is 3 + 16 - 2 = 17. The result is never negative, and it is 0 while there is no style
    // to ask.
    std::int32_t CaptionIndent() {
        TwStyle* style = GetStyle();
        if (style == nullptr) {
            return 0;
        }
        TwRect boxClient;
        TwRect boxArea;
        style->ComputeClientRects(box, boxClient, boxArea);
        TwRect ownClient;
        TwRect ownArea;
        style->ComputeClientRects(*this, ownClient, ownArea);
        return std::max(
            boxClient.left + style->GetSize(TwStyleSizeCheckBoxIconSize) - ownClient.left, 0);
    }

    TwCheckBox& box;
};

// Compares with On alone, so a check state other than On counts as not ticked.
bool IsTicked(const TwCheckBox& box) {
    return box.GetCheckState() == TwCheckBox::On;
}

// The page's header in a top side layout.
TwStaticHeader* AddHeader(TwControl& page, const char* name, const TwString& text) {
    auto* header = new TwStaticHeader(&page, TwString(name), text);
    (new TwLayoutTop(&page))->AddControl(header); // layouts are owned by the stack they join
    return header;
}

// Linux reading of the 64-bit test: the machine the kernel runs on is x86_64.
bool Is64BitSystem() {
    // When uname fails the answer is false, so a configuration marked x64 is then refused by the
    // configuration page.
    utsname name{};
    return ::uname(&name) == 0 && std::string(name.machine) == "x86_64";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Info page

TwInfoSetupPage::TwInfoSetupPage(TwSetupWindow& window, const TwString& name, TwXMLItem* element,
                                 bool updateBox)
    : TwSetupPage(window, name), element(element) {
    // The title and the text start empty. ShowInfo fills both for each info in turn, so a single
    // page can show several infos one after another.
    title = AddHeader(*this, "title", TwString());
    info = new TwStaticMultiLine(this, "info", TwString(), TwTextAlignMiddle);
    info->SetMinClientSize({InfoMinimalWidth, InfoMinimalHeight});
    info->GetFlags().SetPlastic(true);
    SetClientControl(info);

    // A page may be built without an element. It then has no boxes, and FindNextInfo finds nothing
    // for it.
    if (element != nullptr) {
        std::vector<TwXMLItem*> executes;
        for (TwXMLItem* child : element->GetSubItems()) {
            // Only an "execute" with a text of its own becomes a box the user can untick. One
            // without text gets no box and runs unless its "enabled" attribute says 0.
            if (IsNamed(*child, "execute") && !child->text.IsEmpty()) {
                executes.push_back(child);
            }
        }
        // The boxes are docked to the bottom one by one, and the first one docked lies lowest.
        // Going backwards puts them on screen in the order of the definition: for items A and B, B
        // is docked first and A lands above it.
        for (auto item = executes.rbegin(); item != executes.rend(); ++item) {
            boxes.push_back(MakeBox(this, TwString(), RichText((*item)->text), true));
            boxElements.push_back(*item);
        }
        if (updateBox) {
            // The item is called "executeupdate", not "execute", so FindNextInfo steps over it and
            // this page never runs it. The page only records the user's choice in its "enabled"
            // attribute, creating the item when the definition has none.
            TwXMLItem* update = element->GetOrAddSubItem(TwString("executeupdate"));
            TwCheckBox* box = MakeBox(
                this, TwString(),
                RichText(TranslateText("<b>Search for updates</b><p>The sofware supports automatic "
                                       "update management. It is highly recommended to update it "
                                       "now.")),
                false);
            // Written at once because OnBoxChanged runs only after a change. A user who never
            // touches the box would otherwise leave no answer that matches the unticked box.
            update->SetAttributeInt(TwString("enabled"), 0);
            boxes.push_back(box);
            boxElements.push_back(update);
        }
    }
    for (TwCheckBox* box : boxes) {
        (new TwLayoutBottom(this))->AddControl(box);
        box->GetFlags().SetPlastic(true);
        // A height share of 0 keeps the box from taking part in the free height, which is left to
        // the info text.
        box->SetLayoutRatio({box->GetLayoutRatio().x, 0});
        box->GetNotifyEvent().AddHandler(this, &TwInfoSetupPage::OnBoxChanged);
    }
    // The room is taken from the text only when there are boxes to put there. This comes after the
    // loop because the list of boxes must be complete.
    if (!boxes.empty()) {
        new TwLayoutOccupyBorder(this, 0, 0, 0, BoxesBorder);
    }
}

TwInfoSetupPage::~TwInfoSetupPage() = default;

// Every box is written back, not just the one that changed, so the handler need not find out which
// box called it. Boxes and elements share one index. RunExecute reads the value when the sequence
// reaches the item.
void TwInfoSetupPage::OnBoxChanged(const TwOnNotifyParams&) {
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        boxElements[index]->SetAttributeInt(TwString("enabled"), IsTicked(*boxes[index]) ? 1 : 0);
    }
}

// Rewinds to the first child and uses Leave to show the first info, so entering and pressing Next
// share one path. Any "execute" standing before that info runs here. Since the index is rewound on
// each entry, coming back to the page runs those items again.
bool TwInfoSetupPage::OnEnter(bool) {
    itemIndex = 0;
    if (!Leave()) {
        return false;
    }
    // The abort and error pages are reached by jumps, not by the sequence: without an info of
    // their own they show the built-in one (passing over would end the run without a word).
    if (GetNextPage() == nullptr && GetPreviousPage() == nullptr && IsFinal()) {
        // The item lives only for this call, which is enough because ShowInfo copies the texts it
        // needs into strings before it sets the controls.
        TwXMLItem fallback(TwString("info"));
        fallback.SetAttribute(TwString("type"), GetName() == TwString("onerror")
                                                    ? TwString("error")
                                                    : TwString("abort"));
        ShowInfo(fallback);
        return false;
    }
    return true;
}

// Next leaves the page only when no info is left. With the children info, execute, info, entering
// shows the first info, Next runs the program and shows the second, and the following Next leaves.
// When a page without infos is passed over, the index already stands at the end, so this call runs
// nothing twice.
bool TwInfoSetupPage::Leave() {
    const TwXMLItem* item = FindNextInfo();
    if (item == nullptr) {
        return true;
    }
    ShowInfo(*item);
    return false;
}

void TwInfoSetupPage::ShowInfo(const TwXMLItem& item) {
    TwString titleText;
    TwString text;
    DescribeInfo(item, GetSetupWindow().GetProductName(), titleText, text,
                 GetSetupWindow().GetSource().webAddress);
    title->SetHeaderText(titleText);
    info->SetContent(RichText(text));
}

// Leaving through Exit still runs the "execute" items that have not been reached. FindNextInfo is
// called for that effect alone, and the infos it returns are dropped until the list is used up.
void TwInfoSetupPage::OnExit() {
    while (FindNextInfo() != nullptr) {
    }
}

// A cursor over the children: it stops at the next "info" and runs each "execute" on the way. The
// cursor keeps its place between calls.
TwXMLItem* TwInfoSetupPage::FindNextInfo() {
    if (element == nullptr) {
        return nullptr;
    }
    while (itemIndex < element->GetSubItemCount()) {
        // The index moves on before the child is handled, so the next call starts behind this
        // child whether it was returned as an info or run as a program.
        TwXMLItem* child = element->GetSubItem(itemIndex++);
        if (IsNamed(*child, "info")) {
            return child;
        }
        if (IsNamed(*child, "execute")) {
            RunExecute(*child);
        }
    }
    return nullptr;
}

// Macros in the destination are expanded at the moment of running, so they reflect the choices
// made on earlier pages.
void TwInfoSetupPage::RunExecute(const TwXMLItem& item) {
    const TwString program =
        GetSetupWindow().ExpandPathMacros(item.GetRequiredAttribute(TwString("destination")));
    const bool wait = ReadInteger(item, "wait", 0) != 0;
    // A missing attribute counts as enabled. That matches the boxes, which start ticked without
    // writing anything to their elements.
    if (ReadInteger(item, "enabled", 1) == 0) {
        return;
    }
    // A destination that is not an existing path is dropped without a message, for instance a
    // program whose component was not installed. Text containing "://" is let through, since an
    // address never exists as a path.
    if (!PathExists(program) && program.FindNoCase(TwString("://")) < 0) {
        return;
    }
    // A failed start is reported to the user and goes no further, so the remaining items and infos
    // of the page still get their turn.
    try {
        ExecuteFile(program, nullptr, GetPathDirectory(program), wait);
    } catch (const TwException& error) {
        ShowErrorBox(error.GetMessage(), this);
    }
}

// The built-in texts are chosen by the "type" attribute. An item with another type supplies its
// own "title" attribute and text. The results go through the two output parameters and no control
// is touched. The product name and the address are put into markup that RichText later reads.
void TwInfoSetupPage::DescribeInfo(const TwXMLItem& item, const TwString& product,
                                   TwString& titleText, TwString& text,
                                   const TwString& webAddress) {
    const TwString type = item.GetAttribute(TwString("type"));
    if (type == TwString("introduction")) {
        titleText = TwFormat::Format("Welcome to {0} installation wizard.", product);
        text = TwFormat::Format(
            "<p>You are going to install {0}.</p> It is strongly recommended that you uninstall "
            "any previous version of {1} and exit all programs before proceeding to installation. "
            "<p><p><b>This program is protected by copyright law and international treaties.</b>"
            "<p><p>Unauthorized reproduction or distribution of this program, or any portion of "
            "it, may result in severe civil and criminal penalties.",
            product, product);
    } else if (type == TwString("success")) {
        titleText = TwString("Installation successfuly finished.");
        text = TwFormat::Format("<p>Thank you for choosing {0}.", product);
        // The sentence about further information is added only for a known address, so the text
        // never ends in an empty reference.
        if (!webAddress.IsEmpty()) {
            text += TwFormat::Format(" For more information about our products visit "
                                     "<cred>{0}</cred>.",
                                     webAddress);
        }
    } else if (type == TwString("error")) {
        titleText = TwString("Installation has not been completed.");
        text = TwString("An error occured during installation. It is usually caused by corrupt "
                        "installation files or insufficient rights.");
    } else if (type == TwString("abort")) {
        titleText = TwString("Installation has been aborted.");
        text = TwString("You have aborted the installation. Launch the installation wizard again "
                        "to install the software.");
    } else {
        titleText = item.GetAttribute(TwString("title"));
        text = item.text;
    }
}

// ---------------------------------------------------------------------------------------------
// Licence page

namespace {

// The licence bytes as UTF-8 text, zero bytes read as line feeds.
TwString ReadLicenceText(TwLargeResourceLibrary& library, const TwXMLItem& element) {
    // The file is gathered in blocks of 4096 bytes until a read returns 0 or less. A file of 10000
    // bytes can arrive as 4096, 4096 and 1808, and the loop does not rely on a block being full.
    std::unique_ptr<TwStream> stream = library.OpenFile(element, false);
    std::string bytes;
    char block[4096];
    for (;;) {
        const std::int32_t read = stream->Read(block, sizeof block);
        if (read <= 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(read));
    }
    // This has to come before the conversion, which takes a C string and would stop at the first
    // zero byte, cutting off the rest of the licence.
    for (char& byte : bytes) {
        if (byte == '\0') {
            byte = '\n';
        }
    }
    return FromNativePath(bytes.c_str());
}

} // namespace

TwLicenceSetupPage::TwLicenceSetupPage(TwSetupWindow& window, const TwString& name,
                                       TwXMLItem& element)
    : TwSetupPage(window, name) {
    // With a library the text is read from the file the element describes. Without one the
    // element's own text is the licence.
    const TwString text = window.GetLibrary() != nullptr
                              ? ReadLicenceText(*window.GetLibrary(), element)
                              : element.text;
    AddHeader(*this, "header",
              TranslateText("Please read the following Licence Agreement. Use the scrollbar to "
                            "view the rest of the agreement."));
    const TwAttribute* agree = element.FindAttribute(TwString("agreetext"));
    agreeBox = MakeBox(this, TwString("licenceagree"),
                       TwContentRef::FromText(agree != nullptr
                                                  ? agree->value
                                                  : TranslateText("I agree to the licence terms."),
                                              TwTextAlignMiddleLine),
                       false);
    agreeBox->GetNotifyEvent().AddHandler(this, &TwLicenceSetupPage::OnAgreeChanged);
    (new TwLayoutBottom(this))->AddControl(agreeBox);
    licenceEdit = new TwMultiLineEdit(this, "licenceedit", text);
    licenceEdit->SetWrapLines(true);
    // Takes the height that the header and the agreement box leave over, so the licence gets as
    // much room as the window can give.
    licenceEdit->SetLayoutRatio({licenceEdit->GetLayoutRatio().x, FullShare});
    licenceEdit->SetReadOnly(true);
    licenceEdit->GetFlags().SetEnableSaveState(false);
    SetClientControl(licenceEdit);
}

// Next depends on the box alone, which starts unticked, so the user has to agree before going on.
bool TwLicenceSetupPage::CanGoNext() {
    return IsTicked(*agreeBox);
}

// The state of Next is worked out only when UpdateButtons runs. Without this call, ticking the box
// would not enable the button.
void TwLicenceSetupPage::OnAgreeChanged(const TwOnNotifyParams&) {
    UpdateButtons();
}

// ---------------------------------------------------------------------------------------------
// Configuration page

TwConfigurationSetupPage::TwConfigurationSetupPage(TwSetupWindow& window, const TwString& name)
    : TwSetupPage(window, name), group(std::make_unique<TwCheckBoxGroup>()) {
    AddHeader(*this, "header",
              TranslateText("Click the type of setup you prefer, then click Next."));
    auto* column = new TwLayoutVertical(this);
    for (TwXMLItem* child : window.GetDefinition().GetSubItems()) {
        // Configurations marked with "windows" 0 get no box and so can never be selected. They do
        // not count towards the number OnEnter looks at either.
        if (!IsNamed(*child, "configuration") || ReadInteger(*child, "windows", 1) == 0) {
            continue;
        }
        const TwString markup = TwFormat::Format(
            "<b>{0}</b><justify>{1}", child->GetRequiredAttribute(TwString("name")), child->text);
        TwCheckBox* box =
            MakeBox(this, child->GetRequiredAttribute(TwString("id")), RichText(markup), true);
        box->GetNotifyEvent().AddHandler(this, &TwConfigurationSetupPage::OnBoxChanged);
        box->GetFlags().SetPlastic(true);
        // Stacked from the top: a box that took the free height would stretch its mark.
        box->SetLayoutRatio({box->GetLayoutRatio().x, 0});
        box->SetMinClientSize({BoxMinimalWidth, 0});
        box->GetFlags().SetAutoDetectMinimalSize(false);
        group->Add(box);
        column->AddControl(box);
        // The two lists grow together, and Leave finds the chosen element by the index of its box.
        // Adding to one without the other would pair a box with the wrong configuration.
        boxes.push_back(box);
        boxElements.push_back(child);
    }
}

TwConfigurationSetupPage::~TwConfigurationSetupPage() {
    // The group forgets its boxes before the tree deletes them.
    group->Clear();
}

void TwConfigurationSetupPage::OnBoxChanged(const TwOnNotifyParams&) {
    UpdateButtons();
}

// With fewer than two configurations there is nothing to choose and the page is passed over. Leave
// is still called then, so a single configuration takes effect without being shown.
bool TwConfigurationSetupPage::OnEnter(bool) {
    return boxes.size() < 2;
}

bool TwConfigurationSetupPage::CanGoNext() {
    return group->GetSelected() != nullptr;
}

// Turns the selected box into window settings that later pages read: the id presets the component
// ticks, and the setup flag decides whether the component page is shown.
bool TwConfigurationSetupPage::Leave() {
    TwCheckBox* selected = group->GetSelected();
    if (selected == nullptr) {
        // No usable configuration: the window keeps its values.
        return true;
    }
    TwXMLItem* element = nullptr;
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        if (boxes[index] == selected) {
            element = boxElements[index];
        }
    }
    if (element == nullptr) {
        return true;
    }
    TwSetupWindow& window = GetSetupWindow();
    window.SetConfigurationId(element->GetRequiredAttribute(TwString("id")));
    // A configuration without these attributes shows the component page and is not 64-bit.
    window.SetSetupFlag(ReadInteger(*element, "setup", 1) != 0);
    window.Set64Bit(ReadInteger(*element, "x64", 0) != 0);
    if (window.Is64Bit() && !Is64BitSystem()) {
        ShowErrorBox(TranslateText("This configuration does not support 32-bit operating system."),
                     this);
        // The user has already seen the message, so the exception carries no text. It is thrown
        // rather than answered with false because the result of Leave is ignored when the page is
        // passed over, and the installation would then go on.
        throw TwException(TwString(), TwString(), 0);
    }
    // Comes after the new id and flags are stored, so the macros are made for the configuration
    // just chosen and not for the previous one.
    window.CreatePathMacros();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Component page

TwComponentListBoxItem::TwComponentListBoxItem(const TwString& name, const TwString& description,
                                               std::vector<TwXMLItem*> elements)
    : name(name), description(description), elements(std::move(elements)) {}

std::shared_ptr<TwSTML> TwComponentListBoxItem::CreateCaption() const {
    return std::make_shared<TwSTML>(TwFormat::Format("<b>{0}</b><justify>{1}", name, description));
}

TwComponentSetupPage::TwComponentSetupPage(TwSetupWindow& window, const TwString& name)
    : TwSetupPage(window, name) {
    AddHeader(*this, "header",
              TranslateText("Select components you want to install, then click Next."));
    // The list is created and filled whatever the number of components. It is put into the layout
    // or hidden only after they have been counted.
    list = new TwComponentListBox(this, "componentpanel");
    list->EnsureItemList();
    list->SetOption(TwListBoxBase::ItemChecks, true);
    list->SetItemSize(0);
    for (TwXMLItem* files : window.GetDefinition().GetSubItems()) {
        if (!IsNamed(*files, "files")) {
            continue;
        }
        // A "files" item and each "copy" inside it can be a component. AddComponent decides
        // whether it is offered, so one "files" item may yield several entries or none.
        AddComponent(*files);
        for (TwXMLItem* copy : files->GetSubItems()) {
            if (IsNamed(*copy, "copy")) {
                AddComponent(*copy);
            }
        }
    }
    for (const Component& component : components) {
        list->AddItem(
            new TwComponentListBoxItem(component.name, component.description, component.elements));
    }
    auto* column = new TwLayoutVertical(this);
    // With 9 components the list is shown, with 8 the boxes are. Returning here leaves "boxes"
    // empty, and OnEnter and IsComponentTicked take that as the sign that the ticks are in the
    // list.
    if (components.size() > MaxComponentBoxes) {
        column->AddControl(list);
        return;
    }
    list->SetVisible(false);
    // The style draws a box's mark as high as the box, so a box holds the name's one line and
    // the description follows below it.
    for (std::size_t index = 0; index < components.size(); ++index) {
        const Component& component = components[index];
        if (index > 0) {
            // Entries stand further apart than a name and its description.
            column->AddControl(new TwSpacer(this, TwString(), EntrySpacing, EntrySpacing));
        }
        TwCheckBox* box = MakeBox(
            this, TwFormat::Format("CheckBox{0}", static_cast<int>(index)),
            RichText(TwFormat::Format("<b>{0}</b>", component.name), TwTextAlignMiddleLine), true);
        auto* description = new TwBoxCaptionStatic(
            this, RichText(TwFormat::Format("<justify>{0}", component.description)), *box);
        for (TwControl* control : std::initializer_list<TwControl*>{box, description}) {
            column->AddControl(control);
            control->GetFlags().SetPlastic(true);
            // Stacked from the top: a box that took the free height would stretch its mark.
            control->SetLayoutRatio({control->GetLayoutRatio().x, 0});
        }
        box->SetMinClientSize({BoxMinimalWidth, 0});
        box->GetFlags().SetAutoDetectMinimalSize(false);
        // Boxes are added in the order of the components, so one index serves both. The
        // descriptions and spacers are not recorded, as nothing reads them later.
        boxes.push_back(box);
    }
}

// Sorts an element into one of three cases. A required one is enabled and not offered, one with
// "windows" 0 is disabled and not offered, and the others become part of a component. The required
// test comes first, so an element with both marks is enabled.
void TwComponentSetupPage::AddComponent(TwXMLItem& element) {
    if (ReadInteger(element, "required", 0) != 0) {
        element.SetAttributeInt(TwString("enabled"), 1);
        return;
    }
    if (ReadInteger(element, "windows", 1) == 0) {
        element.SetAttributeInt(TwString("enabled"), 0);
        return;
    }
    const TwAttribute* own = element.FindAttribute(TwString("name"));
    // A "copy" without a name takes its parent's name and so joins the parent's component. A
    // nameless "copy" in a "files" item called "Help" is ticked and unticked together with "Help".
    const TwString name = own != nullptr || element.GetParent() == nullptr
                              ? element.GetRequiredAttribute(TwString("name"))
                              : element.GetParent()->GetRequiredAttribute(TwString("name"));
    element.SetAttributeInt(TwString("enabled"), 1);
    // Elements with the same name share one entry. The first one found supplies the description
    // and, in OnEnter, decides the preset tick. Later ones only add themselves to the elements
    // that Leave writes.
    for (Component& component : components) {
        if (component.name == name) {
            component.elements.push_back(&element);
            return;
        }
    }
    components.push_back(Component{name, element.text, {&element}});
}

// An element without the attribute belongs to every configuration. Otherwise one of the entries
// between the commas must equal the id as a whole: "full" is found in "basic,full" but not in
// "basic,fuller".
bool TwComponentSetupPage::IsInConfiguration(const TwXMLItem& element, const TwString& id) {
    const TwAttribute* list = element.FindAttribute(TwString("configurations"));
    if (list == nullptr) {
        return true;
    }
    TwStringList entries;
    list->value.Split(u',', &entries);
    for (int index = 0; index < entries.Count(); ++index) {
        if (entries[index] == id) {
            return true;
        }
    }
    return false;
}

bool TwComponentSetupPage::OnEnter(bool backward) {
    // Only forward travel presets the ticks from the configuration. Coming back with Previous
    // keeps what the user had ticked.
    if (!backward) {
        const TwString& id = GetSetupWindow().GetConfigurationId();
        for (std::size_t index = 0; index < components.size(); ++index) {
            const bool ticked = IsInConfiguration(*components[index].elements.front(), id);
            if (boxes.empty()) {
                list->SetItemCheck(static_cast<std::int32_t>(index), ticked ? 1 : 0, false);
            } else {
                boxes[index]->SetCheckRef(
                    TwStateRef<std::int32_t>::Value(ticked ? TwCheckBox::On : TwCheckBox::Off));
            }
        }
    }
    // The ticks are set before this decision on purpose. When the page is passed over, Leave still
    // stores them, so the components of the configuration are enabled without being shown.
    return !GetSetupWindow().GetSetupFlag();
}

bool TwComponentSetupPage::IsComponentTicked(std::size_t index) const {
    if (boxes.empty()) {
        return list->GetItem(static_cast<std::int32_t>(index))->GetCheck() != 0;
    }
    return IsTicked(*boxes[index]);
}

// Writes one value to all elements of a component. Required and excluded elements are in no
// component and keep what AddComponent gave them. The directory page reads these values to find
// out which folders are needed.
bool TwComponentSetupPage::Leave() {
    for (std::size_t index = 0; index < components.size(); ++index) {
        const int value = IsComponentTicked(index) ? 1 : 0;
        for (TwXMLItem* element : components[index].elements) {
            element->SetAttributeInt(TwString("enabled"), value);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Directory page

TwDirectorySetupPage::TwDirectorySetupPage(TwSetupWindow& window, const TwString& name)
    : TwSetupPage(window, name) {
    AddHeader(*this, "header", TranslateText("Specify installation directories, then click Next."));
    // Each directory takes two rows of three cells: the label, the edit and the button, then an
    // empty cell and the description across the other two.
    auto* grid = new TwLayoutGrid(this, 3, 0);
    for (TwXMLItem* child : window.GetDefinition().GetSubItems()) {
        if (!IsNamed(*child, "directory") || ReadInteger(*child, "windows", 1) == 0) {
            continue;
        }
        const TwString id = child->GetRequiredAttribute(TwString("id"));
        auto* label =
            new TwStatic(this, id.Concat(TwString("label")),
                         TwContentRef::FromText(child->GetRequiredAttribute(TwString("name")),
                                                TwTextAlignMiddleLine));
        label->SetFont(TwStdFont::Bold);
        grid->AddControl(label);
        auto* edit = new TwEdit(this, id, TwString());
        edit->SetMinClientSize({EditMinimalWidth, edit->GetMinClientSize().y});
        edit->GetFlags().SetEnableSaveState(false);
        grid->AddControl(edit);
        // The row number links the edits, the elements and the buttons. The other methods of the
        // page rely on the three lists having the same length and order.
        edits.push_back(edit);
        elements.push_back(child);
        auto* browse =
            new TwButton(this, id.Concat(TwString("browse")),
                         TwContentRef::FromText(TranslateText("Browse"), TwTextAlignMiddleLine),
                         this, &TwDirectorySetupPage::OnBrowse);
        browse->SetLayoutRatio({0, browse->GetLayoutRatio().y});
        grid->AddControl(browse);
        browseButtons.push_back(browse);
        auto* description =
            new TwStaticMultiLine(this, id.Concat(TwString("info")), TwString(), TwTextAlignMiddle);
        description->SetContent(RichText(TwString("<i>").Concat(child->text)));
        description->GetFlags().SetPlastic(true);
        // Skips the cell under the label, so the description starts below the edit. The call after
        // the span steps over the cell the description also covers, so the next directory begins a
        // new row.
        grid->NextCell();
        grid->AddControl(description);
        grid->SetColumnSpan(description, 2, false);
        grid->NextCell();
    }
}

// Picks a folder for each row in a fixed order: the main default if it exists, the first
// alternative that exists, the main default if its parent exists, the first alternative whose
// parent exists, and last the main default anyway. With a main default of /opt/a/prog, an
// alternative of /srv/prog and only /srv present, the alternative is chosen.
void TwDirectorySetupPage::ComputeDefaults() {
    TwSetupWindow& window = GetSetupWindow();
    // The macros must be up to date first, since both kinds of default are expanded with them.
    window.CreatePathMacros();
    const auto normal = [&](const TwString& text) {
        return NormalPath(window.ExpandPathMacros(text));
    };
    for (std::size_t row = 0; row < edits.size(); ++row) {
        const TwXMLItem& element = *elements[row];
        const TwString main = normal(element.GetRequiredAttribute(TwString("default")));
        std::vector<TwString> alternatives;
        for (TwXMLItem* child : element.GetSubItems()) {
            if (IsNamed(*child, "default")) {
                alternatives.push_back(normal(child->text));
            }
        }
        // An empty value means that nothing has been found yet. Each later step tests for it, so
        // an earlier match is never replaced.
        TwString value;
        if (PathExists(main)) {
            value = main;
        }
        for (std::size_t index = 0; value.IsEmpty() && index < alternatives.size(); ++index) {
            if (PathExists(alternatives[index])) {
                value = alternatives[index];
            }
        }
        if (value.IsEmpty() && PathExists(GetPathDirectory(main))) {
            value = main;
        }
        for (std::size_t index = 0; value.IsEmpty() && index < alternatives.size(); ++index) {
            if (PathExists(GetPathDirectory(alternatives[index]))) {
                value = alternatives[index];
            }
        }
        edits[row]->SetText(value.IsEmpty() ? main : value);
    }
}

// The edits are filled again on each entry, in either direction. The component page has stored its
// choice by the time this page is reached going forward, so the check of used folders sees it.
bool TwDirectorySetupPage::OnEnter(bool) {
    ComputeDefaults();
    return UpdateDirectoryUse();
}

// A directory is used when an enabled "files" or "copy" item names its macro in the destination.
// Rows of unused directories are disabled. The result is true when no row is used, which makes
// OnEnter pass the page over.
bool TwDirectorySetupPage::UpdateDirectoryUse() {
    bool anyUsed = false;
    const TwXMLItem& root = GetSetupWindow().GetDefinition();
    for (std::size_t row = 0; row < edits.size(); ++row) {
        // Doubled braces stand for literal ones in the format, so the id "app" gives "{app}", the
        // form in which destinations refer to it.
        const TwString macro =
            TwFormat::Format("{{{0}}}", elements[row]->GetRequiredAttribute(TwString("id")));
        const auto uses = [&](const TwXMLItem& item) {
            // A missing "enabled" counts as 0 here, so the check rests on the values the component
            // page wrote. The destination is looked at only for enabled items.
            return ReadInteger(item, "enabled", 0) != 0 &&
                   item.GetRequiredAttribute(TwString("destination")).FindNoCase(macro) >= 0;
        };
        bool used = false;
        for (TwXMLItem* files : root.GetSubItems()) {
            if (used || !IsNamed(*files, "files")) {
                continue;
            }
            used = uses(*files);
            for (TwXMLItem* copy : files->GetSubItems()) {
                if (!used && IsNamed(*copy, "copy")) {
                    used = uses(*copy);
                }
            }
        }
        edits[row]->SetEnabled(used);
        browseButtons[row]->SetEnabled(used);
        anyUsed = anyUsed || used;
    }
    return !anyUsed;
}

// Stores the path for disabled rows too, because the processing page asks for the "path" of each
// directory, used or not.
bool TwDirectorySetupPage::Leave() {
    for (std::size_t row = 0; row < edits.size(); ++row) {
        elements[row]->SetAttribute(TwString("path"), NormalPath(edits[row]->GetText()));
    }
    return true;
}

// Keeps the program's own folder name when the user picks a parent folder. With /opt/Prog as the
// current path, choosing /srv gives /srv/Prog, while choosing /srv/Prog is left as it is and the
// name is not doubled. A current path without a last part also leaves the choice unchanged.
TwString TwDirectorySetupPage::CombineBrowsedFolder(const TwString& current,
                                                    const TwString& chosen) {
    const TwString leaf = GetFileName(current);
    if (!leaf.IsEmpty() && GetFileName(chosen) != leaf) {
        return CombinePath(chosen, leaf);
    }
    return chosen;
}

void TwDirectorySetupPage::OnBrowse(const TwOnClickParams& params) {
    for (std::size_t row = 0; row < browseButtons.size(); ++row) {
        // One handler serves all the buttons. The click carries the address of its button in
        // word1, and comparing it with each button gives the row.
        if (reinterpret_cast<std::intptr_t>(browseButtons[row]) != params.word1) {
            continue;
        }
        const TwString current = NormalPath(edits[row]->GetText());
        const std::optional<TwString> chosen =
            TwAskForDirectory(this, current, TranslateText("Select directory"));
        // No value means the dialog was left without a choice, and the edit then keeps its text.
        if (chosen.has_value()) {
            edits[row]->SetText(CombineBrowsedFolder(current, *chosen));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Processing page

TwProcessingSetupPage::TwProcessingSetupPage(TwSetupWindow& window, const TwString& name)
    : TwSetupPage(window, name) {
    AddHeader(*this, "header", TranslateText("Setup is now installing the software, please wait."));
    auto* grid = new TwLayoutGrid(this, 2, 0);
    infoStatic =
        new TwStatic(this, "Info", TwContentRef::FromText(TwString(), TwTextAlignMiddleLine), true);
    AddWithLabel(
        *this, TwContentRef::FromText(TranslateText("Actually performing"), TwTextAlignMiddleLine),
        infoStatic);
    infoStatic->SetFont(TwStdFont::Bold);
    fileInfoStatic = new TwShortenedPathStatic(this, "FileInfo");
    AddWithLabel(*this, TwContentRef::FromText(TwString(), TwTextAlignMiddleLine), fileInfoStatic);
    // An empty row between the paths and the bars: this container fills one cell with a fixed
    // height, and NextCell skips the other.
    auto* space = new TwContainer(this, "space");
    space->SetLayoutRatio({0, 0});
    space->SetMinClientSize({0, SpaceHeight});
    grid->AddControl(space);
    grid->NextCell();
    totalBar = new TwProgressBar(this, "TotalProgess", 0.0, 100.0);
    AddWithLabel(*this,
                 TwContentRef::FromText(TranslateText("Total progress"), TwTextAlignMiddleLine),
                 totalBar);
    fileBar = new TwProgressBar(this, "OpProgress", 0.0, 100.0);
    AddWithLabel(*this,
                 TwContentRef::FromText(TranslateText("File progress"), TwTextAlignMiddleLine),
                 fileBar);
    // The installing thread does not touch the controls. Its calls change a pending report, and
    // OnRefresh brings that report to the screen.
    reports.GetRefresh().AddHandler(this, &TwProcessingSetupPage::OnRefresh);
    // This path is used when the definition has no directory. Otherwise OnEnter replaces it with
    // the path of the first one.
    mainPath = GetSystemPath(TwSystemPathCommonApplicationData);
}

TwProcessingSetupPage::~TwProcessingSetupPage() {
    StopInstallation();
}

// The flag is set and the handler removed before the thread is told to stop, so its end no longer
// moves the wizard to another page. Without a thread there is nothing to do, which covers a page
// that was never entered.
void TwProcessingSetupPage::StopInstallation() {
    if (thread == nullptr) {
        return;
    }
    stopping = true;
    thread->finished.RemoveTarget(this);
    // The next report of the thread throws; what it wrote is removed before the body ends.
    thread->Stop();
}

// While the installation runs the user cannot move on. OnThreadFinished changes the page when the
// thread is done.
bool TwProcessingSetupPage::CanGoNext() {
    return false;
}
bool TwProcessingSetupPage::CanGoBack() {
    return false;
}
bool TwProcessingSetupPage::CanExit() {
    return false;
}

// Entering the page starts the installation. The folders are made and the macros set first, then
// everything the thread needs is put into one request. The result false keeps the page on screen
// while the thread works.
bool TwProcessingSetupPage::OnEnter(bool) {
    TwSetupWindow& window = GetSetupWindow();
    bool first = true;
    TwInstalledPaths created;
    for (TwXMLItem* child : window.GetDefinition().GetSubItems()) {
        if (!IsNamed(*child, "directory")) {
            continue;
        }
        const TwString path = child->GetRequiredAttribute(TwString("path"));
        // The first directory in the definition becomes the main path, so the order of the
        // directories there matters.
        if (first) {
            mainPath = path;
            first = false;
        }
        window.AddPathMacro(child->GetRequiredAttribute(TwString("id")), path);
        // The folders are created before the thread exists, so a record of them goes along in the
        // request and the thread knows about them as well.
        created.CreateFolder(path);
    }
    const TwSetupWindowSource& source = window.GetSource();
    TwInstallRequest request;
    // The request holds a pointer to the window's definition, not a copy, so the definition has to
    // stay alive while the thread uses it.
    request.definition = &window.GetDefinition();
    request.library = source.library;
    request.programPath = source.programPath;
    request.mainPath = mainPath;
    request.scope = source.scope;
    // Taken after the loop, so the macros already contain the paths the user chose for each
    // directory.
    request.macros = window.GetMacros();
    request.progress = this;
    request.keyStoreFolder = source.keyStoreFolder;
    request.webAddress = source.webAddress;
    request.createdFolders = created;
    thread = std::make_unique<TwInstallThread>(request);
    // The windows to notify, the handler and the cleared flag must all be in place before Start. A
    // thread that finished quickly could otherwise end without the page hearing of it.
    thread->SetNotifyWindows(GetWindows());
    thread->finished.AddHandler(this, &TwProcessingSetupPage::OnThreadFinished);
    stopping = false;
    thread->Start();
    return false;
}

// Decides how the wizard goes on after the thread. An error text leads to the message and the
// error page, an empty one to the next page. A finish that arrives after a stop was asked for is
// ignored.
void TwProcessingSetupPage::OnThreadFinished(const TwOnThreadNotifyParams&) {
    if (thread == nullptr || stopping) {
        return;
    }
    thread->Wait(-1); // the body has returned: this only joins the system thread
    TwSetupWindow& window = GetSetupWindow();
    if (!thread->GetErrorText().IsEmpty()) {
        ShowErrorBox(thread->GetErrorText(), this);
        if (TwSetupPage* error = window.GetErrorPage()) {
            MoveTo(*error);
        }
        return;
    }
    // Stored before moving on, so the pages that follow can already use the path of the installed
    // program.
    window.SetInstalledProgramPath(thread->GetSetupPath());
    if (TwSetupPage* next = GetNextPage()) {
        MoveTo(*next);
    }
}

void TwProcessingSetupPage::OnExit() {
    StopInstallation();
}

// Runs at the start of each report, in the thread that makes it. The exception ends the
// installation from within, so a stop takes effect at the next report and not in the middle of a
// step.
void TwProcessingSetupPage::CheckStop() {
    if (thread != nullptr && thread->IsStopRequested()) {
        TwThrowTranslated("Installation has been aborted.");
    }
}

template <class Change>
void TwProcessingSetupPage::PostReport(Change change) {
    reports.Update(change,
                   [this] { return thread != nullptr ? thread->GetNotifyWindows() : nullptr; });
}

void TwProcessingSetupPage::SetStatus(const TwString& text) {
    CheckStop();
    PostReport([&](Report& pending) { pending.status = text; });
}

void TwProcessingSetupPage::SetOperation(const TwString& text) {
    CheckStop();
    PostReport([&](Report& pending) { pending.operation = text; });
}

void TwProcessingSetupPage::SetFileProgress(std::int64_t maximum, std::int64_t position) {
    CheckStop();
    // Maximum and position are set in one change, so a refresh does not pair the size of one file
    // with the position of another.
    PostReport([&](Report& pending) {
        pending.fileMaximum = maximum;
        pending.filePosition = position;
    });
}

void TwProcessingSetupPage::SetTotalProgress(std::int64_t maximum, std::int64_t position) {
    CheckStop();
    PostReport([&](Report& pending) {
        pending.totalMaximum = maximum;
        pending.totalPosition = position;
    });
}

// Shows the latest state, not each report. Several reports made between two refreshes appear as
// one update, so a fast run of small files does not cost a redraw for each.
void TwProcessingSetupPage::OnRefresh(const TwOnClickParams&) {
    const Report shown = reports.Take();
    infoStatic->SetContent(TwContentRef::FromText(shown.status, TwTextAlignMiddleLine));
    fileInfoStatic->SetFullText(shown.operation);
    const auto apply = [](TwProgressBar& bar, std::int64_t maximum, std::int64_t position) {
        // A maximum of 0 or less, as with an empty file, is replaced by 1 so that the range never
        // has zero length. A maximum of 2048 with position 512 shows the bar a quarter full.
        bar.SetRange(0.0, static_cast<double>(maximum > 0 ? maximum : 1),
                     static_cast<double>(position));
    };
    apply(*fileBar, shown.fileMaximum, shown.filePosition);
    apply(*totalBar, shown.totalMaximum, shown.totalPosition);
}
