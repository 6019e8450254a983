// The text field: focus by a tap, typing at the caret with the content filter and the limit,
// editing keys, and the end of the edit.
#include "engine/ui/input_field.h"

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class InputFieldTest : public UiTest {
 protected:
  InputFieldTest() {
    auto* canvas = MakeCanvas();
    auto* image = MakeImage("Field", canvas->transform(), {0, 0}, {400, 100});
    field = image->gameObject()->AddComponent<InputField>();
    field->SetTargetGraphic(image);
    label = MakeRect("Text", image->transform(), {0, 0}, {380, 90})->AddComponent<Text>();
    field->SetTextComponent(label);
    field->onEndEdit.Add([this](const std::string& t) { ended.push_back(t); });
    InputField::TextInputWanted = [this](bool on) { wanted.push_back(on); };
    Step();
  }
  void Type(const std::string& text) {
    Input::FeedText(text);
    Step();
  }
  void Key(KeyCode key) {
    Input::FeedKey(key, true);
    Step();
    Input::FeedKey(key, false);
    Step();
  }
  void TapAt(Vec2 p) {
    Input::FeedMouseButton(0, true, p);
    Step();
    Input::FeedMouseButton(0, false, p);
    Step();
  }

  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> ended;
  std::vector<bool> wanted;
};

TEST_F(InputFieldTest, ATapFocusesItAndTypedLettersGoInAtTheCaret) {
  Type("12");
  EXPECT_EQ(field->text(), "") << "no focus, no typing";
  TapAt({540, 960});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(wanted, std::vector<bool>{true});
  Type("añ");
  Key(KeyCode::LeftArrow);
  Type("b");
  EXPECT_EQ(field->text(), "abñ") << "letters are code points";
  Key(KeyCode::Backspace);
  Key(KeyCode::End);
  Type("z");
  EXPECT_EQ(field->text(), "añz");
  EXPECT_NE(label->text().find('|'), std::string::npos) << "the caret shows while focused";

  TapAt({40, 40});  // elsewhere
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"añz"});
  EXPECT_EQ(label->text(), "añz");
  EXPECT_EQ(wanted.back(), false);
}

struct FilterCase {
  const char* name;
  const char* typed;
  int limit;
  const char* kept;
};

class InputFieldFilter : public InputFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InputFieldFilter, AnIntegerFieldKeepsDigitsAndOneLeadingMinus) {
  const auto& c = GetParam();
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetCharacterLimit(c.limit);
  field->ActivateInputField();
  Type(c.typed);
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), c.kept);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], c.kept);
}

INSTANTIATE_TEST_SUITE_P(InputField, InputFieldFilter,
                         ::testing::Values(FilterCase{"Digits", "0123", 0, "0123"},
                                           FilterCase{"LettersDropped", "1a2 b3", 0, "123"},
                                           FilterCase{"LeadingMinus", "-42", 0, "-42"},
                                           FilterCase{"InnerMinusDropped", "4-2-", 0, "42"},
                                           FilterCase{"MarkUpDropped", "<b>7</b>", 0, "7"},
                                           FilterCase{"Limit", "1234567", 4, "1234"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, SetTextIsFilteredAndDisablingEndsTheEdit) {
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetText("x12y");
  EXPECT_EQ(field->text(), "12");
  field->SetText(std::string("\xff\xfe", 2));
  EXPECT_EQ(field->text(), "") << "text that is not UTF-8 is refused";
  field->ActivateInputField();
  field->gameObject()->SetActive(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
}  // namespace eng::test
