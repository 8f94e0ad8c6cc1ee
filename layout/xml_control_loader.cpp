// The XML control loader: its registry, lookups and the creation protocols.
#include "layout/xml_control_loader.h"

#include "controls/basic/control_value.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/layout.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/corner_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/combo_edit.h"
#include "controls/lists/directory_tree.h"
#include "controls/lists/file_commands.h"
#include "controls/lists/file_list_box.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/tree_control.h"
#include "controls/text/edit.h"
#include "controls/value/knob.h"
#include "controls/value/tracker.h"
#include "controls/value/value_entry.h"
#include "envelopes/signal_generator_value.h"
#include "layout/basic_control_creators.h"
#include "layout/dialogs/edit_text_dialog.h"
#include "layout/dialogs/file_choosers.h"
#include "layout/dialogs/help_window.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/occupy_border_layout.h"
#include "layout/presets/preset_window.h"
#include "layout/switch_layout.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/name_table_locale.h"
#include "xml/values/name_table_runtime.h"
#include "xml/values/value_enum.h"
#include "xml/values/value_frequency.h"
#include "xml/values/value_number.h"
#include "xml/values/value_pan.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_pitch.h"
#include "xml/values/value_time.h"
#include "xml/values/value_volume.h"
#include "xml/xml_item.h"

#include <cmath>
#include <cstdint>

namespace {

// How TwControl::LoadFromXml reaches the loader.
void CreateChildrenThroughLoader(TwControl* parent, TwXMLItem& element, bool addToLayout) {
    TwControl::TwXmlLoader::Instance().CreateChildren(parent, element, addToLayout);
}

// How value controls make the values of their "value" and "maxvalue" elements.
std::unique_ptr<TwValue> CreateValueThroughLoader(TwXMLItem& element) {
    return TwControl::TwXmlLoader::Instance().CreateValue(element);
}

// Numbers held inside the value: initial value 0 over 0 to 100.
template <typename Number>
std::unique_ptr<Number> MakeNumber() {
    using T = typename Number::Number;
    return std::make_unique<Number>(TwValueStorage<T>(T(0)), T(0), T(100));
}

// A double-valued class made with (own value, minimum, maximum).
template <typename T>
std::unique_ptr<T> MakeDouble(double initial, double minimum, double maximum) {
    return std::make_unique<T>(TwValueStorage<double>(initial), minimum, maximum);
}

// An enumeration held inside the value, starting at its first constant.
template <typename Names>
std::unique_ptr<TwValueEnum<Names>> MakeEnum() {
    return std::make_unique<TwValueEnum<Names>>(TwValueStorage<int>(0));
}

template <typename T>
std::unique_ptr<T> MakeWithOwnValue() {
    return std::make_unique<T>();
}

// The decimal logarithms of 20 Hz and 20 kHz; 2 is 100 Hz.
constexpr double LogFrequencyMinimum = 1.3010299956639813;
constexpr double LogFrequencyMaximum = 4.301029995663981;

} // namespace

template <typename Entry, std::size_t BucketCount>
void TwControl::TwXmlLoader::Table<Entry, BucketCount>::Insert(std::unique_ptr<Entry> entry) {
    auto& bucket = buckets[entry->GetTag().GetHash() & (BucketCount - 1)];
    auto place = bucket.begin();
    while (place != bucket.end() && TwString::Compare((*place)->GetTag(), entry->GetTag()) < 0) {
        ++place;
    }
    bucket.insert(place, std::move(entry));
    ++count;
}

template <typename Entry, std::size_t BucketCount>
Entry* TwControl::TwXmlLoader::Table<Entry, BucketCount>::Find(const TwString& name) const {
    const auto& bucket = buckets[name.GetHash() & (BucketCount - 1)];
    std::size_t low = 0;
    std::size_t high = bucket.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = TwString::Compare(bucket[middle]->GetTag(), name);
        if (order == 0) {
            return bucket[middle].get();
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

namespace {

// Clipboard failures of edits reach the user in the error box (text flags 24: one line,
// centred vertically, as messages are).
void ShowEditError(TwControl& owner, const TwString& message) {
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(message, TwTextAlignMiddleLine),
                                     &owner);
}

// The folder and file commands ask through the modal dialogs.
bool AskFileCommandText(TwControl& owner, const TwString& message, TwString& text) {
    static const TwCharFilter::AllFilter everyCharacter;
    return TwEditTextDialog::Execute(TwContentRef::FromText(message, TwTextAlignMiddleLine), text,
                                     true, &owner, TwString(), &everyCharacter, false);
}

bool AskFileCommandQuestion(TwControl& owner, const TwString& question) {
    return TwMessageDialogWindow::AskQuestion(
        TwContentRef::FromText(question, TwTextAlignMiddleLine), &owner, false);
}

const TwFileCommandPrompts FileCommandPrompts{&AskFileCommandText, &AskFileCommandQuestion,
                                              &ShowEditError};

} // namespace

TwControl::TwXmlLoader& TwControl::TwXmlLoader::Instance() {
    // Made on first use, not at load time: no static constructor in the library.
    static TwXmlLoader loader;
    return loader;
}

TwControl::TwXmlLoader::TwXmlLoader() {
    TwControl::SetXmlChildrenCreator(&CreateChildrenThroughLoader);
    TwControlValue::SetValueMaker(&CreateValueThroughLoader);
    TwMessageDialogWindow::InstallCloseQuestion();
    TwEdit::SetErrorDisplay(&ShowEditError);
    TwInstallEditTextValueEntry();
    TwSetFileCommandPrompts(&FileCommandPrompts);
    TwHelpWindow::Install();
    TwInstallPresetWindow();
    TwInstallFileChoosers();
}

TwControl::TwXmlLoader::~TwXmlLoader() {
    TwRemoveFileChoosers();
    TwRemovePresetWindow();
    TwHelpWindow::Remove();
    TwSetFileCommandPrompts(nullptr);
    TwSetValueEntryPrompt(nullptr);
    TwEdit::SetErrorDisplay(nullptr);
    TwMessageDialogWindow::RemoveCloseQuestion();
    TwControlValue::SetValueMaker(nullptr);
    TwControl::SetXmlChildrenCreator(nullptr);
}

void TwControl::TwXmlLoader::RegisterAll() {
    if (registered) {
        return;
    }
    registered = true;

    AddCreator<Layout<TwLayoutGrid, 1, 0>>("grid");
    AddCreator<Layout<TwLayoutTop>>("top");
    AddCreator<Layout<TwLayoutLeft>>("left");
    AddCreator<Layout<TwLayoutRight>>("right");
    AddCreator<Layout<TwLayoutBottom>>("bottom");
    AddCreator<Layout<TwLayoutCorner>>("corner");
    AddCreator<Layout<TwLayoutVertical>>("vertical");
    AddCreator<Layout<TwLayoutHorizontal>>("horizontal");
    AddCreator<Layout<TwLayoutSwitch>>("overlay");
    AddCreator<Layout<TwLayoutOccupyBorder, 0, 0, 0, 0>>("occupyborder");
    // The creators of the other control classes come with their classes.
    AddCreator<Control<TwControl>>("control");
    AddCreator<Control<TwTracker>>("tracker");
    AddCreator<Control<TwRotator>>("rotator");
    AddCreator<Control<TwKnob>>("knob");
    // Orientation 2 (vertical) over 0 to 100, position 0, page 10, step 1.
    AddCreator<Control<TwScrollBar>>(
        "scrollbar", +[](TwControl* parent) { return new TwScrollBar(parent, TwString(), 2); });
    TwRegisterBasicControlCreators(*this);
    AddCreator<Control<TwTreeControl>>("treecontrol");
    // The edit with a drop-down menu of predefined texts.
    AddCreator<Control<TwComboEdit>>("comboedit");
    AddCreator<Control<TwDirectoryTreeControl>>("directorytree");
    AddCreator<Control<TwFileListBox>>("filelistbox");
    AddCreator<Control<TwFileSelector>>("fileselector");

    AddValueCreator<Value<TwValueNumber<int, int, 1, 0>>>(
        "int", &MakeNumber<TwValueNumber<int, int, 1, 0>>);
    AddValueCreator<Value<TwValueNumber<int, int, 1, 0>>>(
        "int32", &MakeNumber<TwValueNumber<int, int, 1, 0>>);
    AddValueCreator<Value<TwValueNumber<std::int64_t, std::int64_t, 1, 0>>>(
        "int64", &MakeNumber<TwValueNumber<std::int64_t, std::int64_t, 1, 0>>);
    AddValueCreator<Value<TwValueNumber<short, int, 1, 0>>>(
        "int16", &MakeNumber<TwValueNumber<short, int, 1, 0>>);
    AddValueCreator<Value<TwValueNumber<float, double, 0, 0>>>(
        "float", &MakeNumber<TwValueNumber<float, double, 0, 0>>);
    AddValueCreator<Value<TwValueNumber<double, double, 0, 0>>>(
        "double", &MakeNumber<TwValueNumber<double, double, 0, 0>>);
    AddValueCreator<Value<TwValueStepDouble>>("stepdouble", &MakeWithOwnValue<TwValueStepDouble>);
    AddValueCreator<Value<TwValuePercents>>(
        "percents", +[] { return MakeDouble<TwValuePercents>(0.0, 0.0, 1.0); });
    // A described shape starts at the first shape, not at the generator's default (sine).
    AddValueCreator<Value<TwValueSignalGeneratorShape>>(
        "signalgeneratorshape",
        +[] { return std::make_unique<TwValueSignalGeneratorShape>(TwValueStorage<double>(0.0)); });
    AddValueCreator<Value<TwValueFrequency>>(
        "frequency", +[] { return MakeDouble<TwValueFrequency>(1000.0, 20.0, 20000.0); });
    AddValueCreator<Value<TwValueFrequencyLog>>(
        "frequencylog", +[] {
            return MakeDouble<TwValueFrequencyLog>(2.0, LogFrequencyMinimum, LogFrequencyMaximum);
        });
    AddValueCreator<Value<TwValueFrequencyLinear>>(
        "frequencylinear",
        +[] { return MakeDouble<TwValueFrequencyLinear>(1000.0, 20.0, 20000.0); });
    AddValueCreator<Value<TwValueVolume>>(
        "volume", +[] { return MakeDouble<TwValueVolume>(1.0, 0.0, 1.0); });
    AddValueCreator<Value<TwValuePan>>(
        "panorama", +[] { return MakeDouble<TwValuePan>(0.0, -1.0, 1.0); });
    AddValueCreator<Value<TwValuePitch>>(
        "pitch", +[] { return MakeDouble<TwValuePitch>(1.0, 0.25, 4.0); });
    AddValueCreator<Value<TwValueTimeMS>>(
        "timems", +[] { return MakeDouble<TwValueTimeMS>(1.0, 0.0, 1.0); });
    AddValueCreator<Value<TwValueEnum<TwStdIcon>>>("stdicon", &MakeEnum<TwStdIcon>);
    AddValueCreator<Value<TwValueEnum<TwStdBitmap>>>("stdbitmap", &MakeEnum<TwStdBitmap>);
    AddValueCreator<Value<TwValueEnum<TwStdCursor>>>("stdcursor", &MakeEnum<TwStdCursor>);
    AddValueCreator<Value<TwValueEnum<TwStdFont>>>("stdfont", &MakeEnum<TwStdFont>);
    AddValueCreator<Value<TwValueEnum<TwStdColor>>>("stdcolor", &MakeEnum<TwStdColor>);
    AddValueCreator<Value<TwValueEnum<TwHorizontalObjectLayout>>>(
        "horizontalobjectlayout", &MakeEnum<TwHorizontalObjectLayout>);
    AddValueCreator<Value<TwValueEnum<TwVerticalObjectLayout>>>("verticalobjectlayout",
                                                                &MakeEnum<TwVerticalObjectLayout>);
    AddValueCreator<Value<TwValueEnum<TwLocale::Language>>>("language",
                                                            &MakeEnum<TwLocale::Language>);
    AddValueCreator<Value<TwValueEnum<TwLocale::Country>>>("country", &MakeEnum<TwLocale::Country>);
    AddValueCreator<Value<TwValueEnum<TwThreadPriorityNames>>>("threadpriority",
                                                               &MakeEnum<TwThreadPriorityNames>);
    AddValueCreator<Value<TwValueEnum<TwControlType>>>("controltype", &MakeEnum<TwControlType>);
    AddValueCreator<Value<TwValueEnum<TwCaptionType>>>("captiontype", &MakeEnum<TwCaptionType>);
    AddValueCreator<Value<TwValueEnum<TwModalValue>>>("modalvalue", &MakeEnum<TwModalValue>);
    AddValueCreator<Value<TwValueEnum<TwCheckBoxState>>>("checkboxstate",
                                                         &MakeEnum<TwCheckBoxState>);
}

TwControl::TwXmlLoader::Creator* TwControl::TwXmlLoader::FindCreator(const TwXMLItem& element) {
    RegisterAll();
    return creators.Find(element.GetName());
}

std::unique_ptr<TwValue> TwControl::TwXmlLoader::CreateValue(TwXMLItem& element) {
    RegisterAll();
    const TwString type = element.GetRequiredAttribute("type");
    ValueCreator* creator = valueCreators.Find(type);
    if (creator == nullptr) {
        return nullptr;
    }
    return creator->Create(element);
}

void TwControl::TwXmlLoader::CreateChildren(TwControl* parent, TwXMLItem& element,
                                            bool addToLayout) {
    for (TwXMLItem* child : element.GetSubItems()) {
        if (Creator* creator = FindCreator(*child)) {
            creator->Create(parent, *child, addToLayout);
        }
    }
}

void TwControl::TwXmlLoader::Placed(TwControl* control, TwXMLItem& element, bool addToLayout) {
    control->LoadFromXml(element);
    TwControl* parent = control->parent;
    if (!addToLayout || parent == nullptr || parent->clientControl == control ||
        parent->layouts.empty()) {
        return;
    }
    TwLayout* layout = parent->layouts.back();
    layout->AddControl(control);
    layout->LoadControlAttributes(control, element);
}
