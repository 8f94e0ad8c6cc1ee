// The XML control loader: a small form loaded into a tree, the rules of layout elements, the
// failure of one element and the value creators.
#include "layout/xml_control_loader.h"

#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/tests/control_test_peer.h"
#include "layout/tests/fake_layout_style.h"

#include "controls/basic/control_value.h"
#include "envelopes/signal_generator_value.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "layout/tests/xml_form_text.h"
#include "streams/memory_stream.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/name_table_locale.h"
#include "xml/values/name_table_runtime.h"
#include "xml/values/value_enum.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the few attributes the tests need, as a control class reads its own, then lets the
// loader create its children.
class FormControl : public TwControl {
public:
    FormControl(TwControl* parent, const TwString& name) : TwControl(parent, name) {
        SetLayoutRatio({0, 0});
        SetLayoutPlacement(5); // left, top
    }

    void LoadFromXml(TwXMLItem& element) override {
        if (const TwAttribute* id = element.FindAttribute("id")) {
            SetName(id->value);
        }
        SetSizeValue({Read(element, "sizex", GetSizeValue().x), GetSizeValue().y});
        SetSizeValue({GetSizeValue().x, Read(element, "sizey", GetSizeValue().y)});
        SetLayoutRatio({Read(element, "layoutratiox", GetLayoutRatio().x), GetLayoutRatio().y});
        SetLayoutRatio({GetLayoutRatio().x, Read(element, "layoutratioy", GetLayoutRatio().y)});
        if (GetParent() != nullptr && Read(element, "clientlayout", 0) != 0) {
            GetParent()->SetClientControl(this);
        }
        TwControlTestPeer::CreateXmlChildren(*this, element);
    }

private:
    static std::int32_t Read(const TwXMLItem& element, const char* name, std::int32_t value) {
        const TwAttribute* attribute = element.FindAttribute(name);
        return attribute != nullptr ? static_cast<std::int32_t>(ParseInteger(attribute->value))
                                    : value;
    }
};

TwControl::TwXmlLoader& LoaderWithFormControls() {
    static const bool registered = [] {
        TwControl::TwXmlLoader::Instance().AddCreator<TwControl::TwXmlLoader::Control<FormControl>>(
            "formcontrol");
        return true;
    }();
    (void)registered;
    return TwControl::TwXmlLoader::Instance();
}

TwControl* Child(const TwControl& parent, const char* name) {
    for (TwControl* child : parent.GetChildren()) {
        if (child->GetName() == TwString(name)) {
            return child;
        }
    }
    ADD_FAILURE() << "no child " << name;
    return nullptr;
}

const char* const form = R"(<form>
  <top>
    <formcontrol id="title" sizex="50" sizey="10"/>
    <left>
      <formcontrol id="side" sizex="20" sizey="30"/>
    </left>
    <FormControl id="after" sizex="20" sizey="5"/>
  </top>
  <Grid columns="2">
    <formcontrol id="label" sizex="40" sizey="12"/>
    <formcontrol id="value" sizex="60" sizey="12"/>
    <formcontrol id="body" clientlayout="1" layoutratiox="100" layoutratioy="100"/>
  </Grid>
  <item text="data of the form itself"/>
</form>)";

TEST(TwXmlControlLoaderTest, FormBecomesATreeWithItsLayoutsAndPositions) {
    LoaderWithFormControls();
    FakeLayoutStyle style;
    FormControl window(nullptr, "Editor");
    window.SetStyleValue(&style);
    window.SetSizeValue({200, 100});
    const auto element = Parse(form);
    window.LoadFromXml(*element);

    ASSERT_EQ(window.GetChildren().size(), 6u);
    ASSERT_EQ(window.GetLayouts().size(), 3u);
    auto* top = dynamic_cast<TwLayoutTop*>(window.GetLayouts()[0]);
    auto* left = dynamic_cast<TwLayoutLeft*>(window.GetLayouts()[1]);
    auto* grid = dynamic_cast<TwLayoutGrid*>(window.GetLayouts()[2]);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(grid, nullptr);
    TwControl* title = Child(window, "title");
    TwControl* side = Child(window, "side");
    TwControl* after = Child(window, "after");
    TwControl* body = Child(window, "body");
    EXPECT_EQ(title->GetFullName(), TwString("Editor_title"));
    EXPECT_EQ(title->GetOwnerLayout(), top);
    // Controls after a nested layout element go into the nested layout.
    EXPECT_EQ(side->GetOwnerLayout(), left);
    EXPECT_EQ(after->GetOwnerLayout(), left);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetCell(1, 0), Child(window, "value"));
    // The client control inside a layout element is not added to the layout.
    EXPECT_EQ(window.GetClientControl(), body);
    EXPECT_EQ(body->GetOwnerLayout(), nullptr);

    window.UpdateLayoutAreas();
    EXPECT_EQ(title->GetPositionValue(), (TwPoint{0, 0}));
    EXPECT_EQ(side->GetPositionValue(), (TwPoint{0, 10}));
    EXPECT_EQ(after->GetPositionValue(), (TwPoint{0, 40}));
    EXPECT_EQ(Child(window, "label")->GetPositionValue(), (TwPoint{20, 10}));
    EXPECT_EQ(Child(window, "value")->GetPositionValue(), (TwPoint{60, 10}));
    EXPECT_EQ(body->GetWindowRect(), (TwRect{20, 22, 199, 99}));
}

TEST(TwXmlControlLoaderTest, FailingElementStopsTheLoadAndKeepsWhatWasMade) {
    LoaderWithFormControls();
    FormControl window(nullptr, "Editor");
    const auto element = Parse(R"(<form>
      <control/>
      <occupyborder y1="4"><formcontrol id="refused"/></occupyborder>
      <formcontrol id="never"/>
    </form>)");
    try {
        window.LoadFromXml(*element);
        FAIL() << "a control inside an occupy-border element must fail the load";
    } catch (const TwException& e) {
        EXPECT_EQ(e.GetMessage(),
                  TwString("Service \"add control to occupy-space layout\" is not implemented."));
    }
    ASSERT_EQ(window.GetChildren().size(), 2u);
    EXPECT_EQ(window.GetChildren()[1]->GetName(), TwString("refused"));
    EXPECT_EQ(window.GetLayouts().size(), 1u);
}

TEST(TwXmlControlLoaderTest, ValueTypesMatchIgnoringCase) {
    TwControl::TwXmlLoader& loader = LoaderWithFormControls();
    EXPECT_EQ(loader.FindCreator(TwXMLItem("OVERLAY"))->GetTag(), TwString("overlay"));
    EXPECT_EQ(loader.FindCreator(TwXMLItem("listitem")), nullptr);

    using IntValue = TwValueNumber<int, int, 1, 0>;
    TwXMLItem small("value");
    small.SetAttribute("type", "INT");
    small.SetAttribute("value", "7");
    const std::unique_ptr<TwValue> first = loader.CreateValue(small);
    TwXMLItem named("value");
    named.SetAttribute("type", "int32");
    const std::unique_ptr<TwValue> second = loader.CreateValue(named);
    ASSERT_NE(dynamic_cast<IntValue*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<IntValue*>(second.get()), nullptr);
    EXPECT_EQ(first->GetText(), TwString("7"));

    TwXMLItem language("value");
    language.SetAttribute("type", "Language");
    EXPECT_NE(dynamic_cast<TwValueEnum<TwLocale::Language>*>(loader.CreateValue(language).get()),
              nullptr);

    TwXMLItem unknown("value");
    unknown.SetAttribute("type", "colour");
    EXPECT_EQ(loader.CreateValue(unknown), nullptr);
    TwXMLItem untyped("value");
    EXPECT_THROW(loader.CreateValue(untyped), TwException);
}

// Whether a made value is of class T.
template <typename T>
bool Is(const TwValue* value) {
    return dynamic_cast<const T*>(value) != nullptr;
}

TEST(TwXmlControlLoaderTest, EveryValueTypeMakesItsClassAndReadsItsValue) {
    struct Case {
        const char* type;
        bool (*isClass)(const TwValue*);
        const char* value; // the "value" attribute; null: none
        const char* text;  // the text the value then shows; null: not checked
    };
    const Case cases[] = {
        {"stepdouble", &Is<TwValueStepDouble>, nullptr, nullptr},
        {"signalgeneratorshape", &Is<TwValueSignalGeneratorShape>, nullptr, nullptr},
        {"stdicon", &Is<TwValueEnum<TwStdIcon>>, "close", "close"},
        {"stdbitmap", &Is<TwValueEnum<TwStdBitmap>>, nullptr, nullptr},
        {"stdcursor", &Is<TwValueEnum<TwStdCursor>>, nullptr, nullptr},
        {"stdfont", &Is<TwValueEnum<TwStdFont>>, "bold", "bold"},
        {"stdcolor", &Is<TwValueEnum<TwStdColor>>, nullptr, nullptr},
        {"horizontalobjectlayout", &Is<TwValueEnum<TwHorizontalObjectLayout>>, nullptr, nullptr},
        {"verticalobjectlayout", &Is<TwValueEnum<TwVerticalObjectLayout>>, nullptr, nullptr},
        {"threadpriority", &Is<TwValueEnum<TwThreadPriorityNames>>, nullptr, nullptr},
        {"controltype", &Is<TwValueEnum<TwControlType>>, "button", "button"},
        {"CaptionType", &Is<TwValueEnum<TwCaptionType>>, "large", "large"},
        {"modalvalue", &Is<TwValueEnum<TwModalValue>>, "cancel", "cancel"},
        {"checkboxstate", &Is<TwValueEnum<TwCheckBoxState>>, "on", "on"},
    };
    TwControl::TwXmlLoader& loader = LoaderWithFormControls();
    for (const Case& tested : cases) {
        TwXMLItem element("value");
        element.SetAttribute("type", tested.type);
        if (tested.value != nullptr) {
            element.SetAttribute("value", tested.value);
        }
        const std::unique_ptr<TwValue> made = loader.CreateValue(element);
        ASSERT_TRUE(tested.isClass(made.get())) << tested.type;
        if (tested.text != nullptr) {
            EXPECT_EQ(made->GetText(), TwString(tested.text)) << tested.type;
        }
    }
    EXPECT_EQ(loader.GetValueCreatorCount(), 30);

    TwXMLItem shape("value");
    shape.SetAttribute("type", "signalgeneratorshape");
    EXPECT_EQ(loader.CreateValue(shape)->GetText(), TwString("0.000000"))
        << "a described shape starts at shape 0, not at the sine";
}

TEST(TwXmlControlLoaderTest, ValueControlsMakeTheirValuesThroughTheLoader) {
    LoaderWithFormControls();
    TwControlValue control(nullptr, "Range", nullptr, false);
    const auto element = Parse(R"(<knob>
      <value type="int" value="20"/>
      <maxvalue type="int" value="64"/>
    </knob>)");
    control.LoadFromXml(*element);
    ASSERT_NE(control.GetValue(), nullptr);
    ASSERT_NE(control.GetSecondValue(), nullptr);
    EXPECT_EQ(control.GetValue()->GetText(), TwString("20"));
    EXPECT_EQ(control.GetSecondValue()->GetText(), TwString("64"));
    EXPECT_TRUE(control.GetChildren().empty()) << "value elements make no controls";
}

} // namespace
