#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/CurrencySystem/CurrencyCounterBuilder.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/gallery/text_check.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace {

using eng::ui::AddImage;
using eng::ui::PlacedRect;

// A screen of one card on the reference canvas, with the shipped string tables loaded.
class TextCheckTest : public ::testing::Test {
 public:
  TextCheckTest() {
    Localization::Translate("<COLLECT>");  // the tables load over the next frames
    for (int i = 0; i < 30 && Localization::Translate("<COLLECT>") != "Collect"; ++i) engine.Step(1.0 / 60);
    root = eng::ui::CreateUIObject("Screen");
    root->AddComponent<eng::Canvas>();
    eng::ui::AddReferenceScaler(root);
    card = PlacedRect("Card", root->transform(), {0, 0}, {900, 1200});
    AddImage(card, "panel", eng::Color::white());
  }
  // A green pill of `size` at `position` on the card, holding a label of `text`.
  eng::Text* Pill(const std::string& name, eng::Vec2 position, eng::Vec2 size, const std::string& text) {
    auto* pill = PlacedRect(name, card->transform(), position, size);
    AddImage(pill, "pill", GameLook::Palette::Green);
    return GameLook::MakeLabel(pill->transform(), "Label", text, {0, 0}, size, 40, GameLook::Palette::Paper, true);
  }
  std::vector<app::TextFault> Faults() {
    engine.Step(1.0 / 60);
    return app::CheckShownTexts().faults;
  }

  eng::Engine engine;
  eng::GameObject* root = nullptr;
  eng::GameObject* card = nullptr;
};

// Each fixture shows one label a player cannot read whole (or one that reads fine); the check names
// what is wrong with it, or nothing.
TEST_F(TextCheckTest, ReportsOverlapsPillEndsAndTextsOutsideTheTables) {
  struct Case {
    const char* name;
    std::function<void(TextCheckTest&)> build;
    std::string fault;  // a part of the one fault expected; empty: none
  };
  const Case cases[] = {
      {"LabelOnAWidePillReadsWhole", [](TextCheckTest& t) { t.Pill("Wide", {0, 0}, {520, 110}, "Collect"); }, ""},
      {"CoinIconOverTheFirstLetter",
       [](TextCheckTest& t) {
         t.Pill("Wide", {0, 0}, {520, 110}, "Collect");
         AddImage(PlacedRect("Coin", t.card->transform(), {-90, 0}, {70, 70}), "coin", eng::Color::white(), false);
       },
       "is covered by Card/Coin"},
      {"IconUnderTheTextBesideItsPill",
       [](TextCheckTest& t) {
         auto* icon = PlacedRect("Play", t.card->transform(), {-60, 300}, {90, 90});
         AddImage(icon, "play", GameLook::Palette::Orange, false);
         GameLook::MakeLabel(t.card->transform(), "Caption", "Collect", {40, 300}, {400, 110}, 60,
                             GameLook::Palette::Ink, true);
       },
       "overlaps Card/Play"},
      {"TextRunningIntoThePillsEnds",
       [](TextCheckTest& t) { t.Pill("Narrow", {0, 0}, {200, 60}, "Collect"); }, "runs into the rounded ends of Card/Narrow"},
      {"NeighbourPillOverThePill",
       [](TextCheckTest& t) {
         t.Pill("Left", {-200, 0}, {360, 100}, "Collect");
         t.Pill("Right", {110, 0}, {300, 100}, "250");
       },
       "its pill Card/Left is overlapped by Card/Right"},
      {"LoadingCoverDimsTheWholeControl",
       [](TextCheckTest& t) {
         t.Pill("Wide", {0, 0}, {520, 110}, "Collect");
         AddImage(PlacedRect("Loader", t.card->transform(), {0, 0}, {560, 140}), "rounded", eng::Color{0, 0, 0, 0.7f});
       },
       ""},
      {"SeeThroughBadgeOverPartOfTheText",
       [](TextCheckTest& t) {
         t.Pill("Wide", {0, 0}, {520, 110}, "Collect");
         AddImage(PlacedRect("Badge", t.card->transform(), {-90, 0}, {70, 70}), "circle", eng::Color{0, 0, 0, 0.7f},
                  false);
       },
       "is covered by Card/Badge"},
      {"FiveDigitBalanceInTheCoinCounter",
       [](TextCheckTest& t) {
         CurrencyCounterLook look;
         look.size = {280, 100};
         look.fontSize = 52;
         CreateCurrencyCounter(t.card->transform(), "MONEY", {0.5f, 0.5f}, {0, 0}, Orientation::Portrait, look)
             ->CurrencyCoin->SetText("99999");
       },
       ""},
      {"TextWrittenIntoTheCode",
       [](TextCheckTest& t) {
         GameLook::MakeLabel(t.card->transform(), "Marker", "Closed for now", {0, 0}, {400, 100}, 40, GameLook::Palette::Ink);
       },
       "is not in the string tables"},
      {"NumbersAndAKeysTextWithACount",
       [](TextCheckTest& t) {
         GameLook::MakeLabel(t.card->transform(), "Count", "+250", {0, 200}, {400, 100}, 40, GameLook::Palette::Ink);
         GameLook::MakeLabel(t.card->transform(), "Day", "Day 3", {0, -200}, {400, 100}, 40, GameLook::Palette::Ink);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = card->transform()->childCount(); i-- > 0;)
      eng::DestroyImmediate(card->transform()->GetChild(i)->gameObject());
    c.build(*this);
    const auto faults = Faults();
    std::string all;
    for (const auto& f : faults) all += f.key + " (" + f.label + "): " + f.fault + "\n";
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << all;
    } else {
      ASSERT_EQ(faults.size(), 1u) << all;
      EXPECT_NE(faults.front().fault.find(c.fault), std::string::npos) << all;
    }
  }
}

}  // namespace
