#include "TolvanPlugins/Plinkett/Utils/testTut.h"

#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Share/Share.h"

namespace {
Profile* PlayerProfile() {
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* flow = GameFlow_Template::i();
  return flow ? flow->Profile() : nullptr;
}
}  // namespace

void testTut::Start() {
  auto* profile = PlayerProfile();
  if (!profile || profile->IsTutorialCompleted(Share::TutorialName)) return;
  StartCoroutine(Launch());
}

eng::Routine testTut::Launch() {
  co_await eng::WaitForSeconds{StartDelay};
  if (Tutorial::IsAnyTutorialActive()) co_return;
  Tutorial* tut = Tutorial::GetTutorial(Share::TutorialName);
  if (!tut) co_return;
  eng::Ref<Tutorial> ref(tut);
  tut->StartTutorial(nullptr, [ref] {
    if (ref && !ref->AutoMarkCompleted) ref->MarkTutorialAsCompleted();
  });
}
