// Byte-count texts and digest texts.
#include "setup/installer_utilities.h"

#include "foundation/string/conversion.h"
#include "streams/md5_stream.h"

namespace {

constexpr std::int64_t KiloByte = 1024;
// Each unit starts at ten of itself: 10 kB, 10 MB, 10 GB.
constexpr std::int64_t UnitThreshold = 10;

} // namespace

TwString FormatByteSize(std::int64_t count) {
    const char* const units[] = {" B", " kB", " MB", " GB"};
    std::int64_t divisor = 1;
    int unit = 0;
    while (unit < 3 && count >= UnitThreshold * divisor * KiloByte) {
        divisor *= KiloByte;
        ++unit;
    }
    return Int64ToString(count / divisor).Concat(TwString(units[unit]));
}

TwString GetMD5Text(const void* data, std::int32_t length) {
    TwMD5Stream md5;
    md5.Write(data, length);
    md5.Final();
    return md5.GetDigestText();
}
