#pragma once
// The settings asset "ParticleManagerSettings": the template of the scene object that holds every
// flight manager, and the authored look and timings of each manager it builds.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/math.h"

// One flight manager of the template: its type name, the flying image and its phases.
struct ParticleManagerDescription {
  std::string type;               // "coins", "exp"
  std::string sprite = "coin";    // sprite key of the flying image
  eng::Vec2 size{64, 64};         // the flying image's size in canvas units
  int prewarm = 0;                // images copied into the pool up front
  float force = 1;
  float forceTime = 0.3f;
  float forceWait = 0.2f;
  float moveTime = 0.2f;
  float waitOnAir = 0.25f;
  eng::AnimationCurve moveCurve_X = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve moveCurve_Y = eng::AnimationCurve::Linear(0, 0, 1, 1);
  // The flying image's look over its flight.
  eng::Gradient gradient = eng::Gradient::Solid(eng::Color::white());
  eng::AnimationCurve Scale = eng::AnimationCurve::Constant(0, 1, 1);
  bool AutoRotate = false;
  float maxScale = 1;
  // A trail behind the image while it moves; 0 for none.
  float trailLifetime = 0;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("sprite", sprite);
    v("size", size);
    v("prewarm", prewarm);
    v("force", force);
    v("forceTime", forceTime);
    v("forceWait", forceWait);
    v("moveTime", moveTime);
    v("waitOnAir", waitOnAir);
    v("moveCurve_X", moveCurve_X);
    v("moveCurve_Y", moveCurve_Y);
    v("gradient", gradient);
    v("Scale", Scale);
    v("AutoRotate", AutoRotate);
    v("maxScale", maxScale);
    v("trailLifetime", trailLifetime);
  }
};

class ParticleManagerSettings {
 public:
  // The template (prefab) name of the object that holds every manager.
  std::string ParticlesSystemPrefab = "ParticlesSystem";
  // Drawing order of the flights' canvas, above every screen.
  int sortingOrder = 500;
  // The managers that template builds.
  std::vector<ParticleManagerDescription> Managers;

  template <class V>
  void Fields(V& v) {
    v("ParticlesSystemPrefab", ParticlesSystemPrefab);
    v("sortingOrder", sortingOrder);
    v("Managers", Managers);
  }
};
