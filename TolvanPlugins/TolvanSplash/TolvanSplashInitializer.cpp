/*
 * Maps the remote splash record to a course: hide the player and report ready at once, or set up
 * the optional overlay and start the clip. The overlay and the VideoEnded handler are put in place
 * before StartSplash, so no signal from the clip comes too early for them.
 */
#include "TolvanPlugins/TolvanSplash/TolvanSplashInitializer.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplash.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplashRC.h"
#include "engine/core/engine.h"

void TolvanSplashInitializer::LoadTolvanSplash(std::function<void()> ready) {
  auto report = [ready] {
    if (ready) ready();
  };
  TolvanSplashVideoPlay* player = eng::FindObjectOfType<TolvanSplashVideoPlay>();
  // An unreadable record reads as mode none, as the record's own defaults say.
  auto record = RemoteConfigManager::Splash<TolvanSplashRC>();
  const TolvanSplashRC rc = record ? *record : TolvanSplashRC();
  const TolvanSplashModeEnum mode = rc.SplashMode();
  // The mode is a plain cast of the record's integer, so an unlisted number such as 7 ends up here
  // like none.
  if (mode != TolvanSplashModeEnum::Splash && mode != TolvanSplashModeEnum::SplashNMoreGames) {
    if (player) player->gameObject()->SetActive(false);
    report();
    return;
  }
  eng::Ref<TolvanSplashMoreGames> overlay;
  if (mode == TolvanSplashModeEnum::SplashNMoreGames && player) {
    if (auto* more = player->GetComponent<TolvanSplashMoreGames>()) {
      overlay.Reset(more);
      more->SetMoreGames(true, rc.StartMoreGamesAnim(), rc.PlayStoreLink(), rc.PlayStoreBackUpLink());
    }
  }
  if (!player) {
    report();
    return;
  }
  // The id exists only once Add has returned, so the lambda reads it through this shared int to
  // remove itself on the first VideoEnded.
  auto handler = std::make_shared<int>(-1);
  const TolvanSplashEndAnimationConfig endAnim = rc.SplashEndAnimation();
  *handler = TolvanSplashVideoPlay::VideoEnded.Add([handler, overlay, endAnim] {
    TolvanSplashVideoPlay::VideoEnded.Remove(*handler);
    if (auto* o = overlay.get()) o->EndAnimation(endAnim);
  });
  player->StartSplash(endAnim, ClipName, [report](bool isError, const std::string& error) {
    if (isError) Trace::LogWarning("Tolvan Splash: skipping Splash, error ocurred: " + error);
    report();
  });
}
