#pragma once
// The cookie notice of the main menu: shown to EU players until they have seen it once. Any close,
// the link, or leaving the menu counts as seen, and the profile remembers it (`CookiesSeen`).
//
// The menu calls, each time the player leaves it:   if (auto* c = Cookies::i()) c->CloseCookies();
// Any scene change away from the notice's scene closes it as well, so every exit counts.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

struct GEvent_GF_SceneChange;
namespace eng {
class Text;
}

class Cookies : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> CookiesGO;
  // The notice's texts, translated when it starts and when the language changes.
  eng::Ref<eng::Text> noticeText, policyText, okText;

  static Cookies* instance();
  static Cookies* i() { return instance(); }

  // When shown: hides the notice and marks it seen.
  void CloseCookies();
  // Opens the cookie page, then closes the notice.
  void OpenCookiesURL();
  bool IsShown() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  // Builds the notice (hidden until its first frame decides), its card centred at `position` from the
  // centre of `parent`. The card is 1000 by 270 units; the menu places it where it covers no button.
  static Cookies* Build(eng::Transform* parent, eng::Vec2 position = {0, 0});

 private:
  void OnSceneChange(GEvent_GF_SceneChange& e);
  void Translate();
  int languageListener_ = -1;
};
