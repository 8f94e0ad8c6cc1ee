// tw_style_pack_generator: draws every image of the project's style pack and writes the
// definition with its images and fonts as one style pack file.
//
// tw_style_pack_generator <definition.xml> <output.twrf> [--font <id>=<file>]...
//                         [--preview <sheet.png>]
// Fails (exit 1) when the definition names an image the generator does not draw, or when a
// drawn texture is named nowhere, so that the pack and its definition never drift apart.
#include "foundation/core/exception.h"
#include "streams/std_file_stream.h"
#include "styles/pack/generator/pack_images.h"
#include "styles/pack/generator/pack_writer.h"
#include "xml/xml_item.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks a style definition against the images the pack code can paint, then packs both together.
// CollectImageIds gathers the ids the definition names into one lower-case set, and Run strikes
// ids off that set while it paints textures, icons and pictures. A texture missing from the set or
// an id left over at the end stops the run. Each image goes through the same bitmap to the writer
// and to the preview sheet. The pack is written only after every check has passed, so a definition
// that does not match produces no output.
std::string ToStd(const TwString& text) {
    const TwCharBuffer chars = text.ToChars(true);
    return chars.GetChars();
}

// Changes only the ASCII letters A to Z and leaves other bytes alone, so UTF-8 text passes through
// intact. "IconOK" becomes "iconok", which is how the painted images spell their ids.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The image ids the element blocks name: the "id" of every texture ("image" elements with an
// id) and the check-box icons of "controlcheckbox".
void CollectImageIds(const TwXMLItem& item, std::set<std::string>& ids) {
    // Names and ids are folded to lower case before use, so the definition may write them in
    // either case.
    const std::string name = Lower(ToStd(item.GetName()));
    if (name == "image" && item.FindAttribute("id") != nullptr) {
        ids.insert(Lower(ToStd(item.GetAttribute("id"))));
    }
    if (name == "controlcheckbox") {
        // A check box names its icons in attributes of its own, not through image elements, so
        // they have to be collected separately. Repeats collapse in the set.
        for (const char* key : {"iconon", "iconoff", "icongrayed"}) {
            ids.insert(Lower(ToStd(item.GetRequiredAttribute(key))));
        }
    }
    // Goes down into every element, matched or not, so an id counts at whatever depth it stands.
    for (int i = 0; i < item.GetSubItemCount(); ++i) {
        CollectImageIds(*item.GetSubItem(i), ids);
    }
}

// Each image gets a new, fully transparent canvas. Resolve creates the bitmap anew at the image's
// size, so the caller can reuse one bitmap for images of different sizes.
void Draw(const TwPackImage& image, TwBitmap& bitmap) {
    TwPackCanvas canvas(image.width, image.height);
    image.paint(canvas);
    canvas.Resolve(bitmap);
}

// Lays every image out on one sheet, at twice its size over a light background, for looking at.
class PreviewSheet {
public:
    // Keeps its own copy because the caller paints the next image into the same bitmap.
    void Add(const TwBitmap& image) {
        images.push_back(std::make_unique<TwBitmap>());
        images.back()->CopyFrom(image);
    }
    void Save(const TwString& path) const {
        // A cell holds 96 pixels of picture, a 48 pixel image at double size, with a 4 pixel
        // margin on each side.
        constexpr int Cell = 104;
        constexpr int Columns = 12;
        // Rounds up to whole rows: 25 images give (25 + 11) / 12 = 3.
        const int rows = (static_cast<int>(images.size()) + Columns - 1) / Columns;
        TwBitmap sheet(TwSize{Cell * Columns, Cell * rows}, false);
        // The background must be there before the images, because the mix below reads it back from
        // the sheet.
        sheet.Fill(TwPackColor(0xFFFFFF));
        for (std::size_t i = 0; i < images.size(); ++i) {
            const TwBitmap& image = *images[i];
            const int left = static_cast<int>(i % Columns) * Cell + 4;
            const int top = static_cast<int>(i / Columns) * Cell + 4;
            // Halving x and y repeats each source pixel in a 2 by 2 block. The second limit crops
            // images above 48 pixels so that they cannot run into the next cell.
            for (int y = 0; y < 2 * image.GetHeight() && y < Cell - 8; ++y) {
                for (int x = 0; x < 2 * image.GetWidth() && x < Cell - 8; ++x) {
                    const TwColor s = image.At(x / 2, y / 2);
                    TwColor& d = sheet.At(left + x, top + y);
                    auto mix = [&s](std::uint8_t a, std::uint8_t b) {
                        // Source over with straight alpha, matching the unpremultiplied pixels
                        // Resolve produces. Black at alpha 51 over white gives (0 + 255 * 204) /
                        // 255 = 204.
                        return static_cast<std::uint8_t>((a * s.alpha + b * (255 - s.alpha)) / 255);
                    };
                    d = TwColor{mix(s.blue, d.blue), mix(s.green, d.green), mix(s.red, d.red), 255};
                }
            }
        }
        TwStdFileStream file(path, TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        sheet.SavePNG(file);
        file.Close();
    }

private:
    std::vector<std::unique_ptr<TwBitmap>> images;
};

// Returns 2 for a wrong command line and 0 on success. Mismatches between definition and images
// are thrown, and main turns them into exit code 1.
int Run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tw_style_pack_generator <definition.xml> <output.twrf> "
                             "[--font <id>=<file>]... [--preview <sheet.png>]\n");
        return 2;
    }
    TwXMLItem definition;
    definition.LoadFromFile(TwString::FromChars(argv[1]));
    if (Lower(ToStd(definition.GetName())) != "twstyle") {
        throw TwException("tw_style_pack_generator", "The definition's root is not \"twstyle\".");
    }

    TwStylePackWriter writer;
    std::string previewPath;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", option.c_str());
            return 2;
        }
        // Options come in pairs: this step takes the value, the loop's own step moves on to the
        // next option.
        const std::string value = argv[++i];
        if (option == "--font") {
            // Splits at the first equals sign, so the file name may contain more of them:
            // "a=b=c.ttf" is font "a" from file "b=c.ttf". An equals sign in front would leave the
            // id empty and is refused.
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                std::fprintf(stderr, "--font expects <id>=<file>, not %s\n", value.c_str());
                return 2;
            }
            writer.AddFile(value.substr(0, equals), value.substr(equals + 1));
        } else if (option == "--preview") {
            previewPath = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }

    std::set<std::string> named;
    CollectImageIds(definition, named);
    PreviewSheet preview;
    TwBitmap bitmap;
    for (const TwPackImage& texture : TwPackTextures()) {
        // Erasing both tests and strikes off the id. The match is exact against lower-case names,
        // so ids in the image tables must be lower case, and a second texture with the same id
        // would fail here.
        if (named.erase(texture.id) == 0) {
            throw TwException(
                "tw_style_pack_generator",
                TwString::FromChars(("Texture named nowhere: " + std::string(texture.id)).c_str()));
        }
        Draw(texture, bitmap);
        writer.AddImage(texture.id, bitmap);
        preview.Add(bitmap);
    }
    for (const auto& table :
         {TwPackIcons(), TwPackMessagePictures(), TwPackFileIcons(), TwPackGraphImages()}) {
        for (const TwPackImage& image : table) {
            // Unlike a texture, an image of these tables may go unnamed in the definition, so the
            // result of the erase is ignored and the image is packed either way.
            named.erase(image.id);
            Draw(image, bitmap);
            writer.AddImage(image.id, bitmap);
            preview.Add(bitmap);
        }
    }
    for (const TwPackCursor& cursor : TwPackCursors()) {
        Draw(cursor.image, bitmap);
        // The outline works on finished pixels, so it has to come after Draw and before the cursor
        // is handed to the writer.
        TwOutlineImage(bitmap, TwPackColor(0x000000));
        writer.AddCursor(cursor.image.id, bitmap, {cursor.hotX, cursor.hotY, 50});
        preview.Add(bitmap);
    }
    // What remains was named but struck off by none of the loops above. Cursor ids are not struck
    // off, so naming one as an image also ends here. The message shows the alphabetically first
    // id.
    if (!named.empty()) {
        throw TwException(
            "tw_style_pack_generator",
            TwString::FromChars(("Image named but not drawn: " + *named.begin()).c_str()));
    }

    // Every font id of the definition must have been given.
    TwXMLItem* fonts = definition.GetRequiredSubItem("fonts");
    for (int i = 0; i < fonts->GetSubItemCount(); ++i) {
        const TwXMLItem* font = fonts->GetSubItem(i);
        // A font entry without an id needs no file. The id is looked up as written, without the
        // lower-casing image ids get.
        if (font->FindAttribute("id") != nullptr &&
            !writer.HasResource(ToStd(font->GetAttribute("id")))) {
            throw TwException(
                "tw_style_pack_generator",
                TwString::FromChars(
                    ("No file given for font " + ToStd(font->GetAttribute("id"))).c_str()));
        }
    }

    writer.Write(definition, TwString::FromChars(argv[2]));
    // The sheet is saved after the pack, so a failure here leaves the pack already written.
    if (!previewPath.empty()) {
        preview.Save(TwString::FromChars(previewPath.c_str()));
    }
    return 0;
}

} // namespace

// Turns exceptions into a message on stderr and exit code 1, while Run's own codes pass through
// unchanged.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const TwException& e) {
        const TwCharBuffer message = e.GetMessage().ToChars(true);
        std::fprintf(stderr, "tw_style_pack_generator: %s\n", message.GetChars());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tw_style_pack_generator: %s\n", e.what());
    }
    return 1;
}
