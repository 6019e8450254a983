/*
 * Supplies the game's own steps to the base flow: changes to the loaded profile by version, plus a
 * ready-made session and history for tests. The base class calls AdaptGame once for each version
 * number the profile passes on its way up, so a case here runs as that number is reached. Two of
 * the steps go through static hooks that stay empty until another module sets them and are emptied
 * again on engine reset.
 */
#include "TolvanPlugins/GameFlow/GameFlow.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

namespace {
const bool kReset = eng::OnReset([] {
  GameFlow::FixProgression_UpdateFrom10OrLower = nullptr;
  GameFlow::AdaptConsentFromOld = nullptr;
});
}  // namespace

void GameFlow::Start() { Trace::Log("GF: Start..."); }

void GameFlow::AdaptGame(int version) {
  ::Profile* p = Profile();
  if (!p) return;
  switch (version) {
    case 11:
      p->HiddenSet = std::make_shared<std::vector<std::string>>();
      if (FixProgression_UpdateFrom10OrLower) FixProgression_UpdateFrom10OrLower();
      break;
    case 22:
      if (CurrentSession && !CurrentSession->NewSession) CurrentSession->StreakChecked = true;
      break;
    case 33:
      p->Level1Choice = SmallPopupResponseEnum::Unknown;
      break;
    case 44:
      if (AdaptConsentFromOld) AdaptConsentFromOld(*p);
      break;
    case 47:
      if (p->_AnalyticsCount) {
        // Without a "Rewarded" counter amountOfRewardedsSeen keeps its value instead of being set
        // to zero.
        int32_t count = 0;
        if (p->_AnalyticsCount->TryGetValue("Rewarded", count)) p->amountOfRewardedsSeen = count;
      }
      break;
    default:
      break;
  }
}

void GameFlow::ThisInstanceIsTest() {
  auto s = std::make_shared<LevelSession>(false);
  s->NewSession = false;
  s->FinishedSession = false;
  if (auto params = NO_DBREADER::GetPuzzleParameters(1)) {
    s->StartSession(*params, 1, 1, false);
  } else {
    s->SetParameters(1);
    s->SetLevel(1);
    s->SetTile(3);
  }
  CurrentSession = std::move(s);
}

std::vector<LevelProfile> GameFlow::GenerateDefaultLevelProfile_ForTesting() {
  std::vector<LevelProfile> out;
  const eng::DateTime now = eng::DateTime::Now();
  for (int level = 1; level <= 10; ++level) {
    auto params = NO_DBREADER::GetLevelParameters(level).value_or(LevelParameters(level, "Game", 0));
    LevelProfile e(1.0f, params, level, 0);
    // Finishes lie three minutes apart and a level lasts one, so the entries stay in time order
    // and do not overlap.
    e.LevelFinished = now - eng::TimeSpan::FromMinutes(32 - 3 * level);
    e.LevelStarted = e.LevelFinished - eng::TimeSpan::FromMinutes(1);
    // Packs the dates for saving, so both must be set before this call.
    e.OnBeforeSerialize();
    out.push_back(e);
  }
  auto params = NO_DBREADER::GetLevelParameters(7).value_or(LevelParameters(7, "Game", 0));
  LevelProfile e(1.0f, params, 7, 0);
  e.LevelFinished = now + eng::TimeSpan::FromMinutes(1);
  e.LevelStarted = now;
  e.OnBeforeSerialize();
  out.push_back(e);
  return out;
}

eng::Routine GameFlow::_waitFor(float time, std::function<void()> act) {
  co_await eng::WaitForSeconds{time};
  if (act) act();
}
