#pragma once
// The canvas drawn in front of the pop-ups; its fake fade darkens or lightens the screen above them.
#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"
#include "engine/core/game_object.h"

class PopUpForegroundCanvas : public eng::Behaviour {
 public:
  static eng::Ref<PopUpForegroundCanvas> _instance;
  static PopUpForegroundCanvas* instance();
  static PopUpForegroundCanvas* i() { return instance(); }

  eng::Ref<FakeFadeCanvas> PopUpFakeCanvas;

  void Awake() override {
    if (!_instance) _instance.Reset(this);
  }
};
