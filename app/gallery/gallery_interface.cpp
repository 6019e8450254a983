// Screens of the interface framework: a preset dialog and the toasts over the level scene.
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/gallery/gallery.h"

#include <string>
#include <utility>

namespace app {
namespace {

void WaitForTheLevel(GalleryContext& g) {
  g.StepUntil([] { return !LoadingScreenManager_Template::isActive; }, 600, "the loading screen to close");
}

// The dialogs open now (the level's own start questions among them).
std::vector<PopUpObject*> OpenDialogs() {
  std::vector<PopUpObject*> open;
  for (auto& [alias, pool] : PopUp::PrefabsPool)
    for (auto& d : pool)
      if (d && d->InUse()) open.push_back(d.get());
  return open;
}

// The toast of `key` over the level in play, a second after it appeared.
bool ShowToastOverLevel(GalleryContext& g, const std::string& key) {
  WaitForTheLevel(g);
  g.StepUntil([] { return PopUp::IsStandartPopUpActive(); }, 120, "the level's first question");
  for (PopUpObject* d : OpenDialogs()) d->ButtonYes();
  g.Step(30);
  Toast::ShowToast(Localization::Translate(key));
  g.Step(60);
  ToastObject* toast = Toast::GetFreePrefab("Default");
  return toast && toast->InUse();
}

}  // namespace

void AddInterfaceGalleryScreens() {
  // The level-1 question over the level scene: the level asks it of a new player; if it has not,
  // the screen asks it.
  AddGalleryScreen("dialog", [](GalleryContext& g) {
    WaitForTheLevel(g);
    g.StepUntil([] { return PopUp::IsStandartPopUpActive(); }, 120, "the level's first question");
    if (!PopUp::IsStandartPopUpActive() && !PopUp::ShowPopUp("Level1Choice", [](PopUpResponse) {})) return false;
    g.Step(3);
    return OpenDialogs().size() == 1;
  });
  // The back-to-exit notice over the level scene, a second after it appeared (the level's first
  // question answered); and each notice the game only ever shows as a toast.
  AddGalleryScreen("toast", [](GalleryContext& g) { return ShowToastOverLevel(g, "<BACKTOEXIT>"); });
  const std::pair<const char*, const char*> toasts[] = {
      {"toast-no-video", "<NO_VIDEO>"},         {"toast-no-internet", "<NOINTERNET>"},
      {"toast-ad-network", "<NET_ERROR>"},      {"toast-save-failed", "<SAVE_FAILED>"},
      {"toast-save-failed-retry", "<SAVE_FAILED_RETRY>"},
      {"toast-share-copied", "<SHARE_COPIED>"}, {"toast-notifications-locked", "<NOT_PERMISSION_LOCKED>"}};
  for (const auto& [name, key] : toasts)
    AddGalleryScreen(name, [key = std::string(key)](GalleryContext& g) { return ShowToastOverLevel(g, key); });
}

}  // namespace app
