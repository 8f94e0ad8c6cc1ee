// Test helpers of the base style and its definition reader: a concrete base style that draws
// nothing, and style packs assembled in memory from a definition text and named resources.
#pragma once

#include "streams/memory_stream.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "testing/exception_message.h"
#include "testing/little_endian.h"
#include "testing/read_file.h"
#include "testing/string_text.h"
#include "windows/color.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace definition_test {

// A base style whose drawing and control-kind operations do nothing.
class NullDrawingStyle : public TwBlankStyleParts<TwBaseStyle> {
public:
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = 0;
        borderY = 0;
    }
    void DrawDecoration(TwControl&, TwDrawer&) override {}
};

// One resource of a pack; `entryAttributes` go onto its directory entry ("hotx=\"3\"").
struct Resource {
    std::string id;
    std::string bytes;
    std::string entryAttributes;
};

// An uncompressed 32-bit TGA of one colour, rows from the top.
inline std::string TgaImage(int width, int height, TwColor colour) {
    std::string bytes = std::string("\0\0\x02", 3) + std::string(5, '\0') + LittleEndian(0, 4);
    bytes += LittleEndian(static_cast<std::uint64_t>(width), 2);
    bytes += LittleEndian(static_cast<std::uint64_t>(height), 2);
    bytes += std::string("\x20\x28", 2);
    for (int pixel = 0; pixel < width * height; ++pixel) {
        bytes += std::string{static_cast<char>(colour.blue), static_cast<char>(colour.green),
                             static_cast<char>(colour.red), static_cast<char>(colour.alpha)};
    }
    return bytes;
}

// A pack whose definition root "twstyle" has the attributes and the body, followed by the
// "resources" directory of the resources.
inline std::string PackBytes(const std::string& rootAttributes, const std::string& body,
                             const std::vector<Resource>& resources) {
    std::string entries;
    std::string data;
    for (const Resource& resource : resources) {
        entries += "<resource id=\"" + resource.id + "\" offset=\"" + std::to_string(data.size()) +
                   "\" size=\"" + std::to_string(resource.bytes.size()) + "\" " +
                   resource.entryAttributes + "/>";
        data += resource.bytes;
    }
    const std::string directory = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<twstyle " +
                                  rootAttributes + ">" + body + "<resources>" + entries +
                                  "</resources></twstyle>";
    return LittleEndian(0, 4) + LittleEndian(directory.size(), 4) + LittleEndian(data.size(), 4) +
           directory + data;
}

inline void LoadPack(TwBaseStyle& style, const std::string& bytes) {
    TwMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.Seek(0, TwStream::FromStart);
    style.LoadResources(stream);
}

} // namespace definition_test
