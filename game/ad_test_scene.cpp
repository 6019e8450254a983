/*
 * Builds the ad tester screen: a card with a service line, a row of controls for each ad format
 * and a way back. The buttons call the ad manager directly and never touch the labels. Instead,
 * one behaviour on the canvas root asks the manager for its state every frame and rewrites the
 * labels, so a load that finishes later shows up by itself.
 */
#include "game/ad_test_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {

using Ads = TolvanAds::Internal::AdManager_Template;
using GameLook::Palette::Ink;
using GameLook::Palette::InkSoft;

// Callers start their sums from a std::string, since two plain char pointers cannot be joined with
// +.
const char* YesNo(bool v) { return v ? "yes" : "no"; }

// Each format's state line, refreshed every frame.
class AdTesterStatus : public eng::Behaviour {
 public:
  // A label with the function that reads its current text. A pair with a null label is skipped
  // without calling its reader.
  std::vector<std::pair<eng::Text*, std::function<std::string()>>> lines;
  void LateUpdate() override {
    for (auto& [text, read] : lines)
      if (text) text->SetText(read());
  }
};

}  // namespace

void BuildAdTestScene(eng::Scene&) {
  auto* root = eng::ui::CreateUIObject("AdTest");
  root->AddComponent<eng::Canvas>();
  eng::ui::AddReferenceScaler(root);
  BackgroundCanvas::Create(root->transform());
  auto* nav = root->AddComponent<AdTesterMenuButton>();
  auto* status = root->AddComponent<AdTesterStatus>();

  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {940, 1400});
  auto* t = card->transform();
  GameLook::MakeLabel(t, "Title", "Ad tester", {0, 600}, {800, 100}, 68, Ink);
  auto* service = GameLook::MakeLabel(t, "Service", "", {0, 510}, {840, 60}, 38, InkSoft);
  status->lines.push_back({service, [] {
                             return std::string("Service started: ") + YesNo(Ads::Initialized) +
                                    "   No ads: " + YesNo(Ads::NoAds());
                           }});

  // One format's controls as data. The captions are part of it because the banner is shown and
  // hidden, while the other formats are loaded and shown.
  struct Row {
    const char* name;
    std::function<std::string()> state;
    const char* first;
    std::function<void()> firstAction;
    const char* second;
    std::function<void()> secondAction;
  };
  const Row rows[] = {
      {"Interstitial", [] { return std::string("loaded: ") + YesNo(Ads::Interstitial_isLoaded()); }, "Load",
       [] { Ads::Interstitial_LoadAd(false); }, "Show", [] { Ads::Interstitial_Show(); }},
      {"Rewarded", [] { return std::string("loaded: ") + YesNo(Ads::Rewarded_isLoaded()); }, "Load",
       [] { Ads::Rewarded_LoadAd(false); }, "Show", [] { Ads::Rewarded_Show(); }},
      {"Banner",
       [] { return std::string("loaded: ") + YesNo(Ads::Banner_isLoaded()) + ", shown: " + YesNo(Ads::Banner_Shown()); },
       "Show", [] { Ads::Banner_Show(true); }, "Hide", [] { Ads::Banner_Hide(); }},
      {"App-open", [] { return std::string("loaded: ") + YesNo(Ads::AppOpen_isLoaded()); }, "Load",
       [] { Ads::AppOpen_LoadAd(false); }, "Show", [] { Ads::AppOpen_Show(); }},
  };
  // Rows step down by 230: 350, 120, -110 and -340. A fifth would land at -570, right on the Back
  // button, so a new format also needs the card laid out again.
  float y = 350;
  for (const auto& row : rows) {
    GameLook::MakeLabel(t, row.name, row.name, {-215, y + 40}, {400, 70}, 50, Ink);
    auto* state = GameLook::MakeLabel(t, std::string(row.name) + "State", "", {-215, y - 30}, {400, 60}, 34, InkSoft);
    state->SetResizeTextForBestFit(true);
    state->SetResizeTextMinSize(20);
    state->SetResizeTextMaxSize(34);
    // The list takes a copy of the reader, as the rows array ends with this function while the
    // labels are refreshed for as long as the scene lives.
    status->lines.push_back({state, row.state});
    auto* a = GameLook::MakeButton(t, row.first, row.first, {90, y}, {200, 110}, GameLook::ButtonStyle::Blue);
    a->OnClick.AddListener(row.firstAction);
    auto* b = GameLook::MakeButton(t, row.second, row.second, {310, y}, {200, 110}, GameLook::ButtonStyle::Green);
    b->OnClick.AddListener(row.secondAction);
    y -= 230;
  }
  auto* back = GameLook::MakeButton(t, "Back", "Back to menu", {0, -570}, {560, 130}, GameLook::ButtonStyle::Orange);
  back->OnClick.AddListener([nav] { nav->BackToMenu(); });
}

}  // namespace game
