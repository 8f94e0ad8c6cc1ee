// The payload reader finds the trailer, refuses sizes that do not fit and gives the bare program.
#include "setup/sfx.h"

#include "setup_test_support.h"
#include "testing/little_endian.h"

namespace {

std::string Trailer(std::uint64_t size) {
    return "TWSXTWSX" + LittleEndian(size, 8);
}

std::string ReadAll(TwStream& stream) {
    std::string bytes;
    char chunk[64];
    for (std::int32_t read = 0; (read = stream.Read(chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(read));
    }
    return bytes;
}

using TwSfxTest = TwSetupTest;

TEST_F(TwSfxTest, PayloadAndProgramImage) {
    const std::string program = "\x7f"
                                "ELF program bytes";
    struct Case {
        const char* name;
        std::string file;
        bool open;
        std::string payload;
    };
    const Case cases[] = {
        {"payload", program + "PAYLOAD" + Trailer(7), true, "PAYLOAD"},
        {"empty payload", program + Trailer(0), true, ""},
        {"no magic", program + "PAYLOAD" + "TWSXTWSY" + Trailer(7).substr(8), false, ""},
        {"shorter than a trailer", "TWSX", false, ""},
    };
    for (const Case& c : cases) {
        WriteFile(Native("/program"), c.file);
        TwSfx sfx(Path("/program"));
        ASSERT_EQ(sfx.IsOpen(), c.open) << c.name;
        const std::string bare = c.open ? program : c.file;
        EXPECT_EQ(ReadAll(*sfx.OpenProgramImage()), bare) << c.name;
        if (c.open) {
            EXPECT_EQ(sfx.GetSize(), static_cast<std::int64_t>(c.payload.size()));
            EXPECT_EQ(ReadAll(sfx), c.payload) << c.name;
            // Seeking from the end counts from the payload's end.
            sfx.Seek(-2, TwStream::FromEnd);
            EXPECT_EQ(ReadAll(sfx),
                      c.payload.substr(c.payload.size() >= 2 ? c.payload.size() - 2 : 0));
        }
    }
}

TEST_F(TwSfxTest, SizeBeyondTheFileIsRefused) {
    for (const std::uint64_t size :
         {std::uint64_t{19}, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
        WriteFile(Native("/program"), "program" + Trailer(size));
        EXPECT_EQ(MessageOf([&] { TwSfx sfx(Path("/program")); }),
                  "The installer payload is damaged or truncated. Please download the installer "
                  "again.")
            << size;
    }
}

} // namespace
