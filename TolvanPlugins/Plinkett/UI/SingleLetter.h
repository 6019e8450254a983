#pragma once
// One tile of the letter wheel, and the wheel's shared drag selection.
//
// Pressing a tile starts a drag and takes it; sliding over other tiles takes them in order (a tile
// never twice); releasing ends the drag and announces the word (GEvent_Letter_OnUp, whose list the
// level scene joins into the word it submits). Each tile carries a strip (`Rotator`) that turns to
// point at the letter taken last: sliding from that letter into a strip takes its tile at once, so a
// fast slide does not miss tiles. Entering a tile's own rectangle takes it once the pointer is within
// its hit radius. A pop-up opening mid-drag cancels the drag without submitting anything.
//
// Every event carries the selection as it is at that moment (GEvent_Letter_OnLetterSet, OnDown,
// OnEnter, OnUpdate each frame of a drag, OnUp at the end, OnLettersClear once emptied).
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/input/event_system.h"

namespace eng {
class Animator;
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace eng

// A drag that ended without a word (a pop-up opened over it): the line and the preview clear
// themselves, and nothing is submitted.
struct GEvent_Letter_OnDragCancelled : GEvent<GEvent_Letter_OnDragCancelled> {};

class SingleLetter : public eng::Behaviour,
                     public eng::IPointerDownHandler,
                     public eng::IPointerEnterHandler,
                     public eng::IPointerExitHandler,
                     public eng::IPointerUpHandler,
                     public eng::IPointerClickHandler {
 public:
  // ---- per tile, in authoring order ----
  eng::Image* myImage = nullptr;
  eng::RectTransform* Rotator = nullptr;
  eng::CanvasGroup* myCG = nullptr;
  eng::Text* myText = nullptr;
  eng::Animator* CoverAnimator = nullptr;  // bool "select"
  eng::CanvasGroup* RotatorCG = nullptr;
  float RadialPointerEnterOffset = 1;  // 0..1, scale of the hit radius
  eng::Camera* _myCam = nullptr;       // null: the tile's canvas's event camera (none for overlays)
  std::string myChar;

  // ---- shared by every tile ----
  static std::vector<SingleLetter*>& clickedLetters();
  static bool draggin;
  static bool CanDrag;
  static SingleLetter* HoverOver;

  // Shows the letter in the theme's colours; the strip catches nothing and, at the end of the
  // frame, faces the wheel's centre.
  void Initialize(const std::string& letter, eng::Camera* camera);

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerEnter(eng::PointerEventData& e) override;
  void OnPointerExit(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData&) override {}
  void OnPointerClick(eng::PointerEventData&) override {}
  // Entering the strip: takes the tile without the radius test.
  void OnPointerEnter_ForRotator(eng::PointerEventData& e);

  static void SetLetter(SingleLetter* letter);
  static bool LetterIsClicked(const SingleLetter* letter);
  static void ClearLetters();
  // Ends a drag without a word: empties the selection and announces the cancel.
  static void CancelDrag();
  // Ends the drag: announces the selection, then empties it.
  void OnUp();
  // Turns the strip to point from the tile at a world position.
  void FaceRotatorTo(eng::Vec3 worldPosition);
  // Whether a screen point (pixels) is within the hit radius of the tile's centre.
  bool CheckRadius(eng::Vec2 screenPoint) const;
  // The hit radius in screen pixels.
  float HitRadiusPixels() const;
  eng::RectTransform* rectTransform() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  // Takes the tile as entered during a drag at a pointer position (screen pixels).
  void pointerEnterWhileDraggin(eng::Vec2 position);

 private:
  eng::Camera* Cam() const;
  void SetStripCatches(bool on);
  void OnLetterSet(GEvent_Letter_OnLetterSet& e);
  void OnLettersClear(GEvent_Letter_OnLettersClear& e);
  void OnAlpha(GEvent_Letter_OrderSingleLetterChangeAlpha& e);
  void OnUpListener(GEvent_Letter_OnUp& e);
  void OnCancelled(GEvent_Letter_OnDragCancelled& e);
  void Release();
  eng::Routine FaceCentreAtEndOfFrame();

  eng::RectTransform* _rectTransform = nullptr;
};

// Passes the strip's pointer events on to its tile, each only when its flag is set.
class RotatorForwarder : public eng::Behaviour,
                         public eng::IPointerClickHandler,
                         public eng::IPointerDownHandler,
                         public eng::IPointerUpHandler,
                         public eng::IPointerEnterHandler {
 public:
  bool Click = false;
  bool Down = false;
  bool Up = false;
  bool Enter = true;
  SingleLetter* myLetter = nullptr;

  void OnPointerClick(eng::PointerEventData& e) override;
  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;
  void OnPointerEnter(eng::PointerEventData& e) override;
};
