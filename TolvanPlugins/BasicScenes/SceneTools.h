#pragma once
// Small scene components for diagnostics and screens: the frame-rate counter, the privacy-link
// button target, and the placeholder loader that removes itself.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

// The frame-rate counter. It hides its own object when created; FPSCOUNTER, once started, writes the
// rate of the last frame every second of real time ("59.94").
class fps : public eng::Behaviour {
 public:
  eng::Text* texto = nullptr;
  void Awake() override;
  eng::Routine FPSCOUNTER();
  // The text for a frame of `seconds` ("59.94"; "0.00" for a frame of no time).
  static std::string Format(float seconds);
};

// A button target: asks the link module to open the cookies link.
class OpenLinkForGDPR : public eng::Behaviour {
 public:
  void OpenLink();
};

// A placeholder for authoring-time loads: every instance is removed in its first frame.
class ScriptableObject_Loader : public eng::Behaviour {
 public:
  void Update() override { DESTROYALLINSTANCES(); }
  void DESTROYALLINSTANCES();
  template <class T>
  static void Load(const std::string&, std::function<void(T*)>) {}
};
