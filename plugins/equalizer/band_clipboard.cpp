/*
 * Turns one band into XML bytes for the clipboard and back. StoreEqualizerBandSettings serves both
 * directions, with the flag of the store context choosing between writing (true) and reading
 * (false). Reading checks size, XML, numbers and type name in that order before it fills a band,
 * and reports each refusal by throwing. Pasting touches the equalizer only after all of this has
 * succeeded.
 */
#include "plugins/equalizer/band_clipboard.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "plugins/equalizer/band_types.h"
#include "plugins/equalizer/equalizer_base.h"
#include "plugins/equalizer/equalizer_settings.h"
#include "streams/memory_stream.h"
#include "windows/window_system.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <cmath>

namespace {

// The record's numeric attributes on the band's item and on its "Harmonics" item.
constexpr const char* NumericAttributes[] = {"x",
                                             "y",
                                             "q",
                                             "enabled",
                                             "Order",
                                             "Harmonics.Depth",
                                             "Harmonics.MaxCount",
                                             "Harmonics.Semitones",
                                             "L",
                                             "R"};

[[noreturn]] void Refuse(const char* attribute) {
    TwThrow(TwFormat(TwString("The equalizer band on the clipboard has an invalid value ({0})."))
                .Insert(TwString(attribute))
                .GetString());
}

// The number must use up the whole text: "12abc" stops after 2 of 5 characters and is refused, as
// is an empty text, which uses none.
bool IsNumber(const TwString& text) {
    double value = 0.0;
    const int used = ParseFiniteDouble(text, value);
    return used > 0 && used == text.GetLength() && std::isfinite(value);
}

// A missing attribute passes; one that is present has to be a number.
void CheckNumber(TwXMLItem& item, const char* name) {
    if (item.HasAttribute(name) && !IsNumber(item.GetAttribute(name))) {
        Refuse(name);
    }
}

} // namespace

std::string TwEqualizerBandToClipboardBytes(const BandPoint& band) {
    TwXMLItem root{TwString(TwEqualizerBandClipboardFormat)};
    // The store function takes a band it can also write to, so it is given a copy of the const
    // argument.
    BandPoint copy = band;
    TwStoreContext context(true, &root);
    StoreEqualizerBandSettings(copy, context);
    TwMemoryStream stream;
    root.Save(stream, false, TwString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

BandPoint TwEqualizerBandFromClipboardBytes(const std::string& bytes) {
    // Checked before parsing, so the work stays bounded and the size fits the 32-bit cast below.
    // Exactly 65536 bytes still pass.
    if (bytes.size() > TwEqualizerBandClipboardLimit) {
        TwThrow("The equalizer band on the clipboard is too large.");
    }
    TwXMLItem root;
    bool loaded = false;
    if (!bytes.empty()) {
        TwMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing left the position at the end; Load has to start at the first byte.
        stream.Seek(0, TwStream::FromStart);
        try {
            loaded = root.Load(stream);
        } catch (const TwException&) {
            loaded = false;
        }
    }
    if (!loaded) {
        TwThrow("The clipboard holds no equalizer band.");
    }
    for (const char* name : NumericAttributes) {
        CheckNumber(root, name);
    }
    // The look-up gives 0 for an unknown name as well as for type 0, so a result of 0 is accepted
    // only when the text is type 0's own key name.
    if (root.HasAttribute("type") && FindBandTypeByKeyName(root.GetAttribute("type")) == 0 &&
        root.GetAttribute("type") != TwString(GetBandTypeKeyName(0))) {
        Refuse("type");
    }
    if (const TwXMLItem* harmonics = root.FindSubItem("Harmonics")) {
        for (int i = 0; i < harmonics->GetAttributeCount(); ++i) {
            if (!IsNumber(harmonics->GetAttributeAt(i).value)) {
                Refuse("Harmonics");
            }
        }
        for (int i = 0; i < harmonics->GetSubItemCount(); ++i) {
            const TwXMLItem* child = harmonics->GetSubItem(i);
            if (child == nullptr || !IsNumber(child->GetAttribute("value"))) {
                Refuse("Harmonics");
            }
        }
    }
    // Defaults go in before the record is read, and Clamp comes last because the checks above test
    // for numbers, not ranges: an x of 9 passes them and is held at 4.30103.
    BandPoint band;
    band.SetDefaults();
    TwStoreContext context(false, &root);
    StoreEqualizerBandSettings(band, context);
    band.Clamp();
    return band;
}

bool TwCopyEqualizerBand(TwWindowSystem& system, const BandPoint& band) {
    return system.SetClipboardData(TwString(TwEqualizerBandClipboardFormat),
                                   TwEqualizerBandToClipboardBytes(band));
}

void TwPasteEqualizerBand(TwWindowSystem& system, TwEqualizerBase& equalizer, int index) {
    std::string bytes;
    if (!system.GetClipboardData(TwString(TwEqualizerBandClipboardFormat), bytes)) {
        TwThrow("The clipboard holds no equalizer band.");
    }
    // Everything that can refuse the data runs before the lock is taken. Only the settings are
    // replaced here; no Update is called and nothing is sent to the host.
    const BandPoint band = TwEqualizerBandFromClipboardBytes(bytes);
    TwLocker locker(equalizer.GetUpdateLock());
    equalizer.GetBand(index) = band;
}
