#pragma once
// The settings panel, the named pop-up "SettingsPopUp" (opened from the main menu and the level's
// header): sound, music and notification switches applied at once, a language carousel whose pick
// is applied on closing (the level in play is then given up and play restarts at the next level in
// the new language), the privacy consent asked again on demand, and sharing. Opening and closing are
// interstitial moments ("SETTINGS"). The panel edits the player settings inside the profile; it saves
// nothing itself.
//
// Every wait of the panel ends: its enter and exit animations and the wait for an interstitial are
// bounded in real time (a missing animator or a stopped game clock never hold it open or shut).
#include <string>

#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/PlayerConfig.h"
#include "TolvanPlugins/Plinkett/PopUps/SettingsPanel/LangSlate.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

class TButton;
class Template_Animation_UIPanel;

class SettingsPanelController_Template : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/SettingsPopUp";
  // The longest an enter or exit animation may take to report its end (seconds of real time).
  static inline float AnimationLimitSeconds = 1.5f;
  // The longest the close waits for an interstitial to take the screen (seconds of real time).
  static inline float InterstitialWaitSeconds = 0.5f;

  Template_Animation_UIPanel* AnimPanel = nullptr;
  bool Active = false;

  // The profile's player settings; null without a game flow.
  PlayerConfig* settings();
  void InitializePopUp() override { OpenPopUp(); }
  virtual void OpenPopUp();
  virtual void Initialize() = 0;
  // Fade helpers for the panel's pieces: a group's alpha, or the alpha of an image's colour.
  static void ImageToAlpha(eng::CanvasGroup* group, float alpha);
  static void ImageToAlpha(eng::Image* image, float alpha);

  void Update() override;

 protected:
  enum class Phase { Closed, Entering, Open, WaitingAd, Exiting };
  // Runs the enter or exit animation; its end (or the limit) moves the panel on.
  void StartPhase(Phase phase);
  virtual void EnterDone();
  virtual void FinishClosing() {}
  Phase phase_ = Phase::Closed;
  double phaseStarted_ = 0;
  bool phaseDone_ = false;
  int opening_ = 0;  // counts openings, so late answers know their own
};

class SettingsPanelController : public SettingsPanelController_Template {
 public:
  // ---- authored ----
  TButton* SoundObject = nullptr;
  TButton* MusicButton = nullptr;
  TButton* NotificationsButton = nullptr;
  eng::GameObject* Sound_Active = nullptr;
  eng::GameObject* Sound_Inactive = nullptr;
  eng::GameObject* Music_Active = nullptr;
  eng::GameObject* Music_Inactive = nullptr;
  eng::GameObject* Notifications_Active = nullptr;
  eng::GameObject* Notifications_Inactive = nullptr;
  eng::GameObject* Share_GO = nullptr;
  eng::GameObject* Privacy_GO = nullptr;
  eng::GameObject* langLeftArrow = nullptr;
  eng::GameObject* langRightArrow = nullptr;
  ScrollRectEnsureVisible* lang_scrollRect = nullptr;
  SettignsLanguageDictionary_LangSlate lang_Dict;
  TButton* closeBtn = nullptr;

  // ---- state ----
  bool Changed = false;
  bool tempSound = false;
  bool tempMusic = false;
  bool tempNotifications = false;
  bool LangChanged = false;
  SystemLanguage tempLang = SystemLanguage::English;
  bool tempAds = true;
  bool arrowWatch = false;
  static inline bool avoidBannerOneTime = false;
  // Seconds of game time between the privacy press and the panel's close.
  static inline float PrivacyCloseDelay = 0.2f;

  void Initialize() override;
  void OpenPopUp() override;
  void ClosePopUp() override;

  virtual void CommitChanges();
  virtual void Button_ChangeLanguage(LangSlate* slate);
  virtual void UpdateGDPR();
  virtual void ShareButton();
  virtual void ChangeSoundUI(bool active);
  virtual void ChangeMusicUI(bool active);
  virtual void ChangeNotificationsUI(bool active);
  virtual void SelectLanguageUI(SystemLanguage language);
  void Button_Sound();
  void Button_Music();
  void Button_Notifications();
  void UpdateInterface();

  void Update() override;
  void OnDisable() override;

 protected:
  void EnterDone() override;
  void FinishClosing() override;

 private:
  void UpdateEntry(int index, eng::Transform* child, float value);
  void SetTogglesInteractable(bool on);
  // The ad manager's scene before the panel took over (where closing returns to).
  std::string previousAdScene_;
  // The picked language has been applied in this opening (it is applied once, however often the
  // changes are committed).
  bool langApplied_ = false;
  bool skipCloseAdCheck_ = false;
  double privacyCloseAt_ = -1;
};
