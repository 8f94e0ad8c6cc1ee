// The tools for the people who write the manuals: an HTML page documenting a window's controls
// from their help texts, with a picture of each control cut from the window, and a screenshot
// of the whole window as PNG.
#pragma once

#include "foundation/string/string.h"

#include <array>
#include <cstdint>
#include <vector>

class TwBitmap;
class TwControl;
class TwStream;

// The control types met in one export: 32 buckets by the low five bits of the type name's hash,
// each sorted by name (TwString::Compare) and searched by halving.
class TwDocumentationTypeTable {
public:
    struct Entry {
        TwString typeName;
        TwString html;
    };
    static constexpr int BucketCount = 32;

    bool Contains(const TwString& typeName) const;
    // Inserts in order; a name already present keeps its first text.
    void Insert(const TwString& typeName, const TwString& html);
    const std::vector<Entry>& GetBucket(int index) const { return buckets[index]; }
    int GetCount() const noexcept { return count; }

private:
    std::array<std::vector<Entry>, BucketCount> buckets;
    int count = 0;
};

// Replaces the rich-text help markup by HTML, tags compared without regard to case: <name>,
// <shortcut>, <shortcutnop>, <control>, <value>, <range>, <reference>, <symbol>, <example>,
// <cred>, <cblue> and <cgreen> become spans of that class; <p> becomes "<br />" and </p>
// nothing; <l1> becomes h2, <l2> and <l3> h1. Other markup stays.
void ConvertSTMLToHTML(TwString& text);

// A file name that stays inside its folder: path separators, control characters and ':' are
// removed; "", "." and ".." give "control".
TwString CleanDocumentationFileName(const TwString& name);

// Cuts the control's rectangle (its effective size at its window origin) out of the window image
// and saves it as PNG in the folder under the cleaned full name (names cut to 56 characters);
// when that file exists, the name followed by 0, 1, ... 999 (999 is overwritten when all exist).
// Returns the file name without folder; an empty window image gives the empty name and saves
// nothing. Failures of the PNG writer throw TwException.
TwString SaveDocumentationImage(TwControl& control, const TwBitmap& windowImage,
                                const TwString& folder);

// Writes the documentation of the control and its shown descendants (depth first, pre-order) to
// the stream: a heading and a picture for windows, panels and controls (and for controls that
// gather their children's help) at least 8 pixels large, else a small heading, then the help
// paragraph; the caption buttons' help; and, for a window without owner, the first control of
// each type into the table with its picture in images/controls. Controls not listed in help are
// skipped with their subtree, as is the caption panel ("CaptionPanel") the style lays over the
// caption band. Throws what writing and the images throw.
void WriteControlDocumentation(TwControl& control, TwStream& stream, const TwBitmap& windowImage,
                               const TwString& imagesFolder, TwDocumentationTypeTable& types);

// Writes the page at path (an HTML file, created or emptied) with the folder "images" beside it
// (emptied and marked as the export's; a folder that holds files and no mark is the user's and
// throws before anything is written): the head, the hand-written text files "GENDOC_INTRO.txt",
// "GENDOC_1.txt" ... "GENDOC_9.txt" and "GENDOC_OUTRO.txt" of textFolder (missing ones skipped)
// around the controls' documentation, the extra files (names, read from textFolder as well) after
// it, and for a window without owner the control specification. A caption button's heading shows
// the picture of the button the style shows for it. Throws TwException (from the file system, the
// window copy or an image); the page stays as far as it was written.
void WriteDocumentationPage(TwControl& window, const TwString& path, const TwString& textFolder,
                            const std::vector<TwString>& extraFiles = {});

// WriteDocumentationPage with failures shown in the error box owned by the window; true when
// the page was written whole.
bool ExportDocumentationPage(TwControl& window, const TwString& path, const TwString& textFolder,
                             const std::vector<TwString>& extraFiles = {});

// Saves the window's picture as PNG in the folder: the module name with every "Tarvelwork "
// removed (the window's name without a module), followed by two digits 00 ... 99, the first
// free one (99 is overwritten when all exist). The wait cursor shows meanwhile. Returns the path;
// failures throw TwException.
TwString SaveWindowScreenshot(TwControl& window, const TwString& folder);

// What the "Help" caption button does with Ctrl, Alt and Shift held.
//
// Lets the user pick the page's file (saving); true and the path when one was chosen. Installed
// by the library that has the file dialog; returns the chooser it replaces.
using TwDocumentationPageChooser = bool (*)(TwControl& window, TwString& path);
TwDocumentationPageChooser
TwSetDocumentationPageChooser(TwDocumentationPageChooser chooser) noexcept;
// A click: the page at the chosen path, the hand-written texts and the deliverable's registered
// ones (TwGetDocumentationIncludeFiles) taken from the user's documents folder; nothing without
// a chooser or a choice. Failures are shown in the error box.
void TwExportWindowDocumentation(TwControl& window);
// A right click: the screenshot in the user's documents folder; failures are shown in the error
// box.
void TwSaveWindowScreenshotForUser(TwControl& window);
