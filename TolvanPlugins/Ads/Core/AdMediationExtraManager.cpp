#include "TolvanPlugins/Ads/Core/AdMediationExtraManager.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Core/Ad_Video.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"

namespace TolvanAds::Extras {

namespace {

[[maybe_unused]] const bool g_reset = eng::OnReset([] { AdMediationExtraManager::ResetStatics(); });

// One unit's run of its extras.
struct ExtrasRun {
  size_t left = 0;
  bool done = false;
  eng::Ref<Ad_Video> unit;
  std::string alias;
  AdMediationExtraManager::Callback create;

  // Creates the unit, once, and only while it still exists.
  void Finish() {
    if (done) return;
    done = true;
    auto callback = std::move(create);
    create = nullptr;
    if (unit && callback) callback();
  }
};

eng::Routine GiveUpAfter(std::shared_ptr<ExtrasRun> run, float seconds) {
  co_await eng::WaitForSecondsRealtime{seconds};
  if (run->done) co_return;
  Trace::LogWarning("Ads: the creation extras of " + run->alias + " did not answer within " + Trace::ToText(seconds) +
                    " s; the unit is created without them");
  run->Finish();
}

}  // namespace

void AdMediationExtraManager::Add(std::unique_ptr<std::vector<ExtraDelegate>>& list, ExtraDelegate callback) {
  if (!callback) return;
  if (!list) list = std::make_unique<std::vector<ExtraDelegate>>();
  list->push_back(std::move(callback));
  // The units ask the registry from now on.
  auto& hook = Internal::AdManager_Template::hooks.creationExtras;
  if (!hook) hook = [](Ad_Video* unit, Callback done) { CallCreateExtras(unit, std::move(done)); };
}

void AdMediationExtraManager::AddExtraBannerCreate(ExtraDelegate c) { Add(BannerCreateList, std::move(c)); }
void AdMediationExtraManager::AddExtraInterstitialCreate(ExtraDelegate c) { Add(InterstitialCreateList, std::move(c)); }
void AdMediationExtraManager::AddExtraRewardedCreate(ExtraDelegate c) { Add(RewardedCreateList, std::move(c)); }

void AdMediationExtraManager::CallBannerCreateExtras(Ad_Video* ad, Callback c) { Run(BannerCreateList, ad, std::move(c)); }
void AdMediationExtraManager::CallInterstitialCreateExtras(Ad_Video* ad, Callback c) {
  Run(InterstitialCreateList, ad, std::move(c));
}
void AdMediationExtraManager::CallRewardedCreateExtras(Ad_Video* ad, Callback c) { Run(RewardedCreateList, ad, std::move(c)); }

void AdMediationExtraManager::CallCreateExtras(Ad_Video* ad, Callback callback) {
  using Internal::Ad_Type;
  switch (ad ? ad->GetAdType() : Ad_Type::Undefined) {
    case Ad_Type::Banner: return CallBannerCreateExtras(ad, std::move(callback));
    case Ad_Type::Interstitial: return CallInterstitialCreateExtras(ad, std::move(callback));
    case Ad_Type::Rewarded: return CallRewardedCreateExtras(ad, std::move(callback));
    default:
      if (callback) callback();
  }
}

void AdMediationExtraManager::Run(const std::unique_ptr<std::vector<ExtraDelegate>>& list, Ad_Video* ad, Callback callback) {
  if (!list || list->empty()) {
    if (callback) callback();
    return;
  }
  auto run = std::make_shared<ExtrasRun>();
  run->left = list->size();
  run->unit.Reset(ad);
  run->alias = ad ? ad->Alias() : std::string();
  run->create = std::move(callback);
  if (auto* manager = Internal::AdManager_Template::i()) manager->StartCoroutine(GiveUpAfter(run, ExtraAnswerSeconds));
  // A copy: an extra added while these run does not join this unit's run.
  const std::vector<ExtraDelegate> extras = *list;
  for (const auto& extra : extras) {
    auto answered = std::make_shared<bool>(false);
    Callback completion = [run, answered] {
      if (*answered) return;  // an extra that answers twice counts once
      *answered = true;
      if (!run->done && --run->left == 0) run->Finish();
    };
    try {
      extra(ad, completion);
    } catch (const std::exception& e) {
      Trace::LogError(std::string("Ads: a creation extra of ") + run->alias + " failed: " + e.what());
      completion();
    }
  }
}

void AdMediationExtraManager::ResetStatics() {
  BannerCreateList.reset();
  InterstitialCreateList.reset();
  RewardedCreateList.reset();
  ExtraAnswerSeconds = 5;
}

}  // namespace TolvanAds::Extras
