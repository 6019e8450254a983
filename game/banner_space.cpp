/*
 * Splits a screen into content above and a banner strip below, using a vertical layout, and hands
 * the strip to a BannerSpace_Changer that manages its room and its fade. The caller fills the
 * returned content object and needs no banner sizes of its own.
 */
#include "game/banner_space.h"

#include "TolvanPlugins/Ads/Modules/Banner/BannerSpace_Changer.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {
const eng::Color kBackdrop{0.04f, 0.05f, 0.11f, 0.92f};
}

BannerLayout BuildBannerLayout(eng::Transform* canvas, const char* contentName) {
  eng::ConstructionScope construction;  // the changer wakes with its fields set
  BannerLayout out;
  auto* screen = eng::ui::StretchedRect("Screen", canvas);
  auto* column = screen->AddComponent<eng::VerticalLayoutGroup>();
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  column->SetChildForceExpandWidth(true);
  column->SetChildForceExpandHeight(false);

  out.content = eng::ui::CreateUIObject(contentName, screen->transform());
  auto* grow = out.content->AddComponent<eng::LayoutElement>();
  // The content is the one child given a flexible height, so it takes what the strip leaves and
  // gives way as the strip grows.
  grow->SetFlexibleHeight(1);

  out.space = eng::ui::CreateUIObject("BannerSpace", screen->transform());
  auto* room = out.space->AddComponent<eng::LayoutElement>();
  auto* backdrop = out.space->AddComponent<eng::Image>();
  backdrop->SetColor(kBackdrop);
  backdrop->SetRaycastTarget(false);
  auto* fade = out.space->AddComponent<eng::CanvasGroup>();
  // The backdrop starts invisible and passes touches through; the changer gets this group as
  // alphaCG.
  fade->SetAlpha(0);
  fade->SetBlocksRaycasts(false);

  auto* changer = screen->AddComponent<BannerSpace_Changer>();
  changer->deactivateWhenNoAds = true;
  changer->resizeWithBanner = true;
  changer->BannersGO.emplace_back(out.space);
  changer->BannersLE.emplace_back(room);
  changer->CanvasRT = eng::ui::RectOf(canvas->gameObject());
  changer->alphaCG = fade;
  // Must follow the assignments above, as the changer works on the objects and layout elements
  // given there.
  changer->UpdateBanner();  // the room is there from the first frame
  out.changer = changer;
  return out;
}

}  // namespace game
