#include "TolvanPlugins/GameFlow/SettingsPanelController.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace {
const bool kReset = eng::OnReset([] {
  SettingsPanelController::avoidBannerOneTime = false;
  SettingsPanelController::AnimationLimitSeconds = 1.5f;
  SettingsPanelController::InterstitialWaitSeconds = 0.5f;
  SettingsPanelController::PrivacyCloseDelay = 0.2f;
});

constexpr CheckStepParameters kSettingsSteps = CheckStepParameters::Point | CheckStepParameters::NoAds |
                                               CheckStepParameters::Load | CheckStepParameters::Time |
                                               CheckStepParameters::Show | CheckStepParameters::HiTier;

GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
double Now() { return eng::Engine::Get().realtimeSinceStartup(); }
void Show(eng::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

// ---- the reusable part: opening, and the bounded phases ----

PlayerConfig* SettingsPanelController_Template::settings() {
  (void)kReset;
  auto* flow = Flow();
  return flow && flow->Profile() ? &flow->Profile()->Settings : nullptr;
}

void SettingsPanelController_Template::ImageToAlpha(eng::CanvasGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}

void SettingsPanelController_Template::ImageToAlpha(eng::Image* image, float alpha) {
  if (!image) return;
  eng::Color c = image->color();
  c.a = alpha;
  image->SetColor(c);
}

void SettingsPanelController_Template::OpenPopUp() {
  Initialize();
  StartPhase(Phase::Entering);
}

void SettingsPanelController_Template::StartPhase(Phase phase) {
  phase_ = phase;
  phaseStarted_ = Now();
  phaseDone_ = false;
  const int opening = opening_;
  auto done = [this, opening] {
    if (opening == opening_) phaseDone_ = true;
  };
  if (phase == Phase::Entering) {
    if (AnimPanel && AnimPanel->myAnimator()) {
      AnimPanel->StartEnterAnimation(done);
    } else {
      phaseDone_ = true;
    }
  } else if (phase == Phase::Exiting) {
    if (AnimPanel && AnimPanel->myAnimator()) {
      AnimPanel->StartExitAnimation(done);
    } else {
      phaseDone_ = true;
    }
  }
}

void SettingsPanelController_Template::EnterDone() { Active = true; }

void SettingsPanelController_Template::Update() {
  const double elapsed = Now() - phaseStarted_;
  switch (phase_) {
    case Phase::Closed:
    case Phase::Open:
      return;
    case Phase::Entering:
      if (!phaseDone_ && elapsed < AnimationLimitSeconds) return;
      if (!phaseDone_) Trace::LogWarning("SettingsPanel: the enter animation did not report its end; the panel opens");
      phase_ = Phase::Open;
      EnterDone();
      return;
    case Phase::WaitingAd:
      if (LoadingScreenManager::WaitInterstitial() && elapsed < InterstitialWaitSeconds) return;
      Trace::Log(elapsed < InterstitialWaitSeconds ? "Pause: Waiting interstitial aborted early"
                                                   : "Pause: Waiting interstitial timeout");
      phase_ = Phase::Closed;
      FinishClosing();
      return;
    case Phase::Exiting:
      if (!phaseDone_ && elapsed < AnimationLimitSeconds) return;
      if (!phaseDone_) Trace::LogWarning("SettingsPanel: the exit animation did not report its end; the panel closes");
      phase_ = Phase::Closed;
      FinishClosing();
      return;
  }
}

// ---- the game's panel ----

void SettingsPanelController::OpenPopUp() {
  ++opening_;
  Initialize();
  previousAdScene_ = LevelNeighbours::CURRENT_SCENE ? LevelNeighbours::CURRENT_SCENE() : std::string();
  const LevelAdCheck ad = LevelNeighbours::SetScene("SETTINGS", kSettingsSteps);
  if (ad.Shown) {
    if (AnimPanel) AnimPanel->InstantEnter();
    phase_ = Phase::Open;
    EnterDone();
    return;
  }
  StartPhase(Phase::Entering);
}

void SettingsPanelController::Initialize() {
  PlayerConfig* s = settings();
  if (!s) {
    Trace::LogWarning("No se encuentra GameFlow desde SettingsPanel: ¿estamos en editor?");
    return;
  }
  LevelSceneHooks::Play("PopUp_open");
  Active = false;
  Changed = false;
  LangChanged = false;
  langApplied_ = false;
  skipCloseAdCheck_ = false;
  privacyCloseAt_ = -1;
  tempLang = Localization::SelectedLanguage();
  tempSound = s->MasterSoundVolume() >= 0.5f;
  s->SetMasterSoundVolume(tempSound ? 1.0f : 0.0f);
  tempMusic = s->MasterMusicVolume() >= 0.5f;
  s->SetMasterMusicVolume(tempMusic ? 1.0f : 0.0f);
  // The snapped volumes are what the player hears from now on.
  if (auto* sound = SoundSystem::i()) sound->InitializeVolumes(s->MasterSoundVolume(), s->MasterMusicVolume());
  tempNotifications = s->UseNotifications;
  s->SetAdsActive(true);
  tempAds = s->AdsActive();
  LevelNeighbours::BannerHide();
  if (closeBtn) closeBtn->SetInteractable(false);
  UpdateInterface();
}

void SettingsPanelController::UpdateInterface() {
  Show(SoundObject ? SoundObject->gameObject() : nullptr, true);
  Show(MusicButton ? MusicButton->gameObject() : nullptr, true);
  // The notification switch and the share button exist only with their services.
  Show(NotificationsButton ? NotificationsButton->gameObject() : nullptr, MenuNeighbours::Notifications());
  Show(Share_GO, MenuNeighbours::Share());
  ChangeSoundUI(tempSound);
  ChangeMusicUI(tempMusic);
  ChangeNotificationsUI(tempNotifications);
  SelectLanguageUI(Localization::SelectedLanguage());
  Show(Privacy_GO, MenuNeighbours::Privacy());
  SetTogglesInteractable(true);
  LangSlate* entry = nullptr;
  if (lang_scrollRect && lang_Dict.TryGetValue(tempLang, entry) && entry && entry->MainRT)
    lang_scrollRect->CenterOnItem(entry->MainRT);
  arrowWatch = true;
}

void SettingsPanelController::EnterDone() {
  Active = true;
  if (closeBtn) closeBtn->SetInteractable(true);
}

void SettingsPanelController::SetTogglesInteractable(bool on) {
  for (TButton* b : {SoundObject, MusicButton, NotificationsButton})
    if (b) b->SetInteractable(on);
}

void SettingsPanelController::ChangeSoundUI(bool active) {
  Show(Sound_Active, active);
  Show(Sound_Inactive, !active);
}
void SettingsPanelController::ChangeMusicUI(bool active) {
  Show(Music_Active, active);
  Show(Music_Inactive, !active);
}
void SettingsPanelController::ChangeNotificationsUI(bool active) {
  Show(Notifications_Active, active);
  Show(Notifications_Inactive, !active);
}

void SettingsPanelController::SelectLanguageUI(SystemLanguage language) {
  if (!lang_Dict.ContainsKey(language)) return;
  for (auto& [lang, slate] : lang_Dict)
    if (slate) slate->SetTo(lang == language);
}

void SettingsPanelController::Button_Sound() {
  if (!Active) return;
  tempSound = !tempSound;
  ChangeSoundUI(tempSound);
  Changed = true;
  CommitChanges();
}

void SettingsPanelController::Button_Music() {
  if (!Active) return;
  tempMusic = !tempMusic;
  ChangeMusicUI(tempMusic);
  Changed = true;
  CommitChanges();
}

void SettingsPanelController::Button_Notifications() {
  if (!Active || !MenuNeighbours::NotificationSettingChanged) return;
  tempNotifications = !tempNotifications;
  const int opening = opening_;
  eng::Ref<SettingsPanelController> self(this);
  MenuNeighbours::NotificationSettingChanged(tempNotifications, [self, opening](MenuNeighbours::Permission p) {
    auto* panel = self.get();
    if (!panel) return;
    if (p == MenuNeighbours::Permission::Locked) Toast::ShowToast(Localization::Translate("<NOT_PERMISSION_LOCKED>"));
    if (opening != panel->opening_) {
      // An answer to an earlier opening: only a refusal still matters.
      if (p != MenuNeighbours::Permission::Granted)
        if (auto* s = panel->settings()) s->UseNotifications = false;
      return;
    }
    if (p != MenuNeighbours::Permission::Granted) panel->tempNotifications = false;
    panel->ChangeNotificationsUI(panel->tempNotifications);
    panel->Changed = true;
    panel->CommitChanges();
  });
}

void SettingsPanelController::Button_ChangeLanguage(LangSlate* slate) {
  if (!Active) return;
  SystemLanguage language = SystemLanguage::Unknown;
  for (auto& [lang, entry] : lang_Dict)
    if (entry == slate) language = lang;
  if (language == SystemLanguage::Unknown || language == tempLang) return;
  tempLang = language;
  // Picking back the language in use is no change: nothing is given up on closing.
  LangChanged = language != Localization::SelectedLanguage();
  SelectLanguageUI(language);
}

void SettingsPanelController::CommitChanges() {
  if (LangChanged && !langApplied_) {
    langApplied_ = true;
    if (auto* flow = Flow()) {
      if (flow->CurrentSession) flow->CurrentSession->SetPlayerCannotWin(true);
      flow->SessionDiscard(GameFlow_Template::GB_SaveAbortedLevelsOnHistory());
      if (flow->CurrentSession) flow->CurrentSession->StreakChecked = true;
      if (auto* s = settings()) s->ChosenLanguage = tempLang;
    }
    Localization::ChangeLanguage(tempLang);
  }
  if (Changed) {
    if (auto* s = settings()) {
      s->SetMasterMusicVolume(tempMusic ? 1.0f : 0.0f);
      s->SetMasterSoundVolume(tempSound ? 1.0f : 0.0f);
      if (auto* sound = SoundSystem::i()) sound->InitializeVolumes(s->MasterSoundVolume(), s->MasterMusicVolume());
      s->UseNotifications = tempNotifications;
      s->SetAdsActive(tempAds);
    }
  }
}

void SettingsPanelController::ClosePopUp() {
  if (!Active) return;
  Active = false;
  privacyCloseAt_ = -1;
  SetTogglesInteractable(false);
  LevelSceneHooks::Play("PopUp_close");
  if (closeBtn) closeBtn->SetInteractable(false);
  // The close after the privacy question runs no interstitial check: no ad over the consent form.
  LevelAdCheck ad;
  if (!skipCloseAdCheck_ && !previousAdScene_.empty()) ad = LevelNeighbours::SetScene(previousAdScene_, kSettingsSteps);
  skipCloseAdCheck_ = false;
  if (ad.Shown) {
    phase_ = Phase::WaitingAd;
    phaseStarted_ = Now();
    return;
  }
  StartPhase(Phase::Exiting);
}

void SettingsPanelController::FinishClosing() {
  if (closeBtn) closeBtn->SetInteractable(false);
  CommitChanges();
  // Input comes back only to a level in play; during its start checks or its end the blocker stays.
  if (auto* c = GameController::i())
    if (c->PlayerBlocker && GameController::Initialized && !c->isLevelFinished) c->PlayerBlocker->SetActive(false);
  const bool restart = LangChanged;
  gameObject()->SetActive(false);
  if (restart) {
    if (auto* flow = Flow()) {
      auto* p = flow->Profile();
      flow->GoToGame(p ? p->GetNextLevel_ID(false) : -1);
    }
    return;
  }
  if (avoidBannerOneTime) {
    avoidBannerOneTime = false;
  } else {
    LevelNeighbours::BannerShow(false);
  }
}

void SettingsPanelController::UpdateGDPR() {
  if (!Active || !MenuNeighbours::PrivacyUpdate) return;
  MenuNeighbours::PrivacyUpdate([] { LevelNeighbours::BannerShow(false); });
  privacyCloseAt_ = PrivacyCloseDelay;
}

void SettingsPanelController::ShareButton() {
  if (MenuNeighbours::ShareText) MenuNeighbours::ShareText();
}

void SettingsPanelController::Update() {
  SettingsPanelController_Template::Update();
  if (privacyCloseAt_ >= 0) {
    privacyCloseAt_ -= eng::Time::deltaTime();
    if (privacyCloseAt_ < 0) {
      avoidBannerOneTime = true;
      skipCloseAdCheck_ = true;
      ClosePopUp();
    }
  }
  if (!arrowWatch || !lang_scrollRect || !gameObject()->activeInHierarchy()) return;
  if (auto* scroll = lang_scrollRect->mScrollRect) {
    const float x = scroll->horizontalNormalizedPosition();
    Show(langRightArrow, x < 0.7f);
    Show(langLeftArrow, x > 0.3f);
  }
  lang_scrollRect->CheckAlpha([this](int index, eng::Transform* child, float value) { UpdateEntry(index, child, value); });
}

void SettingsPanelController::UpdateEntry(int, eng::Transform* child, float value) {
  LangSlate* slate = nullptr;
  for (auto& [lang, entry] : lang_Dict)
    if (entry && entry->transform() == child) slate = entry;
  if (!slate) return;
  if (slate->myCG) {
    slate->myCG->SetAlpha(value);
    slate->myCG->SetBlocksRaycasts(value > 0.05f);
    slate->myCG->SetInteractable(value > 0.05f);
  }
  const float centre = lang_scrollRect->transform()->position().x;
  slate->SetXPivot(child->position().x > centre ? 0.0f : 1.0f);
  slate->SetScale(value * 0.5f + 0.5f);
  slate->FixMain();
}

void SettingsPanelController::OnDisable() { arrowWatch = false; }
