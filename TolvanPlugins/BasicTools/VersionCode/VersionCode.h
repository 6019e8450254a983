#pragma once
// The version label: prefix + the game's version string + suffix, on the text of its object.
#include <functional>
#include <string>

#include "engine/core/game_object.h"

namespace eng {
class Text;
}

class VersionCode : public eng::Behaviour {
 public:
  std::string Version_Prefix = "v ";
  std::string Version_Sufix;

  // The game's version string (GameBehaviour::GetVersionString, once the game flow has connected it).
  std::string versionCode() const;
  void UpdateText();
  void OnEnable() override;

  // Where the version string comes from: the game-flow module sets it to
  // GameBehaviour::GetVersionString when it starts; until then the version is "".
  static inline std::function<std::string()> VersionSource;

 private:
  eng::Text* _myText = nullptr;
};
