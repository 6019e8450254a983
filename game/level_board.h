#pragma once
// Builders of the level screen's playing parts: the word board, the letter wheel with its selection
// line, the word preview, the letter flights and the praise banner. Each builds into a given parent
// (stretched over it), so the level scene composes them in its own canvas and the gallery shows the
// same parts. Authored values (sizes, timings, curves) come from resources/LevelBoardSettings.json;
// animations from resources/animators/.
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "engine/anim/curve.h"
#include "engine/core/math.h"

namespace eng {
class RectTransform;
class Transform;
}  // namespace eng
class GameLineController;
class LevelSession;
class GameParticles;
class LetterControlManager;
class MotivationalWords;
class PreviewController;
class UIWordsPanelController;
class TButton;

namespace game {

// The authored values of the level screen's parts.
struct LevelBoardSettings {
  // board
  float DivideTo2Columns = 5;
  float slotSize = 140;         // side of a slot before the board's scale
  float slotSpacing = 8;        // between the slots of a row
  float rowSpacing = 25;        // between rows (the board's scale assumes this)
  float columnSpacing = 48;     // between the two columns
  float slotFontSize = 84;
  // wheel
  float wheelRadiusFactor = 0.64f;       // of half the wheel's width
  float tileSizeFactor = 0.22f;          // of the wheel's width, for 7 letters
  float tileCountFactor = 0.5f;          // how much fewer letters make tiles larger
  float tileHitRadius = 0.95f;           // of half the tile's width
  float stripLength = 0.85f;             // beyond the tile's centre, in tile widths
  float stripWidth = 0.42f;              // in tile widths
  float wheelOpenSeconds = 0.5f;
  float shuffleButtonSize = 120;         // side of the round shuffle button
  eng::AnimationCurve wheelAlpha = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  // line
  int lineResolution = 6;
  float lineThickness = 26;
  // preview
  float previewHeight = 104;
  float previewFontSize = 64;
  // flights
  float flightSeconds = 0.45f;
  eng::AnimationCurve flightCurveX = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve flightCurveY = eng::AnimationCurve(
      {eng::Keyframe(0, 0, 0, 0), eng::Keyframe(0.45f, 0.62f, 1.6f, 1.6f), eng::Keyframe(1, 1, 0.4f, 0)});
  float flightTileSize = 96;
  // praise
  float praiseFontSize = 110;

  template <class V>
  void Fields(V& v) {
    v("DivideTo2Columns", DivideTo2Columns);
    v("slotSize", slotSize);
    v("slotSpacing", slotSpacing);
    v("rowSpacing", rowSpacing);
    v("columnSpacing", columnSpacing);
    v("slotFontSize", slotFontSize);
    v("wheelRadiusFactor", wheelRadiusFactor);
    v("tileSizeFactor", tileSizeFactor);
    v("tileCountFactor", tileCountFactor);
    v("tileHitRadius", tileHitRadius);
    v("stripLength", stripLength);
    v("stripWidth", stripWidth);
    v("wheelOpenSeconds", wheelOpenSeconds);
    v("shuffleButtonSize", shuffleButtonSize);
    v("wheelAlpha", wheelAlpha);
    v("lineResolution", lineResolution);
    v("lineThickness", lineThickness);
    v("previewHeight", previewHeight);
    v("previewFontSize", previewFontSize);
    v("flightSeconds", flightSeconds);
    v("flightCurveX", flightCurveX);
    v("flightCurveY", flightCurveY);
    v("flightTileSize", flightTileSize);
    v("praiseFontSize", praiseFontSize);
  }

  // "LevelBoardSettings" from the resources, or the defaults above when it is missing.
  static const LevelBoardSettings& Get();
};

// The word board, stretched over `parent`.
UIWordsPanelController* BuildWordBoard(eng::Transform* parent);
// The letter wheel (a square disc fitted into `parent`) with its selection line under the tiles.
LetterControlManager* BuildLetterWheel(eng::Transform* parent, GameLineController** line = nullptr);
// The round button beside the wheel that reshuffles its letters (does nothing while the wheel is busy).
TButton* BuildShuffleButton(eng::Transform* parent, LetterControlManager* wheel);
// The tile template of the capture mode's wheel: the same tiles, whose selection follows the
// recorded pointer (SingleLetter_VideoPlayer). Set it as the wheel's OriginalLetter before the level
// starts.
SingleLetterTemplate CaptureWheelTiles();
// The preview bubble, centred in `parent`; `hiddenTarget` is where hidden words fly (may be null).
PreviewController* BuildWordPreview(eng::Transform* parent, eng::RectTransform* hiddenTarget = nullptr);
// The letter flights' layer, stretched over `parent` (put it last so tiles fly over everything).
GameParticles* BuildLetterFlights(eng::Transform* parent);
// The praise banner, centred in `parent`.
MotivationalWords* BuildPraiseBanner(eng::Transform* parent);

// Every part in its place on a portrait level screen (`parent` is the screen's canvas or a rect
// stretched over it): the board in the upper part, the preview, the wheel at the bottom, then the
// praise banner and the flights over everything. The areas keep inside the screen on 9:16 and on
// wider and narrower windows.
struct LevelBoardParts {
  UIWordsPanelController* board = nullptr;
  LetterControlManager* wheel = nullptr;
  GameLineController* line = nullptr;
  PreviewController* preview = nullptr;
  GameParticles* flights = nullptr;
  MotivationalWords* praise = nullptr;
  TButton* shuffle = nullptr;  // reshuffles the wheel's letters
  eng::RectTransform* boardArea = nullptr;
  eng::RectTransform* wheelArea = nullptr;
  eng::RectTransform* previewArea = nullptr;
};
// `topInset` and `bottomInset` keep room (in canvas units) for the level screen's header and
// bottom buttons.
LevelBoardParts BuildLevelBoard(eng::Transform* parent, eng::RectTransform* hiddenTarget = nullptr,
                                float topInset = 170, float bottomInset = 40);

// What the level scene does when a level starts: the board builds its rows and the wheel its
// tiles for the session (GEvent_UIWordsPanelController_Initialize, GEvent_LetterControlManager
// _Initialize).
void InitializeLevelBoard(LevelSession* session);

}  // namespace game
