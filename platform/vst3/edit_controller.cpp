/*
 * Keeps a plug-in's parameters, units and program lists on the controller side and answers the
 * host's questions about them. A host call brings a parameter id or index, the container turns it
 * into a parameter object, and that object's virtual methods do the clamping, text and plain-value
 * work, so a derived parameter changes the answers without a change to the controller. Edits run
 * the other way, through the handler given to setComponentHandler, and get a failure code while
 * none is set. The unit layer adds lists of its own and empties them in terminate before passing
 * the call down.
 */
#include "platform/vst3/edit_controller.h"

#include "platform/vst3/string128.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Decimals of a continuous parameter's text.
constexpr int kValueDecimals = 4;

Vst::ParamValue Clamp01(Vst::ParamValue value) noexcept {
    // Comparisons with NaN are false, so the negated test catches it where value < 0.0 would let
    // it through.
    if (!(value >= 0.0)) { // also NaN
        return 0.0;
    }
    return value > 1.0 ? 1.0 : value;
}

} // namespace

// ---- TwVst3Parameter ----

TwVst3Parameter::TwVst3Parameter(const Vst::ParameterInfo& info)
    : info(info), valueNormalized(info.defaultNormalizedValue) {}

TwVst3Parameter::~TwVst3Parameter() = default;

bool TwVst3Parameter::setNormalized(Vst::ParamValue value) noexcept {
    const Vst::ParamValue clamped = Clamp01(value);
    // Compared after clamping, so 1.7 sent to a parameter already at 1.0 reports no change.
    if (clamped == valueNormalized) {
        return false;
    }
    valueNormalized = clamped;
    return true;
}

void TwVst3Parameter::toString(Vst::ParamValue value, Vst::String128 text) const noexcept {
    if (text == nullptr) {
        return;
    }
    if (info.stepCount == 1) {
        TwVst3CopyString(text, Vst::kString128Size, value > 0.5 ? "On" : "Off");
        return;
    }
    char digits[64];
    // to_chars writes no terminator, so one byte is held back for it. 0.25 gives "0.2500"; 1e60
    // would need 66 characters in this form, does not fit into 63 and ends as an empty text.
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value,
                                      std::chars_format::fixed, kValueDecimals);
    *(result.ec == std::errc() ? result.ptr : digits) = 0;
    TwVst3CopyString(text, Vst::kString128Size, digits);
}

bool TwVst3Parameter::fromString(const Vst::TChar* text, Vst::ParamValue& value) const noexcept {
    if (text == nullptr) {
        return false;
    }
    // Narrow the leading number part (digits, sign, point, exponent) to ASCII.
    char ascii[Vst::kString128Size];
    int length = 0;
    int index = 0;
    // from_chars skips neither blanks nor a plus sign, so both are stepped over before the copy; a
    // minus sign it reads itself.
    while (text[index] == u' ' || text[index] == u'\t') {
        ++index;
    }
    if (text[index] == u'+') {
        ++index;
    }
    // The bound keeps one element free for the terminator; longer text is cut there.
    for (; text[index] != 0 && length < Vst::kString128Size - 1; ++index) {
        const char16_t unit = text[index];
        // Stopping here keeps the cast below from making a digit out of another character: U+0131
        // would be narrowed to 0x31, which is "1".
        if (unit >= 0x80) {
            break;
        }
        ascii[length++] = static_cast<char>(unit);
    }
    ascii[length] = 0;
    double parsed = 0.0;
    // Parsing ends at the first character that cannot belong to the number, so "0.5 dB" gives 0.5.
    const auto result = std::from_chars(ascii, ascii + length, parsed);
    if (result.ec != std::errc() || !std::isfinite(parsed)) {
        return false;
    }
    // Written only on success, so a refused text leaves the caller's value as it was. The number
    // is not clamped here: "5" gives 5.0, and setNormalized does the limiting.
    value = parsed;
    return true;
}

// A derived parameter with a real range has to override this and toNormalized as a pair, so that
// one undoes the other; the controller's conversion calls go through both.
Vst::ParamValue TwVst3Parameter::toPlain(Vst::ParamValue value) const noexcept {
    return value;
}

Vst::ParamValue TwVst3Parameter::toNormalized(Vst::ParamValue plainValue) const noexcept {
    return plainValue;
}

// ---- TwVst3ParameterContainer ----

TwVst3ParameterContainer::TwVst3ParameterContainer() = default;
TwVst3ParameterContainer::~TwVst3ParameterContainer() = default;

TwVst3Parameter* TwVst3ParameterContainer::addParameter(const Vst::ParameterInfo& info) {
    return addParameter(std::make_unique<TwVst3Parameter>(info));
}

TwVst3Parameter*
TwVst3ParameterContainer::addParameter(std::unique_ptr<TwVst3Parameter> parameter) {
    if (!parameter) {
        return nullptr;
    }
    // Taken before the move, which leaves parameter empty. The address stays valid while the list
    // grows, because only the owning pointers are relocated, and ends with removeAll.
    TwVst3Parameter* added = parameter.get();
    parameters.push_back(std::move(parameter));
    // Assignment replaces an earlier entry: adding ids 7, 9, 7 leaves id 7 at index 2 while the
    // count is 3. The id is read only now, so changing it later through the mutable getInfo does
    // not move the map entry.
    indexById[added->getInfo().id] = parameters.size() - 1;
    return added;
}

TwVst3Parameter*
TwVst3ParameterContainer::addParameter(std::u16string_view title, std::u16string_view units,
                                       Vst::int32 stepCount, Vst::ParamValue defaultNormalized,
                                       Vst::int32 flags, Vst::ParamID id, Vst::UnitID unitId,
                                       std::u16string_view shortTitle) {
    Vst::ParameterInfo info{};
    info.id = id;
    TwVst3CopyString(info.title, title);
    TwVst3CopyString(info.shortTitle, shortTitle);
    TwVst3CopyString(info.units, units);
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultNormalized;
    info.unitId = unitId;
    info.flags = flags;
    return addParameter(info);
}

TwVst3Parameter* TwVst3ParameterContainer::getParameter(Vst::ParamID id) const noexcept {
    // find instead of operator[], so that an unknown id adds no entry. A stored index stays right
    // because parameters are appended or removed all together, never one by one.
    const auto found = indexById.find(id);
    return found == indexById.end() ? nullptr : parameters[found->second].get();
}

TwVst3Parameter* TwVst3ParameterContainer::getParameterByIndex(Vst::int32 index) const noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= parameters.size()) {
        return nullptr;
    }
    return parameters[static_cast<std::size_t>(index)].get();
}

// Both containers must be emptied together, or the map would keep indexes past the end of the
// list. Pointers handed out earlier by addParameter or getParameter are dead afterwards.
void TwVst3ParameterContainer::removeAll() noexcept {
    indexById.clear();
    parameters.clear();
}

// ---- TwVst3EditController ----

TwVst3EditController::TwVst3EditController() = default;
TwVst3EditController::~TwVst3EditController() = default;

Vst::tresult TwVst3EditController::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    // A match has already added the reference, so nothing more is counted here. FUnknown itself is
    // not tried and goes down to the component base with the other identifiers.
    if (TwVst3TryInterface<Vst::IEditController>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IEditController2>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3ComponentBase::queryInterface(iid, obj);
}

Vst::tresult TwVst3EditController::initialize(Vst::FUnknown* context) {
    return TwVst3ComponentBase::initialize(context);
}

Vst::tresult TwVst3EditController::terminate() {
    parameters.removeAll();
    // Gives the host's handlers back now instead of in the destructor; later edit calls then
    // answer as if no handler had been set.
    componentHandler.Reset();
    componentHandler2.Reset();
    return TwVst3ComponentBase::terminate();
}

// The stream is left unread; a controller that mirrors the processor's state overrides this.
Vst::tresult TwVst3EditController::setComponentState(Vst::IBStream*) {
    return Vst::kNotImplemented;
}

Vst::tresult TwVst3EditController::setState(Vst::IBStream*) {
    return Vst::kNotImplemented;
}

Vst::tresult TwVst3EditController::getState(Vst::IBStream*) {
    return Vst::kNotImplemented;
}

Vst::int32 TwVst3EditController::getParameterCount() {
    return parameters.getParameterCount();
}

Vst::tresult TwVst3EditController::getParameterInfo(Vst::int32 paramIndex,
                                                    Vst::ParameterInfo& info) {
    const TwVst3Parameter* parameter = parameters.getParameterByIndex(paramIndex);
    if (parameter == nullptr) {
        return Vst::kResultFalse;
    }
    info = parameter->getInfo();
    return Vst::kResultTrue;
}

Vst::tresult TwVst3EditController::getParamStringByValue(Vst::ParamID id,
                                                         Vst::ParamValue valueNormalized,
                                                         Vst::String128 string) {
    // Tested before the lookup, so a null buffer is reported as such even when the id is unknown
    // too.
    if (string == nullptr) {
        return Vst::kInvalidArgument;
    }
    const TwVst3Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr) {
        return Vst::kResultFalse;
    }
    // Formats the value passed in, not the stored one, so the host can ask for the text of a value
    // without setting it.
    parameter->toString(valueNormalized, string);
    return Vst::kResultTrue;
}

Vst::tresult TwVst3EditController::getParamValueByString(Vst::ParamID id, Vst::TChar* string,
                                                         Vst::ParamValue& valueNormalized) {
    const TwVst3Parameter* parameter = parameters.getParameter(id);
    // The id is settled first; a null string is then refused by fromString itself.
    if (parameter == nullptr || !parameter->fromString(string, valueNormalized)) {
        return Vst::kResultFalse;
    }
    return Vst::kResultTrue;
}

Vst::ParamValue TwVst3EditController::normalizedParamToPlain(Vst::ParamID id,
                                                             Vst::ParamValue valueNormalized) {
    const TwVst3Parameter* parameter = parameters.getParameter(id);
    return parameter == nullptr ? valueNormalized : parameter->toPlain(valueNormalized);
}

Vst::ParamValue TwVst3EditController::plainParamToNormalized(Vst::ParamID id,
                                                             Vst::ParamValue plainValue) {
    const TwVst3Parameter* parameter = parameters.getParameter(id);
    return parameter == nullptr ? plainValue : parameter->toNormalized(plainValue);
}

Vst::ParamValue TwVst3EditController::getParamNormalized(Vst::ParamID id) {
    const TwVst3Parameter* parameter = parameters.getParameter(id);
    return parameter == nullptr ? 0.0 : parameter->getNormalized();
}

Vst::tresult TwVst3EditController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value) {
    TwVst3Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr) {
        return Vst::kResultFalse;
    }
    // The changed flag is dropped: success means that the id is known, even if the value was
    // clamped or the same. Nothing is reported to the handler from here.
    parameter->setNormalized(value);
    return Vst::kResultTrue;
}

Vst::tresult TwVst3EditController::setComponentHandler(Vst::IComponentHandler* handler) {
    // Also covers null when no handler is set; the extension found earlier still belongs to this
    // handler.
    if (handler == componentHandler.Get()) {
        return Vst::kResultTrue;
    }
    componentHandler.Share(handler);
    // Asked anew for each handler, so the extension cannot outlive the handler it came from: null,
    // or a handler without it, gives an empty pointer that replaces the old one. The temporary's
    // reference is released after the assignment has added its own, which leaves one.
    componentHandler2 = TwVst3Query<Vst::IComponentHandler2>(handler);
    return Vst::kResultTrue;
}

Vst::IPlugView* TwVst3EditController::createView(Vst::FIDString) {
    return nullptr;
}

Vst::tresult TwVst3EditController::setKnobMode(Vst::KnobMode mode) {
    knobMode = mode;
    return Vst::kResultTrue;
}

Vst::tresult TwVst3EditController::openHelp(Vst::TBool) {
    return Vst::kResultFalse;
}

Vst::tresult TwVst3EditController::openAboutBox(Vst::TBool) {
    return Vst::kResultFalse;
}

// Opens a gesture: performEdit calls follow and endEdit closes it, with the same id. The order is
// up to the caller, as no state is kept here.
Vst::tresult TwVst3EditController::beginEdit(Vst::ParamID id) {
    return componentHandler ? componentHandler->beginEdit(id) : Vst::kResultFalse;
}

// Only forwards. The stored value does not follow, so a caller that wants getParamNormalized to
// show the edit also calls setParamNormalized.
Vst::tresult TwVst3EditController::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized) {
    return componentHandler ? componentHandler->performEdit(id, valueNormalized)
                            : Vst::kResultFalse;
}

Vst::tresult TwVst3EditController::endEdit(Vst::ParamID id) {
    return componentHandler ? componentHandler->endEdit(id) : Vst::kResultFalse;
}

Vst::tresult TwVst3EditController::setDirty(bool state) {
    // With no handler at all the answer is kNotImplemented too, unlike the kResultFalse of the
    // three edit calls above.
    return componentHandler2 ? componentHandler2->setDirty(state ? 1 : 0) : Vst::kNotImplemented;
}

Vst::tresult TwVst3EditController::requestOpenEditor(Vst::FIDString name) {
    return componentHandler2 ? componentHandler2->requestOpenEditor(name) : Vst::kNotImplemented;
}

// Brackets the edits of several parameters that belong together; pair it with finishGroupEdit.
Vst::tresult TwVst3EditController::startGroupEdit() {
    return componentHandler2 ? componentHandler2->startGroupEdit() : Vst::kNotImplemented;
}

Vst::tresult TwVst3EditController::finishGroupEdit() {
    return componentHandler2 ? componentHandler2->finishGroupEdit() : Vst::kNotImplemented;
}

// ---- TwVst3EditControllerEx1 ----

TwVst3EditControllerEx1::TwVst3EditControllerEx1() = default;
TwVst3EditControllerEx1::~TwVst3EditControllerEx1() = default;

Vst::tresult TwVst3EditControllerEx1::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    // Only the unit interface is added at this level; the rest is answered by the edit controller
    // and then its base.
    if (TwVst3TryInterface<Vst::IUnitInfo>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3EditController::queryInterface(iid, obj);
}

Vst::tresult TwVst3EditControllerEx1::terminate() {
    units.clear();
    programLists.clear();
    // Without this a controller initialized again would start on a unit whose list entry is gone.
    selectedUnit = Vst::kRootUnitId;
    return TwVst3EditController::terminate();
}

void TwVst3EditControllerEx1::addUnit(const Vst::UnitInfo& unit) {
    // The order of adding is the unitIndex order the host sees.
    units.push_back(unit);
}

void TwVst3EditControllerEx1::addProgramList(const Vst::ProgramListInfo& list,
                                             std::vector<std::u16string> names) {
    ProgramList entry{list, std::move(names)};
    // Counted from entry.names because names has been moved from by now. The caller's programCount
    // is overwritten: three names give 3, whatever it held.
    entry.info.programCount = static_cast<Vst::int32>(entry.names.size());
    programLists.push_back(std::move(entry));
}

Vst::int32 TwVst3EditControllerEx1::getUnitCount() {
    return static_cast<Vst::int32>(units.size());
}

Vst::tresult TwVst3EditControllerEx1::getUnitInfo(Vst::int32 unitIndex, Vst::UnitInfo& info) {
    if (unitIndex < 0 || static_cast<std::size_t>(unitIndex) >= units.size()) {
        return Vst::kResultFalse;
    }
    info = units[static_cast<std::size_t>(unitIndex)];
    return Vst::kResultTrue;
}

Vst::int32 TwVst3EditControllerEx1::getProgramListCount() {
    return static_cast<Vst::int32>(programLists.size());
}

Vst::tresult TwVst3EditControllerEx1::getProgramListInfo(Vst::int32 listIndex,
                                                         Vst::ProgramListInfo& info) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= programLists.size()) {
        return Vst::kResultFalse;
    }
    info = programLists[static_cast<std::size_t>(listIndex)].info;
    return Vst::kResultTrue;
}

Vst::tresult TwVst3EditControllerEx1::getProgramName(Vst::ProgramListID listId,
                                                     Vst::int32 programIndex, Vst::String128 name) {
    if (name == nullptr) {
        return Vst::kInvalidArgument;
    }
    for (const ProgramList& list : programLists) {
        if (list.info.id == listId) {
            // The first list with the id decides. An index outside it ends the search, so a later
            // list with the same id is not consulted.
            if (programIndex < 0 || static_cast<std::size_t>(programIndex) >= list.names.size()) {
                return Vst::kResultFalse;
            }
            TwVst3CopyString(
                name, Vst::kString128Size,
                std::u16string_view(list.names[static_cast<std::size_t>(programIndex)]));
            return Vst::kResultTrue;
        }
    }
    return Vst::kResultFalse;
}

Vst::tresult TwVst3EditControllerEx1::getProgramInfo(Vst::ProgramListID, Vst::int32, Vst::CString,
                                                     Vst::String128) {
    return Vst::kResultFalse;
}

Vst::tresult TwVst3EditControllerEx1::hasProgramPitchNames(Vst::ProgramListID, Vst::int32) {
    return Vst::kResultFalse;
}

Vst::tresult TwVst3EditControllerEx1::getProgramPitchName(Vst::ProgramListID, Vst::int32,
                                                          Vst::int16, Vst::String128) {
    return Vst::kResultFalse;
}

Vst::tresult TwVst3EditControllerEx1::selectUnit(Vst::UnitID unitId) {
    // Stored as given, without a lookup in units.
    selectedUnit = unitId;
    return Vst::kResultTrue;
}

Vst::tresult TwVst3EditControllerEx1::getUnitByBus(Vst::MediaType, Vst::BusDirection, Vst::int32,
                                                   Vst::int32, Vst::UnitID&) {
    // The unit reference is not written, so the caller must check the result before using it.
    return Vst::kResultFalse;
}

Vst::tresult TwVst3EditControllerEx1::setUnitProgramData(Vst::int32, Vst::int32, Vst::IBStream*) {
    return Vst::kResultFalse;
}
