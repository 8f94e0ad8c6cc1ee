// The setup window: construction of the pages and the button row.
#include "setup/wizard/setup_window.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/occupy_border_layout.h"
#include "layout/switch_layout.h"
#include "setup/registry_key.h"
#include "setup/wizard/setup_pages.h"
#include "streams/path.h"
#include "streams/process.h"
#include "windows/bitmap.h"
#include "windows/text_layout.h"
#include "xml/large_resource_library.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

namespace {

constexpr TwPoint WindowMinimalSize{750, 400};
constexpr TwPoint PageMinimalSize{400, 0};
constexpr int PageBorder = 8;
constexpr int ButtonSpacing = 4;
// The colour box of the button row: the style's colour 4.
constexpr std::int32_t ButtonRowColor = 4;

// The largest side of a title or side image: far beyond any window, and a bound on what a
// damaged header may make the reader allocate.
constexpr std::int32_t MaxImageSide = 4096;
// The TGA header: its size and where width and height stand (16-bit little-endian each).
constexpr std::int32_t TgaHeaderSize = 18;
constexpr std::int32_t TgaWidthAt = 12;

// The TGA image of a payload item, its size checked against MaxImageSide before any pixel is
// read. Reader errors pass.
std::unique_ptr<TwBitmap> LoadImage(TwLargeResourceLibrary& library, const TwXMLItem& item) {
    std::uint8_t header[TgaHeaderSize] = {};
    if (library.OpenFile(item, false)->Read(header, TgaHeaderSize) == TgaHeaderSize) {
        const auto side = [&](std::int32_t at) { return header[at] | (header[at + 1] << 8); };
        if (side(TgaWidthAt) > MaxImageSide || side(TgaWidthAt + 2) > MaxImageSide) {
            TwThrowTranslated("Invalid file contents. Invalid TGA header.");
        }
    }
    // A packed file may be read only forwards: the image is read from a stream of its own.
    auto image = std::make_unique<TwBitmap>();
    image->LoadTGA(*library.OpenFile(item, false), true);
    return image;
}

// The window's caption: the product name and the word installer.
TwString MakeCaption(const TwXMLItem& definition) {
    return definition.GetRequiredAttribute(TwString("name")).Concat(TranslateText(" installer"));
}

} // namespace

TwSetupWindow::TwSetupWindow(const TwSetupWindowSource& source)
    : TwWindow(nullptr, "TwSetupWindow", MakeCaption(*source.definition), AppWindowFlag),
      source(source), definition(*source.definition) {
    FindOlderInstallations();
    RemoveOlderInstallations();
    CreatePathMacros();

    productName = definition.GetRequiredAttribute(TwString("name"));
    const TwString caption = MakeCaption(definition);
    GetFlags().SetAutoSaveState(false);
    GetFlags().SetCloseOnEscape(false);
    SetCaptionType(TwCaptionType::NoCaption);
    GetFlags().SetMovable(true);

    TwXMLItem* topItem = definition.FindSubItem(TwString("topimage"));
    TwXMLItem* leftItem = definition.FindSubItem(TwString("leftimage"));
    if (source.library != nullptr) {
        if (topItem != nullptr) {
            topImage = LoadImage(*source.library, *topItem);
        }
        if (leftItem != nullptr) {
            leftImage = LoadImage(*source.library, *leftItem);
        }
    }
    auto* band = new TwPanelGradientBlack(
        this, "gradient",
        topImage != nullptr ? TwContentRef::FromBitmap(topImage.get(), 0)
                            : TwContentRef::FromText(caption, TwTextAlignMiddleLine));
    band->SetFont(TwStdFont::Large3);
    (new TwLayoutTop(this))->AddControl(band); // layouts are owned by the stack they join
    auto* bottom = new TwLayoutBottom(this);
    if (leftImage != nullptr) {
        auto* side = new TwStatic(this, "leftimage", TwContentRef::FromBitmap(leftImage.get(), 0));
        (new TwLayoutLeft(this))->AddControl(side);
    }

    new TwLayoutOccupyBorder(this, PageBorder, PageBorder, PageBorder, 0);
    auto* pageSwitch = new TwLayoutSwitch(this);

    TwXMLItem* onStart = definition.FindSubItem(TwString("onstart"));
    if (onStart != nullptr) {
        AddPage(new TwInfoSetupPage(*this, "onstart", onStart, false));
    }
    if (TwXMLItem* licence = definition.FindSubItem(TwString("licence"))) {
        AddPage(new TwLicenceSetupPage(*this, "licence", *licence));
    }
    if (definition.FindSubItem(TwString("configuration")) != nullptr) {
        AddPage(new TwConfigurationSetupPage(*this, "configuration"));
    }
    if (definition.FindSubItem(TwString("files")) != nullptr) {
        AddPage(new TwComponentSetupPage(*this, "components"));
    }
    if (definition.FindSubItem(TwString("directory")) != nullptr) {
        AddPage(new TwDirectorySetupPage(*this, "directories"));
    }
    AddPage(new TwProcessingSetupPage(*this, "processing"));
    auto* success =
        new TwInfoSetupPage(*this, "onsuccess", definition.FindSubItem(TwString("onsuccess")),
                            definition.FindAttribute(TwString("updateaddress")) != nullptr);
    AddPage(success);
    success->SetFinal(true);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        pages[index]->SetNeighbours(index > 0 ? pages[index - 1] : nullptr,
                                    index + 1 < pages.size() ? pages[index + 1] : nullptr);
        pages[index]->SetMinClientSize(PageMinimalSize);
        pageSwitch->AddControl(pages[index]);
    }
    SetMinClientSize(WindowMinimalSize);

    abortPage =
        new TwInfoSetupPage(*this, "onabort", definition.FindSubItem(TwString("onabort")), false);
    errorPage =
        new TwInfoSetupPage(*this, "onerror", definition.FindSubItem(TwString("onerror")), false);
    for (TwInfoSetupPage* closing : {abortPage, errorPage}) {
        closing->SetFinal(true);
        AddPage(closing);
        pageSwitch->AddControl(closing);
    }

    auto* buttons = new TwColorBox(this, "Buttons");
    buttons->SetStyleColor(ButtonRowColor);
    buttons->SetLayoutRatio({buttons->GetLayoutRatio().x, 0});
    bottom->AddControl(buttons);
    auto* row = new TwLayoutHorizontal(buttons);
    row->SetLayoutSpace(ButtonSpacing);
    const auto makeButton = [&](const char* name, const char* text,
                                void (TwSetupWindow::*handler)(const TwOnClickParams&)) {
        auto* button = new TwButton(
            buttons, TwString(name),
            TwContentRef::FromText(TranslateText(text), TwTextAlignMiddleLine), this, handler);
        button->SetFont(TwStdFont::Large1);
        row->AddControl(button);
        return button;
    };
    previousButton = makeButton("Prev", "< Previous", &TwSetupWindow::OnPrevious);
    nextButton = makeButton("Next", "Next >", &TwSetupWindow::OnNext);
    exitButton = makeButton("Exit", "Exit", &TwSetupWindow::OnExitClick);
    nextButton->SetFocus();

    setupFlag = true;
    if (!pages.empty()) {
        pages.front()->ActivatePage(false);
    }
}

TwSetupWindow::~TwSetupWindow() {
    // The pages are children, destroyed by the base after this window's members: a running
    // installation is stopped and joined first, while everything it reports to still exists.
    for (TwSetupPage* page : pages) {
        if (auto* processing = dynamic_cast<TwProcessingSetupPage*>(page)) {
            processing->StopInstallation();
        }
    }
}

void TwSetupWindow::AddPage(TwSetupPage* page) {
    pages.push_back(page);
}

TwSetupPage* TwSetupWindow::FindPage(const TwString& name) const {
    for (TwSetupPage* page : pages) {
        if (page->GetName() == name) {
            return page;
        }
    }
    return nullptr;
}

void TwSetupWindow::FindOlderInstallations() {
    TwRegistryKey hive;
    try {
        hive = TwRegistryKey::OpenHive(source.keyStoreFolder, TwString(TwLocalMachineHive));
    } catch (const TwException&) {
        return;
    }
    for (TwXMLItem* child : definition.GetSubItems()) {
        if (TwString::Compare(child->name, TwString("uninstall")) != 0) {
            continue;
        }
        try {
            TwRegistryKey list;
            list.Open(hive, TwString(TwUninstallKeyPath));
            TwRegistryKey key;
            key.Open(list, child->text);
            const TwString program = GetFullPath(key.GetValue(TwString("UninstallString")));
            if (!program.IsEmpty() && PathExists(program)) {
                olderInstallations.emplace_back(child->text, program);
            }
        } catch (const TwException&) {
            // Not installed: nothing to remove.
        }
    }
}

void TwSetupWindow::RemoveOlderInstallations() {
    if (olderInstallations.empty()) {
        return;
    }
    TwString question = TranslateText("Setup needs to uninstall following software from your "
                                      "computer.");
    question += "\n\n";
    for (std::size_t index = 0; index < olderInstallations.size(); ++index) {
        if (index > 0) {
            question += "\n";
        }
        question += olderInstallations[index].first;
    }
    question += "\n\n";
    question += TranslateText("Do you want to proceed?");
    if (!TwMessageDialogWindow::AskQuestion(TwContentRef::FromText(question, TwTextAlignMiddle),
                                            nullptr, true)) {
        return;
    }
    TwStringList arguments;
    arguments.Add(TwString("uninstall"));
    for (const auto& [name, program] : olderInstallations) {
        try {
            ExecuteFile(program, &arguments, TwString(), true);
        } catch (const TwException&) {
            // An uninstaller that cannot start is skipped.
        }
    }
}

void TwSetupWindow::CreatePathMacros() {
    macros.CreatePathMacros(source.scope, x64);
}

void TwSetupWindow::AddPathMacro(const TwString& name, const TwString& value) {
    macros.AddPathMacro(name, value);
}

TwString TwSetupWindow::ExpandPathMacros(const TwString& text) const {
    return macros.ExpandPathMacros(text);
}

void TwSetupWindow::EndRun(std::int32_t result) {
    TwAssertGuiThread(*this);
    runResult = result;
    EndModal(result);
}

std::int32_t TwSetupWindow::ShowModal(TwControl* owner) {
    TwAssertGuiThread(*this);
    if (runResult != 0) {
        return runResult;
    }
    return TwWindow::ShowModal(owner);
}

bool TwSetupWindow::QueryClose() {
    if (currentPage != nullptr) {
        currentPage->Exit();
    }
    return false;
}

void TwSetupWindow::OnPrevious(const TwOnClickParams&) {
    try {
        if (currentPage != nullptr) {
            currentPage->GoBack();
        }
    } catch (const TwException&) {
        // The page has shown what went wrong.
    }
}

void TwSetupWindow::OnNext(const TwOnClickParams&) {
    try {
        if (currentPage != nullptr) {
            currentPage->GoNext();
        }
    } catch (const TwException& error) {
        // A page that refuses with a message has shown it; other errors of Leave are shown here.
        if (!error.GetMessage().IsEmpty()) {
            TwMessageDialogWindow::ShowError(
                TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddle), this);
        }
    }
}

void TwSetupWindow::OnExitClick(const TwOnClickParams&) {
    try {
        if (currentPage != nullptr) {
            currentPage->Exit();
        }
    } catch (const TwException&) {
        // The Exit of a page that fails leaves the window as it is.
    }
}
