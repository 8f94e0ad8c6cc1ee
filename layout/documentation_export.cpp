// The documentation page of a window and the window screenshot.
#include "layout/documentation_export.h"
#include "controls/core/top_window.h"

#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/text/string_list.h"
#include "layout/dialogs/message_dialog.h"
#include "streams/directory.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "streams/system_path.h"
#include "windows/bitmap.h"
#include "windows/module.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Create and empty the file for writing.
constexpr TwStdFileStream::Mode WriteNew = TwStdFileStream::Mode(6);
// Names of the full name are cut to this many characters for picture files.
constexpr std::int32_t PictureNameCut = 56;
// Numbered picture names 0 .. 999 after the plain one; screenshots 00 .. 99.
constexpr int LastPictureNumber = 999;
constexpr int LastScreenshotNumber = 99;
// Controls smaller than this in both directions get a small heading without picture.
constexpr std::int32_t PictureMinimalExtent = 8;
// The wait cursor (TwStdCursor 1) and the forced cursor's "none".
constexpr int WaitCursor = 1;
constexpr int NoForcedCursor = -1;
// The file that marks an "images" folder as made by an export.
constexpr const char* ExportMarkerName = ".documentation-export";
// The caption panel the textured style lays over the caption band.
constexpr const char* CaptionPanelName = "CaptionPanel";

TwString Literal(const char* text) {
    return TwString::FromChars(text);
}

// Lets a path, a tag or a file name be built from literals and strings in one expression; an empty
// part simply adds nothing.
TwString Join(std::initializer_list<TwString> parts) {
    TwString joined;
    for (const TwString& part : parts) {
        joined.Append(part);
    }
    return joined;
}

// The characters after the first open tag up to the first close tag (both without case).
TwString TextBetween(const TwString& text, const char* open, const char* close) {
    // A missing open or close tag gives an empty string, which the callers take to mean that the
    // help has no name. With name tags around "Save" at the start of the text, from is 6 and end
    // is 10, so four characters are returned.
    const TwString openTag = Literal(open);
    const int start = text.FindNoCase(openTag);
    if (start < 0) {
        return TwString();
    }
    const int from = start + openTag.GetLength();
    const int end = text.FindNoCase(Literal(close), from);
    if (end < 0) {
        return TwString();
    }
    return text.Substring(from, end - from);
}

// Replaces each "<img icon...>" tag by the replacement; a tag without ">" ends at the text's end.
void ReplaceIconTags(TwString& text, const TwString& replacement) {
    // In "Press [tag] now" with a tag of 12 characters at 6 and the replacement "the", the
    // characters 6 to 17 go, "the" comes in at 6 and the search resumes at 9.
    const TwString tag = Literal("<img icon");
    int start = 0;
    while ((start = text.FindNoCase(tag, start)) >= 0) {
        const int close = text.IndexOf(u'>', start);
        const int end = close < 0 ? text.GetLength() : close + 1;
        text.Remove(start, end - start);
        text.Insert(start, replacement);
        // The search goes on behind the inserted text, so a replacement is never searched itself
        // and the loop ends whatever it contains.
        start += replacement.GetLength();
    }
}

// The source is relative to the "images" folder beside the page, with forward slashes because it
// becomes part of a link and not of a file path.
TwString ImageElement(const TwString& source, bool centred) {
    TwString element = Literal("<img src=\"images/");
    element.Append(source);
    element.AppendLiteral(centred ? "\" align=\"center\" />" : "\" />");
    return element;
}

// Sections get a heading even when they have no help text, and a picture when they are large
// enough; other types appear only with help of their own.
bool IsSection(const TwControl& control) {
    const std::int32_t type = control.GetControlType();
    return type == TwControlType::Window || type == TwControlType::Panel ||
           type == TwControlType::Control;
}

// Empty when there is no window system or no module. The page then has an empty title, and a
// screenshot takes the window's name.
TwString PlainModuleName() {
    TwWindows* windows = TwControl::GetWindows();
    TwModule* module = windows != nullptr ? windows->GetModule() : nullptr;
    return module != nullptr ? module->GetName() : TwString();
}

// Either fills the image or throws, so callers use the image without testing a result.
void CopyWindowImage(TwControl& window, TwBitmap& image) {
    TwNativeWindow* native = window.GetNativeWindow();
    if (native == nullptr || !native->CopyWindowBitmap(image)) {
        TwThrow("The window could not be copied into an image.");
    }
}

// WriteNew empties a file that already exists at the path, which is why the callers look for an
// unused name before they come here.
void SavePng(const TwBitmap& image, const TwString& path) {
    TwStdFileStream file(path, WriteNew);
    image.SavePNG(file);
    file.Close();
}

// Sets the forced cursor for its life and refreshes the cursor of the active window.
class ForcedCursor {
public:
    explicit ForcedCursor(int cursor) {
        windows = TwControl::GetWindows();
        if (windows != nullptr) {
            // The cursor in force must be read before Apply replaces it, since the destructor
            // needs it.
            previous = windows->GetCursorId();
            Apply(cursor);
        }
    }
    // Destructors are noexcept by default, so an exception that left Apply here would end the
    // program; the handler keeps it inside.
    ~ForcedCursor() {
        if (windows != nullptr) {
            try {
                Apply(previous == cursorSet ? NoForcedCursor : previous);
            } catch (...) {
                // A refresh while an exception travels is dropped.
            }
        }
    }
    // A copy would have a destructor of its own and change the cursor a second time, too early.
    ForcedCursor(const ForcedCursor&) = delete;
    ForcedCursor& operator=(const ForcedCursor&) = delete;

private:
    // The new id is stored before the windows are refreshed, so that the refresh already finds it.
    // Windows that are not active are left alone.
    void Apply(int cursor) {
        cursorSet = cursor;
        windows->SetCursorId(cursor);
        for (TwControl* window : windows->GetTopWindows()) {
            if (window->GetWindowState().IsActive()) {
                window->RefreshCursor();
            }
        }
    }

    // Not owned; null when there is no window system, and then the object does nothing at all.
    TwWindows* windows = nullptr;
    // The id in force at construction, and below it the id that Apply set last; the destructor
    // compares the two.
    int previous = NoForcedCursor;
    int cursorSet = NoForcedCursor;
};

} // namespace

// ---- the type table ----

namespace {

// Binary search for the first entry that is not less than the name, so the bucket must be sorted
// by the same comparison. The result is also the place to insert at. It may be the end or a
// greater name, so callers still have to compare for equality.
std::vector<TwDocumentationTypeTable::Entry>::const_iterator
FindPlace(const std::vector<TwDocumentationTypeTable::Entry>& bucket, const TwString& name) {
    return std::lower_bound(bucket.begin(), bucket.end(), name,
                            [](const TwDocumentationTypeTable::Entry& entry, const TwString& key) {
                                return TwString::Compare(entry.typeName, key) < 0;
                            });
}

} // namespace

bool TwDocumentationTypeTable::Contains(const TwString& typeName) const {
    // The bucket must be chosen exactly as in Insert, or a recorded type would not be found again.
    const auto& bucket = buckets[typeName.GetHash() % BucketCount];
    const auto place = FindPlace(bucket, typeName);
    return place != bucket.end() && TwString::Compare(place->typeName, typeName) == 0;
}

void TwDocumentationTypeTable::Insert(const TwString& typeName, const TwString& html) {
    auto& bucket = buckets[typeName.GetHash() % BucketCount];
    const auto place = FindPlace(bucket, typeName);
    // The first description of a type stays; a later one with the same name is dropped and the
    // count does not change.
    if (place != bucket.end() && TwString::Compare(place->typeName, typeName) == 0) {
        return;
    }
    // FindPlace returns a const iterator; its offset from the beginning gives the matching
    // iterator of the changeable bucket. Inserting there keeps the bucket sorted.
    bucket.insert(bucket.begin() + (place - bucket.begin()), Entry{typeName, html});
    ++count;
}

// ---- conversions and names ----

void ConvertSTMLToHTML(TwString& text) {
    // Each of these tags becomes a span whose class is the tag's own name, so the style sheet of
    // the page decides how it looks: the tag "cred" turns into a span of class "cred".
    static constexpr const char* SpanClasses[] = {"name",    "shortcut", "shortcutnop", "control",
                                                  "value",   "range",    "reference",   "symbol",
                                                  "example", "cred",     "cblue",       "cgreen"};
    for (const char* name : SpanClasses) {
        TwString open = Literal("<");
        open.AppendLiteral(name);
        open.AppendLiteral(">");
        TwString close = Literal("</");
        close.AppendLiteral(name);
        close.AppendLiteral(">");
        TwString span = Literal("<span class=\"");
        span.AppendLiteral(name);
        span.AppendLiteral("\">");
        text.ReplaceNoCase(open, span);
        // All the closing tags map to the same text, because a span is closed without its class.
        text.ReplaceNoCase(close, Literal("</span>"));
    }
    // An opening paragraph tag becomes a line break and the closing one disappears, because the
    // callers put the help inside a paragraph of their own and HTML does not nest paragraphs. No
    // replacement is itself a search text in this table, so the order of the rows does not matter.
    static constexpr const char* Replacements[][2] = {
        {"<p>", "<br />"}, {"</p>", ""},       {"<l1>", "<h2>"}, {"</l1>", "</h2>"},
        {"<l2>", "<h1>"},  {"</l2>", "</h1>"}, {"<l3>", "<h1>"}, {"</l3>", "</h1>"}};
    for (const auto& [from, to] : Replacements) {
        text.ReplaceNoCase(Literal(from), Literal(to));
    }
}

// Characters are dropped and not replaced, so "a/b:c" becomes "abc" and different names can end up
// equal; callers that must not overwrite a file add numbers. A name made only of dropped
// characters, such as "//", becomes "control".
TwString CleanDocumentationFileName(const TwString& name) {
    TwString cleaned;
    for (int index = 0; index < name.GetLength(); ++index) {
        const char16_t unit = name[index];
        if (unit < 0x20 || unit == u'/' || unit == u'\\' || unit == u':' || unit == 0x7F) {
            continue;
        }
        cleaned.AppendChars(&unit, 1);
    }
    if (cleaned.IsEmpty() || TwString::CompareCase(cleaned, Literal(".")) == 0 ||
        TwString::CompareCase(cleaned, Literal("..")) == 0) {
        return Literal("control");
    }
    return cleaned;
}

// Cuts the control's rectangle out of the picture of the whole window, saves it as a PNG in the
// folder and returns the bare file name without the folder. The folder must exist. An empty window
// image gives an empty name and writes no file.
TwString SaveDocumentationImage(TwControl& control, const TwBitmap& windowImage,
                                const TwString& folder) {
    if (windowImage.GetWidth() == 0 || windowImage.GetHeight() == 0) {
        return TwString();
    }
    const TwPoint size = control.GetEffectiveSize();
    const TwPoint origin = control.GetWindowOrigin();
    TwBitmap picture;
    // A control without extent still gets a bitmap of one pixel, while the loops below run over
    // its real size and then copy nothing.
    picture.Create({std::max(size.x, 1), std::max(size.y, 1)}, false);
    // Pixels of the control that lie outside the window image keep this colour.
    picture.Fill(TwColor{});
    for (std::int32_t y = 0; y < size.y; ++y) {
        const std::int32_t sourceY = origin.y + y;
        if (sourceY < 0 || sourceY >= windowImage.GetHeight()) {
            continue;
        }
        for (std::int32_t x = 0; x < size.x; ++x) {
            // With an origin of -3 the columns 0 to 2 have no source and are skipped; column 3
            // takes the window's column 0.
            const std::int32_t sourceX = origin.x + x;
            if (sourceX >= 0 && sourceX < windowImage.GetWidth()) {
                picture.At(x, y) = windowImage.At(sourceX, sourceY);
            }
        }
    }
    const TwString base = CleanDocumentationFileName(control.GetFullName(PictureNameCut));
    TwString fileName = Join({base, Literal(".png")});
    // Controls can share a full name, so the first unused file name is searched. If "X.png" and
    // "X0.png" exist, the first round tries "X0.png", the second "X1.png", and the loop stops
    // there.
    for (int number = 0; PathExists(CombinePath(folder, fileName)) && number <= LastPictureNumber;
         ++number) {
        fileName = Join({base, Int32ToString(number), Literal(".png")});
    }
    SavePng(picture, CombinePath(folder, fileName));
    return fileName;
}

// ---- the controls' documentation ----

namespace {

// The button the style shows in the control's caption for its caption button at index: the
// child "Button<index>" of the caption panel; null when the style shows none.
TwControl* FindShownCaptionButton(TwControl& control, std::size_t index) {
    // The number in the name is the index in GetCaptionButtons, so the order of that list and the
    // names the style gives its buttons have to agree.
    const TwString shownName = Join({Literal("Button"), Int32ToString(static_cast<int>(index))});
    for (const TwControl* child : control.GetChildren()) {
        if (TwString::CompareCase(child->GetName(), Literal(CaptionPanelName)) != 0) {
            continue;
        }
        for (TwControl* button : child->GetChildren()) {
            if (TwString::CompareCase(button->GetName(), shownName) == 0) {
                return button;
            }
        }
    }
    return nullptr;
}

// Writes a heading of the third level and a paragraph for one caption button. A button without
// help, or whose help marks no name, is left out, as it would have no heading.
void WriteCaptionButtonHelp(TwControl& control, std::size_t index, const TwBitmap& windowImage,
                            const TwString& imagesFolder, TwStream& stream) {
    TwString help = control.GetCaptionButtons()[index]->GetHelp();
    // The name must be cut out before the conversion below, which turns the name tags into spans
    // that could no longer be found.
    TwString name = TextBetween(help, "<name>", "</name>");
    if (help.IsEmpty() || name.IsEmpty()) {
        return;
    }
    ConvertSTMLToHTML(help);
    // The heading shows the picture of the button as the caption shows it.
    TwControl* shown = FindShownCaptionButton(control, index);
    // Without a visible button in the caption the replacement is empty, so the icon tag just
    // disappears from the heading.
    ReplaceIconTags(
        name, shown != nullptr && shown->GetFlags().IsVisible()
                  ? ImageElement(SaveDocumentationImage(*shown, windowImage, imagesFolder), false)
                  : TwString());
    // In running text a picture would interrupt the sentence, so "Press [icon] button" reads
    // "Press the button".
    ReplaceIconTags(help, Literal("the"));
    TwString text = Literal("\n<h3>");
    text.Append(name);
    text.AppendLiteral("</h3>\n\n<p>\n");
    text.Append(help);
    text.AppendLiteral("\n</p>");
    stream.WriteString(text);
}

// Records one description for each control type: heading, picture, general text and the list of
// its items. The first control met with a type supplies the picture, and later ones return before
// a picture is saved.
void RecordControlType(TwControl& control, const TwXMLItem& info, const TwBitmap& windowImage,
                       const TwString& imagesFolder, TwDocumentationTypeTable& types) {
    const TwString type = info.GetAttribute(Literal("controlname"));
    if (type.IsEmpty() || types.Contains(type)) {
        return;
    }
    // Type pictures go to a subfolder of their own, so their file names are numbered separately
    // from those of the control pictures.
    const TwString controls = CombinePath(imagesFolder, Literal("controls"));
    CreatePath(controls);
    TwString html = Literal("<h2>");
    html.Append(type);
    html.AppendLiteral("</h2>\n\n");
    // SaveDocumentationImage returns only the file name, so the subfolder is put before it and the
    // link becomes "images/controls/" and the name.
    html.Append(ImageElement(
        Join({Literal("controls/"), SaveDocumentationImage(control, windowImage, controls)}),
        true));
    html.AppendLiteral("\n\n<div class=\"controltypeinfo\">");
    html.Append(info.GetAttribute(Literal("control")));
    html.AppendLiteral("</div>\n\n<ul>");
    for (int index = 0; index < info.GetSubItemCount(); ++index) {
        const TwXMLItem& item = *info.GetSubItem(index);
        if (TwString::Compare(item.name, Literal("controlitem")) != 0) {
            continue;
        }
        html.AppendLiteral("<li>");
        html.Append(item.text);
        html.AppendLiteral("</li>\n");
    }
    html.AppendLiteral("</ul>");
    // The whole description is converted at once. The tags written above are not among those the
    // conversion looks for, so they come through unchanged.
    ConvertSTMLToHTML(html);
    types.Insert(type, html);
}

} // namespace

// Writes the control, then its caption buttons, then its visible children by recursion, so the
// page follows the tree of controls from the outside in. The types met on the way are only
// collected in the table; the caller prints them later.
void WriteControlDocumentation(TwControl& control, TwStream& stream, const TwBitmap& windowImage,
                               const TwString& imagesFolder, TwDocumentationTypeTable& types) {
    // This leaves out the whole subtree, not just the control itself.
    if (!control.GetFlags().IsInParentHelp()) {
        return;
    }
    TwXMLItem info(Literal("help"));
    // The item is filled once and serves both the text here and the type's description in
    // RecordControlType.
    control.WriteHelpInfo(info);
    TwString help = info.GetAttribute(Literal("info"));
    const bool section = IsSection(control);
    if (!help.IsEmpty() || section) {
        TwString name = TextBetween(help, "<name>", "</name>");
        const bool window = control.GetControlType() == TwControlType::Window;
        // A window whose help marks no name is headed by its control name.
        if (name.IsEmpty() && window) {
            name = control.GetName();
        }
        ConvertSTMLToHTML(help);
        // Tested first because building the image element saves a picture file, which is needed
        // only when the name really contains an icon tag.
        if (name.FindNoCase(Literal("<img icon")) >= 0) {
            ReplaceIconTags(
                name,
                ImageElement(SaveDocumentationImage(control, windowImage, imagesFolder), false));
        }
        ReplaceIconTags(help, Literal("the"));
        const TwPoint size = control.GetEffectiveSize();
        TwString text = Literal("\n\n");
        // The larger side decides: a control of 200 by 4 pixels still gets its picture, one of 7
        // by 7 gets only the small heading.
        if ((section || control.GetFlags().GathersChildHelp()) &&
            std::max(size.x, size.y) >= PictureMinimalExtent) {
            const char* level = window ? "h1" : "h2";
            text.AppendLiteral("<");
            text.AppendLiteral(level);
            text.AppendLiteral(">");
            text.Append(name);
            text.AppendLiteral("</");
            text.AppendLiteral(level);
            text.AppendLiteral(">\n");
            text.Append(
                ImageElement(SaveDocumentationImage(control, windowImage, imagesFolder), true));
            text.AppendLiteral("\n");
        } else {
            text.AppendLiteral("<h3>");
            text.Append(name);
            text.AppendLiteral("</h3>");
        }
        if (!help.IsEmpty()) {
            text.AppendLiteral("\n<p>\n");
            text.Append(help);
            text.AppendLiteral("\n</p>");
        }
        stream.WriteString(text);
    }
    for (std::size_t index = 0; index < control.GetCaptionButtons().size(); ++index) {
        WriteCaptionButtonHelp(control, index, windowImage, imagesFolder, stream);
    }
    // Types are collected only below a window without an owner, because WriteDocumentationPage
    // prints the control specification only for such a window.
    if (control.GetRoot()->GetWindowState().GetOwnerWindow() == nullptr) {
        RecordControlType(control, info, windowImage, imagesFolder, types);
    }
    // The caption panel is skipped because its buttons have been described above through
    // GetCaptionButtons; walking into it would bring them up again. Hidden children are left out
    // with everything below them.
    for (TwControl* child : control.GetChildren()) {
        if (!child->GetFlags().IsVisible() ||
            TwString::CompareCase(child->GetName(), Literal(CaptionPanelName)) == 0) {
            continue;
        }
        WriteControlDocumentation(*child, stream, windowImage, imagesFolder, types);
    }
}

// ---- the page ----

void WriteDocumentationPage(TwControl& window, const TwString& path, const TwString& textFolder,
                            const std::vector<TwString>& extraFiles) {
    // The order of the steps matters: the check of the folder comes before anything is written,
    // the folder is ready before the first picture, and the types are printed only after the walk
    // that collects them. Failures leave as exceptions, which ExportDocumentationPage turns into a
    // message.
    const TwString images = CombinePath(GetPathDirectory(path), Literal("images"));
    const TwString marker = CombinePath(images, Literal(ExportMarkerName));
    // Only a folder an export made is emptied: an "images" folder of the user's own is kept.
    if (PathExists(images) && !PathExists(marker)) {
        TwStringList entries;
        ListDirectoryFiles(true, true, TwString(), images, false, entries, nullptr, nullptr);
        // An "images" folder that is empty is accepted even without the marker, as there is
        // nothing in it to lose.
        if (entries.Count() > 0) {
            TwString message = Literal("The folder \"");
            message.Append(images);
            message.AppendLiteral("\" holds files of its own. Please choose another folder for "
                                  "the documentation.");
            TwThrow(message);
        }
    }
    // Opening empties an existing page, so it happens only after the check above; a refused folder
    // leaves the earlier page as it was.
    TwStdFileStream file(path, WriteNew);
    try {
        if (PathExists(images)) {
            ScanDirectory(images, false);
        }
    } catch (const TwException&) {
        // A folder that cannot be removed keeps what it has; the pictures replace theirs.
    }
    try {
        CreatePath(images);
        // The marker is written anew for each export. Without it the next export to the same place
        // would find pictures in an unmarked folder and refuse it.
        TwStdFileStream(marker, WriteNew).Close();
    } catch (const TwException&) {
        // Writing the first picture reports the folder that is missing.
    }
    // The window is copied once and all control pictures are cut from this copy, so they show the
    // same moment.
    TwBitmap windowImage;
    CopyWindowImage(window, windowImage);

    const TwString moduleName = PlainModuleName();
    file.WriteLine(Literal("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    // The page is written as UTF-8 (help texts may hold any character), so it says so.
    file.WriteLine(Literal("<?xml version=\"1.0\" encoding=\"utf-8\"?><html "
                           "xmlns=\"http://www.w3.org/1999/xhtml\">"));
    file.WriteLine(Literal("<head>"));
    file.WriteLine(Join({Literal("<title>"), moduleName, Literal("</title>")}));
    file.WriteLine(Literal("<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />"));
    file.WriteLine(Literal("</head>"));
    file.WriteLine(Literal("<body>"));
    // The file goes into the page at the current position, so the order of the calls is the order
    // of the texts on the page.
    const auto appendText = [&](const TwString& name) {
        LoadFileIntoStream(CombinePath(textFolder, name), file);
    };
    appendText(Literal("GENDOC_INTRO.txt"));

    TwDocumentationTypeTable types;
    WriteControlDocumentation(window, file, windowImage, images, types);

    for (const TwString& extra : extraFiles) {
        appendText(extra);
    }
    // The names run from "GENDOC_1.txt" to "GENDOC_9.txt", and their texts come after the extra
    // files.
    for (int number = 1; number <= 9; ++number) {
        appendText(Join({Literal("GENDOC_"), Int32ToString(number), Literal(".txt")}));
    }
    if (window.GetWindowState().GetOwnerWindow() == nullptr) {
        for (int line = 0; line < 4; ++line) {
            file.WriteLine(TwString());
        }
        file.WriteLine(Literal("<br /><h1>Control specification</h1><br />"));
        file.WriteLine(TwString());
        file.WriteLine(TranslateText(
            Literal("<p>Here we will discuss the general properties of all application controls. "
                    "The question-mark buttons and the F1 key over a control show what the "
                    "control does; hold Ctrl, Alt, Shift or a combination of them with F1 when "
                    "another application takes the key.</p>")));
        // The types come out bucket by bucket and sorted by name only within a bucket, so the list
        // as a whole is not alphabetical.
        for (int bucket = 0; bucket < TwDocumentationTypeTable::BucketCount; ++bucket) {
            for (const TwDocumentationTypeTable::Entry& entry : types.GetBucket(bucket)) {
                file.WriteLine(entry.html);
                file.WriteLine(TwString());
                file.WriteLine(TwString());
            }
        }
    }
    appendText(Literal("GENDOC_OUTRO.txt"));
    file.WriteLine(Literal("</body>"));
    file.Close();
}

// Shows a TwException to the user over the window and returns false, so callers need not report it
// again. Exceptions of other types pass through.
bool ExportDocumentationPage(TwControl& window, const TwString& path, const TwString& textFolder,
                             const std::vector<TwString>& extraFiles) {
    try {
        WriteDocumentationPage(window, path, textFolder, extraFiles);
        return true;
    } catch (const TwException& failure) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(failure.GetMessage(), TwTextAlignMiddleLine), &window);
        return false;
    }
}

// ---- the screenshot ----

TwString SaveWindowScreenshot(TwControl& window, const TwString& folder) {
    // The object needs a name: an unnamed temporary would be destroyed at the end of this line,
    // and the wait cursor with it.
    const ForcedCursor wait(WaitCursor);
    TwBitmap image;
    CopyWindowImage(window, image);
    TwString name = PlainModuleName();
    // The word is taken out wherever it stands, without regard to case. If nothing remains, or
    // there was no module name, the window's own name is used.
    name.ReplaceNoCase(Literal("Tarvelwork "), TwString());
    if (name.IsEmpty()) {
        name = window.GetName();
    }
    name = CleanDocumentationFileName(name);
    TwString path;
    // Takes the first unused number: with 00 and 01 present, the path for 02 does not exist and
    // ends the loop.
    for (int number = 0; number <= LastScreenshotNumber; ++number) {
        TwString digits = Int32ToString(number);
        // Two digits keep the files in the order of their numbers when a folder is sorted by name.
        if (number < 10) {
            digits = Join({Literal("0"), digits});
        }
        path = CombinePath(folder, Join({name, digits, Literal(".png")}));
        if (!PathExists(path)) {
            break;
        }
    }
    SavePng(image, path);
    return path;
}

// ---- the help button's tools ----

namespace {

// Null until a chooser is set; the export then does nothing.
TwDocumentationPageChooser documentationPageChooser = nullptr;

} // namespace

TwDocumentationPageChooser
TwSetDocumentationPageChooser(TwDocumentationPageChooser chooser) noexcept {
    // The previous chooser is returned so that a caller can put it back later.
    const TwDocumentationPageChooser previous = documentationPageChooser;
    documentationPageChooser = chooser;
    return previous;
}

void TwExportWindowDocumentation(TwControl& window) {
    TwString path;
    // Without a chooser, or when it returns false, nothing is exported and no message appears.
    if (documentationPageChooser == nullptr || !documentationPageChooser(window, path)) {
        return;
    }
    // The registered files are copied in their order, which is the order in which the page shows
    // them.
    const TwStringList& registered = TwGetDocumentationIncludeFiles();
    std::vector<TwString> extraFiles;
    for (int index = 0; index < registered.Count(); ++index) {
        extraFiles.push_back(registered[index]);
    }
    // The result can be ignored, since a failure has already been shown to the user.
    ExportDocumentationPage(window, path, GetSystemPath(TwSystemPathUserDocuments), extraFiles);
}

void TwSaveWindowScreenshotForUser(TwControl& window) {
    // The folder is looked up inside the try block as well, so a TwException from that lookup also
    // ends in a message.
    try {
        SaveWindowScreenshot(window, GetSystemPath(TwSystemPathUserDocuments));
    } catch (const TwException& failure) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(failure.GetMessage(), TwTextAlignMiddleLine), &window);
    }
}
