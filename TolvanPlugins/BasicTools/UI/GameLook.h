#pragma once
// The game's look in one place: the palette, and builders for the standard widgets (a pressable
// button with its pulse and shake, a panel card with a soft shadow, a bold label), so every screen
// of every module looks the same. Palette and sprites: docs/look.md.
//
//   auto* ok = GameLook::MakeButton(panel, "Ok", "OK", {420, 130}, GameLook::ButtonStyle::Green);
//   ok->OnClick.AddListener([] { ... });
#include <memory>
#include <string>

#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace GameLook {

// ---- palette ----
namespace Palette {
inline constexpr eng::Color Ink{0.129f, 0.114f, 0.208f, 1};        // #211D35 text on light cards
inline constexpr eng::Color InkSoft{0.353f, 0.333f, 0.475f, 1};    // #5A5579 secondary text
inline constexpr eng::Color Paper{1, 1, 1, 1};                     // cards, tiles
inline constexpr eng::Color PaperShade{0.953f, 0.941f, 0.984f, 1}; // #F3F0FB insets on cards
inline constexpr eng::Color Green{0.086f, 0.639f, 0.290f, 1};      // #16A34A confirm
inline constexpr eng::Color GreenLight{0.29f, 0.871f, 0.502f, 1};  // #4ADE80
inline constexpr eng::Color Orange{0.918f, 0.345f, 0.047f, 1};     // #EA580C main action
inline constexpr eng::Color OrangeLight{0.984f, 0.573f, 0.235f, 1};// #FB923C
inline constexpr eng::Color Blue{0.145f, 0.388f, 0.922f, 1};       // #2563EB secondary action
inline constexpr eng::Color BlueLight{0.376f, 0.647f, 0.98f, 1};   // #60A5FA
inline constexpr eng::Color Grey{0.58f, 0.6f, 0.655f, 1};          // #949AA7 disabled
inline constexpr eng::Color GreyLight{0.8f, 0.816f, 0.847f, 1};    // #CCD0D8
inline constexpr eng::Color Gold{0.961f, 0.620f, 0.043f, 1};       // #F59E0B coins, stars
inline constexpr eng::Color Link{0, 0, 1, 1};                      // links in texts
inline constexpr eng::Color Shadow{0.05f, 0.04f, 0.12f, 0.28f};     // drop shadows
}  // namespace Palette

inline constexpr const char* kFont = "DejaVuSans";  // bold face: "DejaVuSans-Bold"

enum class ButtonStyle { Green, Orange, Blue, Grey };
// The two gradient colours (top, bottom) of a style.
void StyleColors(ButtonStyle style, eng::Color& top, eng::Color& bottom);

// Animator data of a button: states "Idle", "pulse" (a quick squash) and "shake" (a refusal wiggle).
std::shared_ptr<const eng::AnimatorController> ButtonController();
// Animator data of a panel: bool "active"; "Enter" (pops in, event Animator_FireInEnds), "StayAnim",
// "Exit" (shrinks away, event Animator_FireOutEnds), "Hidden".
std::shared_ptr<const eng::AnimatorController> PanelController();

// Keeps a standard button's colours in step with its state: its style while interactable, grey when not.
class ButtonLook : public eng::Behaviour {
 public:
  eng::Ref<TButton> button;
  eng::Ref<UIGradient> gradient;
  ButtonStyle style = ButtonStyle::Green;
  void LateUpdate() override;

 private:
  int shown_ = -1;
};

// A soft shadow behind a rectangle of `size` at `position` (add it before the element it shades).
eng::GameObject* MakeShadow(eng::Transform* parent, eng::Vec2 position, eng::Vec2 size, float spread = 26);
// A white card with a soft shadow; returns the card (its children go on it).
eng::GameObject* MakePanel(eng::Transform* parent, const std::string& name, eng::Vec2 position, eng::Vec2 size);
// A bold label.
eng::Text* MakeLabel(eng::Transform* parent, const std::string& name, const std::string& text, eng::Vec2 position,
                     eng::Vec2 size, int fontSize, eng::Color color, bool bold = true);
// A bold label that shows the text of `key` and translates itself again on every language change.
// A title or caption: it shrinks to fit its rectangle (down to 45% of `fontSize`), wrapping at spaces.
LocalizationText* MakeKeyLabel(eng::Transform* parent, const std::string& name, const std::string& key,
                               eng::Vec2 position, eng::Vec2 size, int fontSize, eng::Color color, bool bold = true);
// Lets a label shrink its text to fit its rectangle, down to `share` of its font size.
eng::Text* ShrinkToFit(eng::Text* label, float share = 0.45f);
// An icon beside a caption, centred together in a row: the caption keeps to the room the icon leaves
// (shrinking to fit it) and the pair is centred again whenever the caption's text changes (a
// language change), so a long word never runs into the icon and a short one stays beside it.
class IconBesideCaption : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> caption;
  eng::Ref<eng::RectTransform> icon;
  eng::Vec2 center;   // the row's centre in the parent
  float width = 0;    // the row's width
  float gap = 16;     // between the icon and the caption's first glyph
  void Start() override { Layout(); }
  void LateUpdate() override { Layout(); }
  void Layout();

 private:
  std::string laidOut_;
  float scale_ = 0;
};
// The icon `icon` (a square of `iconSize`) and the caption of `key`, as one row `size` wide and high
// centred at `position` on `parent` (a button); returns the caption.
LocalizationText* MakeIconCaption(eng::Transform* parent, const std::string& icon, float iconSize, const std::string& key,
                                  eng::Vec2 position, eng::Vec2 size, int fontSize, eng::Color color);
// A pressable button: shadow, gradient body, bold white caption, pulse on press, shake and grey when
// not interactable.
TButton* MakeButton(eng::Transform* parent, const std::string& name, const std::string& caption, eng::Vec2 position,
                    eng::Vec2 size, ButtonStyle style = ButtonStyle::Green);
// The same with the caption of `key`, translated again on every language change.
TButton* MakeKeyButton(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                       eng::Vec2 size, ButtonStyle style = ButtonStyle::Green);

}  // namespace GameLook
