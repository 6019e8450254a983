#pragma once
// The screens around the level: the main menu scene "Menu", the level scene's header, and the
// settings panel's template "PopUpPrefabs/SettingsPopUp".
#include <string>

#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace eng {
class Engine;
class GameObject;
class Scene;
class Text;
class Transform;
}  // namespace eng
class CurrencyUI;
class LocalizationText;
class FadeCanvas;
class InGameUIController;

namespace game {

void BuildMenuScene(eng::Scene& scene);

// The languages the settings panel offers, each named in itself (the same in every language).
struct LanguageEntry {
  SystemLanguage language;
  const char* name;
};
inline constexpr LanguageEntry kLanguages[] = {{SystemLanguage::English, "English"},
                                               {SystemLanguage::Spanish, "Español"},
                                               {SystemLanguage::French, "Français"},
                                               {SystemLanguage::German, "Deutsch"}};

// A bold label whose text is a key, translated again on every language change; the text shrinks to
// fit its box (down to 18).
LocalizationText* Words(eng::Transform* parent, const std::string& key, eng::Vec2 position, eng::Vec2 size, int fontSize,
                        eng::Color color, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);

struct LevelHeader {
  InGameUIController* controller = nullptr;
  eng::Text* levelTitle = nullptr;  // "Level N"; the pause panel copies it, the win flight starts there
  CurrencyUI* coins = nullptr;       // the coin counter (coin flights and count-ups land on it)
  eng::GameObject* hiddenButton = nullptr;  // the header's hidden-words button
  eng::GameObject* questButton = nullptr;   // the header's quests button, beside it
};
// The header along the top of `parent`; `fade` is the level content's fade (darkened before the
// quest pop-up).
LevelHeader BuildLevelHeader(eng::Transform* parent, FadeCanvas* fade);

// Registers the settings panel's template (before the pop-up module starts).
void RegisterMenuScreens(eng::Engine& engine);

}  // namespace game
