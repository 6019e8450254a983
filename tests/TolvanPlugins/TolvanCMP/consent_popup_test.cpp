// The consent pop-up: which buttons it shows, what each way of closing answers, that it ignores
// input while it animates, and that a long text shrinks until the panel fits the screen.
#include <gtest/gtest.h>

#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace {

using TolvanCMP::Data::CMP_PopUpParameters;
using TolvanCMP::UI::TolvanCMP_PopUp;

class PopUpTest : public ::testing::Test {
 protected:
  PopUpTest() {
    eng::Log::SetConsole(false);
    popup = TolvanCMP_PopUp::Build();
    TolvanCMP_PopUp::OnClosed().Add([this](const std::string& alias, int response) {
      closes.push_back({alias, response});
    });
  }
  // Opens with `data` and lets the entry finish.
  void Open(CMP_PopUpParameters data, bool finishEntry = true) {
    TolvanCMP_PopUp::SetParameters(std::make_shared<CMP_PopUpParameters>(data));
    popup->gameObject()->SetActive(true);
    popup->InitializePopUp();
    if (finishEntry) Step(30);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  void Tap(eng::GameObject* target) {
    const eng::Vec3 p = target->transform()->position();
    Tap(eng::Vec2{p.x, p.y});
  }
  void Tap(eng::Vec2 p) {
    eng::Input::FeedMouseButton(0, true, p);
    Step();
    eng::Input::FeedMouseButton(0, false, p);
    Step(20);
  }
  // A point of the dimmed background outside the panel.
  void TapBackground() { Tap(eng::Vec2{40, 40}); }
  int VisibleButtons() const {
    int n = 0;
    for (auto& b : popup->Buttons) n += b->gameObject()->activeSelf();
    return n;
  }
  int StyleShown(int button) const {
    auto& styles = popup->Buttons[button]->button1StyleGo;
    for (size_t i = 0; i < styles.size(); ++i)
      if (styles[i]->activeSelf()) return static_cast<int>(i) + 1;
    return 0;
  }

  eng::Engine engine;
  TolvanCMP_PopUp* popup = nullptr;
  std::vector<std::pair<std::string, int>> closes;
};

TEST_F(PopUpTest, DefaultDataShowsOneButtonAndNoCloseAndIgnoresTheBackKey) {
  CMP_PopUpParameters data;
  data.alias = "GDPR";
  Open(data);
  EXPECT_EQ(VisibleButtons(), 1);
  EXPECT_EQ(StyleShown(0), 1);
  EXPECT_FALSE(popup->closeButton->activeSelf());
  EXPECT_FALSE(popup->AndroidBackClosable);
  TapBackground();
  EXPECT_EQ(closes, (std::vector<std::pair<std::string, int>>{{"GDPR", 0}}));
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(PopUpTest, ThreeButtonsInTheirStylesAndTheButtonPanelHeight) {
  CMP_PopUpParameters data;
  data.options = 3;
  data.style_button2 = 2;
  Open(data);
  EXPECT_EQ(VisibleButtons(), 3);
  EXPECT_EQ(StyleShown(1), 2);
  EXPECT_EQ(StyleShown(2), 2);
  const float button = popup->Buttons[0]->myLE->minHeight();
  const auto pad = popup->ButtonPanelVLG->padding();
  EXPECT_FLOAT_EQ(popup->ButtonPanelLE->minHeight(),
                  3 * button + 2 * popup->ButtonPanelVLG->spacing() + pad.top + pad.bottom);
}

struct CloseCase {
  const char* name;
  int closeValue, backValue, backgroundValue;
  const char* how;  // "button2", "close", "back", "background"
  int expected;
};
class PopUpAnswers : public PopUpTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PopUpAnswers, EachWayOfClosingGivesItsAnswer) {
  const auto& c = GetParam();
  CMP_PopUpParameters data;
  data.alias = "CCPA";
  data.options = 2;
  data.otherButton_closeButton = c.closeValue;
  data.otherButton_androidBack = c.backValue;
  data.otherButton_backgroundClick = c.backgroundValue;
  Open(data);
  const std::string how = c.how;
  if (how == "button2") Tap(popup->Buttons[1]->gameObject());
  if (how == "close") Tap(popup->closeButton.get());
  if (how == "background") TapBackground();
  if (how == "back") {
    ASSERT_TRUE(popup->AndroidBackClosable);
    popup->ClosePopUp();  // what the pop-up registry does on the back key
    Step(20);
  }
  EXPECT_EQ(closes, (std::vector<std::pair<std::string, int>>{{"CCPA", c.expected}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PopUpAnswers,
                         ::testing::Values(CloseCase{"SecondButton", 0, 0, 0, "button2", 2},
                                           CloseCase{"CloseButton", 3, 0, 0, "close", 3},
                                           CloseCase{"BackKey", 0, 2, 0, "back", 2},
                                           CloseCase{"Background", 0, 0, 4, "background", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopUpTest, InputDuringTheEntryIsIgnoredAndOnlyTheFirstAnswerCounts) {
  CMP_PopUpParameters data;
  data.options = 2;
  Open(data, /*finishEntry=*/false);
  popup->OnButtonClick(1);
  Step(30);
  EXPECT_TRUE(closes.empty());
  popup->OnButtonClick(2);
  popup->OnButtonClick(1);
  Step(20);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].second, 2);
}

TEST_F(PopUpTest, ShowingWithoutDataHidesAndStillReportsTheClose) {
  TolvanCMP_PopUp::SetParameters(nullptr);
  popup->gameObject()->SetActive(true);
  popup->InitializePopUp();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(closes.size(), 1u);
}

TEST_F(PopUpTest, LongTextShrinksInStepsOfFourUntilThePanelFits) {
  // The shipped string tables load over the first frames of the first translation.
  Localization::Translate("<CMP_GDPR_TEXT>");
  Step(5);
  ASSERT_TRUE(Localization::KeyExists("<CMP_GDPR_TEXT>"));
  CMP_PopUpParameters data;
  data.string_title = "<CMP_GDPR_TITLE>";
  data.string_txt = "<CMP_GDPR_TEXT>";
  data.fontSize_txt = 100;
  Open(data);
  const int size = popup->descriptionText->fontSize();
  EXPECT_LT(size, 100);
  EXPECT_GE(size, 100 - 40);
  EXPECT_EQ((100 - size) % 4, 0);
  EXPECT_LT(popup->fullPanel->rect().height, 0.9f * 1920);

  data.fontSize_txt = 34;
  Open(data);
  EXPECT_EQ(popup->descriptionText->fontSize(), 34);
}

}  // namespace
