/*
 * Builds the calendar gift pop-up as a tree of UI objects and wires it to the plugin's components,
 * which own the calendar logic. Rows and day slates are not created up front: each of the two
 * views receives functions that build one on demand. A slate carries the parts for all its states
 * at once, filed by state. The card's layout sits in one Arrange function, which the pop-up can
 * call again for one or two calendars.
 */
#include "game/calendar_popup.h"

#include <string>
#include <utility>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftPopUp.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {
namespace P = GameLook::Palette;
using State = CalendarGiftSlate_State;

// Below the chest (350), so a day's chest opens over the calendar.
constexpr int kSortingOrder = 340;
// Shared by the slates, the rows and the card's height sums, so a change here also moves the
// areas, but not the fixed card heights of 1370 and 1750 in Arrange.
constexpr float kSlateHeight = 300;
constexpr float kRowSpacing = 22;
constexpr float kCardWidth = 980;
const eng::Color kShade{0.05f, 0.04f, 0.12f, 0.66f};
const eng::Color kTakenBack{0.86f, 0.95f, 0.89f, 1};
const eng::Color kReadyBack{1.0f, 0.86f, 0.45f, 1};
const eng::Color kNextBack{0.86f, 0.91f, 1.0f, 1};

// A picture that ignores touches, so a tap on an icon or glow falls through to the slate's own tap
// area.
eng::Image* Pic(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 pos,
                eng::Vec2 size, eng::Color color = eng::Color::white(), bool sliced = false) {
  auto* image = eng::ui::AddImage(eng::ui::PlacedRect(name, parent, pos, size), sprite, color, sliced);
  image->SetRaycastTarget(false);
  return image;
}

eng::GameObject* Back(eng::Transform* parent, const std::string& name, eng::Color color) {
  auto* g = eng::ui::StretchedRect(name, parent);
  eng::ui::AddImage(g, "rounded", color, true)->SetRaycastTarget(false);
  return g;
}

// A pill at the slate's foot with an optional icon and text.
eng::GameObject* Pill(eng::Transform* parent, const std::string& name, eng::Color color) {
  auto* g = eng::ui::StretchedRect(name, parent);
  eng::ui::AddImage(g, "pill", color, true)->SetRaycastTarget(false);
  return g;
}

// Builds one day with the looks of all states in place. The slate finds them through its state
// lists, so a part that belongs to one state is parented to that state's back or pill and appears
// and goes with it.
CalendarGiftSlate* MakeSlate(eng::Transform* parent) {
  auto* g = eng::ui::PlacedRect("Slate", parent, {0, 0}, {280, kSlateHeight});
  auto* slate = g->AddComponent<CalendarGiftSlate>();
  slate->DayAmountBefore = true;  // "Day 3"
  auto* element = g->AddComponent<eng::LayoutElement>();
  element->SetPreferredWidth(280);
  element->SetPreferredHeight(kSlateHeight);
  // The slate keeps its layout element so that its width can be changed after it is built; the row
  // reads the preferred width from there.
  slate->myLayoutElement = element;
  // The whole slate is the tap area.
  auto* hit = eng::ui::AddImage(g, "", eng::Color{1, 1, 1, 0}, false);
  hit->SetRaycastTarget(true);
  auto* button = g->AddComponent<TButton>();
  // The button sits on the slate's own object, so the captured pointer lives as long as the
  // listener does.
  button->OnClick_zero.AddListener([slate] { slate->ButtonClick(); });

  // The shadow follows the slate's width (wide slates of a short row too).
  auto* shadow = GameLook::MakeShadow(g->transform(), {0, 0}, {0, 0}, 14);
  // Stretched anchors turn the size delta into extra size: a 280 wide slate gets a 298 wide
  // shadow, 9 more on each side. The shift of 10 down then leaves it 19 below the slate and hides
  // it at the top.
  eng::ui::RectOf(shadow)->SetAnchors({0, 0}, {1, 1});
  eng::ui::RectOf(shadow)->SetSizeDelta({18, 18});
  eng::ui::RectOf(shadow)->SetAnchoredPosition({0, -10});
  auto* taken = Back(g->transform(), "BackTaken", kTakenBack);
  // A check badge in the top right corner.
  auto* badge = eng::ui::PlacedRect("Badge", taken->transform(), {-26, -26}, {48, 48}, {1, 1});
  eng::ui::AddImage(badge, "circle", P::Green, false)->SetRaycastTarget(false);
  Pic(badge->transform(), "Check", "check", {0, 0}, {30, 30}, P::Paper);
  auto* ready = Back(g->transform(), "BackReady", kReadyBack);
  Pic(ready->transform(), "Glow", "circle_soft", {0, 20}, {230, 230}, eng::Color{1, 1, 1, 0.75f});
  auto* next = Back(g->transform(), "BackNext", kNextBack);
  auto* locked = Back(g->transform(), "BackLocked", P::PaperShade);
  // Four states have a back, but only three have a pill further down. A locked day shows the
  // padlock from its back in the pill's place.
  slate->Backs = {{State::AlreadyTaken, taken}, {State::Avalaible, ready}, {State::LockedNext, next},
                  {State::Locked, locked}};

  // The day's title, in the colour of its state.
  auto title = [&](const std::string& name, eng::Color color) {
    return GameLook::MakeLabel(g->transform(), name, "", {0, 112}, {260, 56}, 38, color);
  };
  // Four labels lie on the same spot, one for each state, so the colour is fixed at build time and
  // a change of state only needs another label shown.
  slate->TopTexts = {{State::AlreadyTaken, title("DayTaken", P::Green)},
                     {State::Avalaible, title("DayReady", P::Orange)},
                     {State::LockedNext, title("DayNext", P::Blue)},
                     {State::Locked, title("DayLocked", P::InkSoft)}};

  slate->CurrencyTypeImage = Pic(g->transform(), "Icon", "coin", {0, 22}, {120, 120});
  slate->AmountText = GameLook::MakeLabel(g->transform(), "Amount", "", {0, -62}, {250, 56}, 44, P::Ink);
  Pic(locked->transform(), "Lock", "lock", {0, -112}, {44, 44}, P::Grey);

  // The pill's texts keep to its straight middle: its round ends take half its height each.
  const eng::Vec2 pill{250, 52};
  // 250 - 52 leaves 198 for the text, since each round end takes 26.
  const eng::Vec2 text{pill.x - pill.y, 44};
  auto* bottom = eng::ui::PlacedRect("Bottom", g->transform(), {0, -114}, pill);
  slate->AllBottom = bottom;
  auto* takenPill = Pill(bottom->transform(), "Taken", P::GreenLight);
  GameLook::MakeKeyLabel(takenPill->transform(), "Text", "<CALENDAR_TAKEN>", {0, 0}, text, 30, P::Paper);
  auto* readyPill = Pill(bottom->transform(), "Collect", P::Green);
  GameLook::MakeKeyLabel(readyPill->transform(), "Text", "<COLLECT>", {0, 0}, text, 32, P::Paper);
  auto* nextPill = Pill(bottom->transform(), "Timer", P::Blue);
  // The countdown's text changes while it is shown, so it shrinks to fit the pill's 198 units.
  slate->TimerText = GameLook::ShrinkToFit(GameLook::MakeLabel(nextPill->transform(), "Text", "", {0, 0}, text, 30, P::Paper));
  slate->BottomTexts = {{State::AlreadyTaken, takenPill}, {State::Avalaible, readyPill}, {State::LockedNext, nextPill}};
  return slate;
}

// Holds the slates of one line, centred. Three slates of 280 with two gaps of 20 take 880 of the
// row's 920.
eng::GameObject* MakeRow(eng::Transform* parent) {
  auto* g = eng::ui::PlacedRect("Row", parent, {0, 0}, {kCardWidth - 60, kSlateHeight});
  auto* element = g->AddComponent<eng::LayoutElement>();
  element->SetPreferredHeight(kSlateHeight);
  auto* group = g->AddComponent<eng::HorizontalLayoutGroup>();
  group->SetSpacing(20);
  group->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  group->SetChildControlWidth(true);
  group->SetChildControlHeight(true);
  // Without forced expansion the slates keep their preferred widths and a short row stays centred
  // instead of being pulled apart.
  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  return g;
}

// A calendar view in rows: the rows stack from the top of `area`.
CalendarUI_Layout* MakeView(eng::GameObject* area, bool onlyNextDay) {
  auto* view = area->AddComponent<CalendarUI_Layout>();
  // With this set the view is for the next day alone; the second calendar uses it to fit in a
  // single row.
  view->Only_NextDay = onlyNextDay;
  auto* rows = eng::ui::StretchedRect("Rows", area->transform());
  auto* column = rows->AddComponent<eng::VerticalLayoutGroup>();
  column->SetSpacing(kRowSpacing);
  column->SetChildAlignment(eng::TextAnchor::UpperCenter);
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  column->SetChildForceExpandWidth(true);
  // Rows keep their own height and stack from the top, so a calendar with fewer rows leaves its
  // blank space at the bottom.
  column->SetChildForceExpandHeight(false);
  view->Row_SpawnRT = rows->transform();
  view->Original_Row = [](eng::Transform* p) { return MakeRow(p); };
  // Released slates wait here, out of every row.
  auto* spare = eng::ui::PlacedRect("SpareSlates", area->transform(), {0, 0}, {0, 0});
  auto* spareElement = spare->AddComponent<eng::LayoutElement>();
  spareElement->SetIgnoreLayout(true);
  view->RT_ToSpawn_Slates = spare->transform();
  // Passed as a function because the number of days is not known here; the view gives the parent
  // for each new slate.
  view->Original_Slate = [](eng::Transform* p) { return MakeSlate(p); };
  return view;
}
}  // namespace

eng::GameObject* BuildCalendarGiftPopUp() {
  auto* root = eng::ui::CreateUIObject("CalendarGiftPopUp");
  // The order is set on the pop-up's own canvas, so everything built under it shares one place
  // between the menu and the chest.
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kSortingOrder);
  eng::ui::AddReferenceScaler(root);
  auto* popup = root->AddComponent<CalendarGiftPopUp>();
  popup->AndroidBackClosable = true;
  popup->myCG = root->AddComponent<eng::CanvasGroup>();
  auto* shade = eng::ui::AddImage(eng::ui::StretchedRect("Shade", root->transform()), "", kShade, false);
  // Catches the touches beside the card, so they do not reach the screen behind. It has no
  // listener, so such a tap does not close the pop-up.
  shade->SetRaycastTarget(true);

  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {kCardWidth, 1370});
  // Built once at start, maybe before the player's language is chosen: the captions translate
  // themselves, and again on every language change.
  auto* title = GameLook::MakeKeyLabel(card->transform(), "Title", "<CALENDARGIFT>", {0, 640}, {880, 100}, 70, P::Ink);
  auto* icon = Pic(card->transform(), "TitleIcon", "calendar", {0, 760}, {150, 150}, P::Orange);
  // Three rows and two gaps: 3 * 300 + 2 * 22 = 944. Arrange uses the same number, so the rows'
  // area and the parts below it stay in step.
  const float rowsHeight = 3 * kSlateHeight + 2 * kRowSpacing;
  auto* areaA = eng::ui::PlacedRect("CalendarA", card->transform(), {0, 560 - rowsHeight / 2},
                                    {kCardWidth - 60, rowsHeight});
  popup->CalendarA = MakeView(areaA, false);

  // The second calendar: only its next day, under the first.
  auto* holderB = eng::ui::PlacedRect("CalendarB", card->transform(), {0, 0}, {kCardWidth - 60, kSlateHeight + 40});
  eng::ui::AddImage(eng::ui::StretchedRect("Inset", holderB->transform()), "rounded", P::PaperShade, true)
      ->SetRaycastTarget(false);
  auto* areaB = eng::ui::PlacedRect("Days", holderB->transform(), {0, 0}, {kCardWidth - 60, kSlateHeight});
  popup->CalendarB = MakeView(areaB, true);
  popup->CalendarBHolder = holderB;
  // Hidden to begin with, matching the one-calendar arrangement applied at the end.
  holderB->SetActive(false);

  auto* close =
      GameLook::MakeKeyButton(card->transform(), "Close", "<CLOSE>", {0, -620}, {440, 130}, GameLook::ButtonStyle::Orange);
  close->OnClick_zero.AddListener([popup] { popup->ClosePopUp(); });

  // One calendar: the card holds the title, three rows and the button. Two: it grows for the second
  // calendar's strip between the rows and the button.
  eng::Ref<eng::GameObject> cardRef(card);
  // Places everything from the card's top edge. For two calendars top is 875: the rows span 685 to
  // -259, the strip -299 to -639, and the close button starts at -700. For one, top is 685 and the
  // rows end at -449, above a button that starts at -510. The positions given at creation are
  // overwritten here, so layout changes belong in this function.
  popup->Arrange = [cardRef, title, icon, areaA, holderB, close, rowsHeight](bool two) {
    auto* c = cardRef.get();
    // The other captured pointers are to objects under the card, so this one check stands for all
    // of them.
    if (!c) return;
    const float height = two ? 1750 : 1370;
    const float top = height / 2;
    eng::ui::RectOf(c)->SetSizeDelta({kCardWidth, height});
    eng::ui::RectOf(c)->SetAnchoredPosition({0, two ? -20.0f : -60.0f});
    eng::ui::RectOf(icon->gameObject())->SetAnchoredPosition({0, top + 10});
    eng::ui::RectOf(title->gameObject())->SetAnchoredPosition({0, top - 120});
    eng::ui::RectOf(areaA)->SetAnchoredPosition({0, top - 190 - rowsHeight / 2});
    eng::ui::RectOf(holderB)->SetAnchoredPosition({0, top - 190 - rowsHeight - 40 - (kSlateHeight + 40) / 2});
    eng::ui::RectOf(close->gameObject())->SetAnchoredPosition({0, -top + 110});
  };
  // Needs all the parts above, so it comes last; the pop-up is laid out even before its data is
  // known.
  popup->Arrange(false);
  return root;
}

void RegisterCalendarPopUp(eng::Engine& engine) {
  // The registry calls this whenever it needs a pop-up. With a null parent the new object stays a
  // root of its own.
  engine.RegisterTemplate(CalendarGiftPopUp::TemplateName, [](eng::Transform* parent) {
    auto* g = BuildCalendarGiftPopUp();
    if (parent) g->transform()->SetParent(parent, false);
    return g;
  });
}

}  // namespace game
