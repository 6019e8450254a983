#include "TolvanPlugins/PopUps/PopUpObject.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {

int g_timeStoppers = 0;  // open dialogs that stopped time
bool g_pools = false;    // the pools have been built (even empty)

const bool kReset = eng::OnReset([] {
  g_timeStoppers = 0;
  g_pools = false;
});

GameFlow_Template* FindGameFlow() {
  if (!eng::Engine::Current() || GameFlow_Template::ApplicationIsQuitting) return nullptr;
  if (GameFlow_Template::_instance) return GameFlow_Template::_instance.get();
  return eng::FindObjectOfType<GameFlow_Template>(true);
}

void PlaySound(const char* alias) {
  if (SoundSystem* s = SoundSystem::i()) s->PlayClipAlias(alias);
}

void Answered(const PopUpResponseCallback& cb, PopUpResponse r) {
  if (cb) eng::Guarded("PopUp response", [&] { cb(r); });
}

}  // namespace

// ---- time stopping shared by every open dialog ----

int PopUp_Template::TimeStoppers() { return g_timeStoppers; }

void PopUp_Template::TimeStopperOpened() {
  ++g_timeStoppers;
  PopUpObject::StopTime(false);
}

void PopUp_Template::TimeStopperClosed() {
  if (g_timeStoppers > 0) --g_timeStoppers;
  if (g_timeStoppers == 0) PopUpObject::StopTime(true);
}

// ---- preset dialogs in the manager ----

namespace {
std::shared_ptr<PopUpSettings> CodeDefaultSettings() {
  auto s = std::make_shared<PopUpSettings>();
  s->Prefabs->push_back(PopUpPrefab(true));
  s->Presets->push_back(PopUpPreset(true));
  return s;
}
}  // namespace

PopUpPreset PopUp_Template::GetPreset(const std::string& name) {
  if (!Settings) return PopUpPreset();
  const PopUpPreset* p = Settings->GetPreset(name);
  return p ? *p : PopUpPreset();
}

bool PopUp_Template::ShowPopUp(const std::string& presetName, PopUpResponseCallback callback) {
  if (!Settings || !Settings->GetPreset(presetName) || (SettingsAreCodeDefaults && presetName != "Default")) {
    eng::Log::Warning("PopUp: preset '" + presetName + "' cannot be shown: no preset settings");
    Answered(callback, PopUpResponse::ClickOutside);
    return false;
  }
  PopUpPreset preset = *Settings->GetPreset(presetName);
  preset.ResponseCallback = std::move(callback);
  return ShowPopUp(std::move(preset));
}

bool PopUp_Template::ShowPopUp(PopUpPreset preset) {
  if (!preset.ResponseCallback) {
    eng::Log::Warning("PopUp ignorado al no tener respuesta");
    return false;
  }
  PopUpObject* dialog = local() ? GetFreePrefab(preset.AliasOfThePrefabToUse) : nullptr;
  if (!dialog) {
    eng::Log::Warning("PopUp: no dialog free for preset '" + preset.Alias + "'; answered ClickOutside");
    Answered(preset.ResponseCallback, PopUpResponse::ClickOutside);
    return false;
  }
  return dialog->Show(std::move(preset));
}

PopUpObject* PopUp_Template::GetFreePrefab(const std::string& alias) {
  const PopUpPrefab* prefab = Settings ? Settings->GetPrefab(alias) : nullptr;
  if (!prefab) {
    eng::Log::Error("PopUp Error: Prefab with alias " + alias + " Does not Exits.");
    return nullptr;
  }
  if (!g_pools) {
    eng::Log::Error("PopUp: Error Getting a free Prefab With Alias: " + alias + ". Dictionary is Empty! Something went wrong");
    return nullptr;
  }
  auto& list = PrefabsPool[alias];
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it && (*it)->MainPanel && !(*it)->MainPanel->activeSelf()) return it->get();
  PopUpObject* made = SpawnASinglePrefab(*prefab);
  if (!made) {
    eng::Log::Error("PopUp Initialization Failed: the Prefab Setting " + alias +
                    " Does not have a 'PopUpObject' Script attached\n Ignoring this ConfigSpawning");
    return nullptr;
  }
  list.emplace_back(made);
  return made;
}

std::vector<eng::Ref<PopUpObject>>* PopUp_Template::GetConfigPool(const std::string& alias) {
  auto it = PrefabsPool.find(alias);
  return it == PrefabsPool.end() ? nullptr : &it->second;
}

bool PopUp_Template::IsStandartPopUpActive() {
  if (!local()) {
    Trace::LogError("PopUp: No hay local!, error gordo...");
    return false;
  }
  for (auto& [alias, list] : PrefabsPool)
    for (auto& d : list)
      if (d && d->MainPanel && d->MainPanel->activeSelf()) return true;
  return false;
}

PopUpObject* PopUp_Template::SpawnASinglePrefab(const PopUpPrefab& prefab) {
  const int count = ++AmountOfPrefabs[prefab.Alias];
  auto& engine = eng::Engine::Get();
  if (prefab.Prefab.empty() || !engine.IsTemplateRegistered(prefab.Prefab)) return nullptr;
  eng::GameObject* copy = engine.Instantiate(prefab.Prefab, PoolGameObject ? PoolGameObject->transform() : nullptr);
  if (!copy) return nullptr;
  copy->SetName(prefab.Alias + "_PopUp_" + std::to_string(count + 1));
  auto* dialog = copy->GetComponent<PopUpObject>();
  if (!dialog) eng::Destroy(copy);
  return dialog;
}

void PopUp_Template::Initialize_Pools() {
  if (initializated) return;
  g_pools = true;
  if (!Settings) {
    Trace::LogError("PopUp Initialization Failed: Settings are Null");
    Settings = CodeDefaultSettings();
    SettingsAreCodeDefaults = true;
  }
  if (!Settings->Presets || !Settings->Prefabs) {
    Trace::LogError("PopUp Initialization Failed: Settings may be corrupted");
  } else if (Settings->Prefabs->empty()) {
    Trace::LogError("PopUp Initialization Failed: No Prebas to create");
  } else if (Settings->Presets->empty()) {
    Trace::LogError("PopUp Initialization Failed: No Presets to create");
  } else {
    for (const PopUpPrefab& prefab : *Settings->Prefabs) {
      if (prefab.Prefab.empty()) {
        Trace::LogError("PopUp Initialization Failed: the Prefab Setting " + prefab.Alias +
                        " Does not have a prefab!\n Ignoring this ConfigSpawning");
        continue;
      }
      std::vector<eng::Ref<PopUpObject>> made;
      for (int k = 0; k < prefab.PopUpsToInitialize; ++k) {
        PopUpObject* d = SpawnASinglePrefab(prefab);
        if (!d) {
          Trace::LogError("PopUp Initialization Failed: the Prefab Setting " + prefab.Alias +
                          " Does not have a 'PopUpObject' Script attached\n Ignoring this ConfigSpawning");
          break;
        }
        made.emplace_back(d);
      }
      if (!made.empty()) PrefabsPool[prefab.Alias] = std::move(made);
    }
  }
  initializated = true;
}

// ---- the dialog ----

bool PopUpObject::InUse() const { return MainPanel && MainPanel->activeSelf(); }

void PopUpObject::StopTime(bool resume) {
  eng::Time::SetTimeScale(resume ? 1.0f : 0.0f);
  eng::Time::SetFixedDeltaTime(resume ? 0.02f : 0.0f);
}

bool PopUpObject::Show(PopUpPreset preset) {
  if (!preset.ResponseCallback) {
    eng::Log::Warning("PopUp ignorado al no tener respuesta");
    return false;
  }
  if (!MainPanel) return false;
  myConfig = std::move(preset);
  StopAllCoroutines();
  MainPanel->SetActive(true);
  if (!myConfig.DisableBackButton) {
    if (GameFlow_Template* flow = FindGameFlow(); flow && back_listener_ < 0) {
      eng::Ref<PopUpObject> self(this);
      back_listener_ = flow->OnAndroidBackButtonPress.Add([self](bool hay) {
        if (self) self->OnAndroidBackPress(hay);
      });
    }
  }
  ChoseType();
  FillTexts(myConfig.AutoTranslate);
  if (BackgroundPanel) BackgroundPanel->SetActive(!myConfig.ClickThrough);
  if (myConfig.StopTime && !stopped_time_) {
    stopped_time_ = true;
    PopUp_Template::TimeStopperOpened();
  }
  if (Animator && !OpeningStateName.empty() && !ClosingStateName.empty()) {
    GetTimesFromAnimator();
    DisableButtons();
    StartCoroutine(UnlockAfter(openingTime));
  } else {
    EnableButtons();
  }
  if (Sound) PlaySound("PopUp_open");
  if (Animator && !AnimatorControlBool.empty()) Animator->SetBool(AnimatorControlBool, true);
  return true;
}

void PopUpObject::ChoseType() {
  const bool ok = myConfig.Type == PopUpType::OkPanel;
  if (OkPanel) OkPanel->SetActive(ok);
  if (YesNoPanel) YesNoPanel->SetActive(!ok);
}

void PopUpObject::FillTexts(bool translate) {
  auto tr = [translate](const std::string& s) { return translate ? Localization::TranslateNoError(s) : s; };
  if (_TitlePanel) _TitlePanel->SetActive(!myConfig.TitleText.empty());
  if (!myConfig.TitleText.empty() && _TitleText) _TitleText->SetText(tr(myConfig.TitleText));
  const bool hasText = !myConfig.ContentText.empty();
  const bool hasImage = !myConfig.ContentImage.empty();
  if (_ContentPanel) _ContentPanel->SetActive(hasText || hasImage);
  if (!_ContentPanel || _ContentPanel->activeSelf()) {
    if (_ContentText) {
      _ContentText->SetEnabled(hasText);
      if (hasText) _ContentText->SetText(tr(myConfig.ContentText));
    }
    if (_ContentImage) {
      _ContentImage->SetEnabled(hasImage);
      if (hasImage) _ContentImage->SetSprite(myConfig.ContentImage);
    }
  }
  if (OkPanel && OkPanel->activeSelf() && _OkText) _OkText->SetText(tr(myConfig.OkText));
  if (YesNoPanel && YesNoPanel->activeSelf()) {
    if (_YesText) _YesText->SetText(tr(myConfig.YesText));
    if (_NoText) _NoText->SetText(tr(myConfig.NoText));
  }
}

void PopUpObject::GetTimesFromAnimator() {
  openingTime = closingTime = 0;
  if (!Animator || !Animator->controller()) return;
  for (const auto& layer : Animator->controller()->layers)
    for (const auto& state : layer.states) {
      if (state.clip.name == OpeningStateName) openingTime = state.clip.length;
      if (state.clip.name == ClosingStateName) closingTime = state.clip.length;
    }
}

eng::Routine PopUpObject::UnlockAfter(float seconds) {
  co_await eng::WaitForSecondsRealtime{seconds};
  EnableButtons();
}

eng::Routine PopUpObject::DeactivateAfter(float seconds) {
  co_await eng::WaitForSecondsRealtime{seconds};
  if (MainPanel) MainPanel->SetActive(false);
}

void PopUpObject::Answer(PopUpResponse response) {
  // The callback is taken out first: the dialog answers once, and a show made from inside the
  // callback (which may reuse this very dialog) keeps its own.
  PopUpResponseCallback cb = std::move(myConfig.ResponseCallback);
  myConfig.ResponseCallback = nullptr;
  Close();
  Answered(cb, response);
}

void PopUpObject::ButtonOK() {
  if (ButtonsActive && InUse()) Answer(PopUpResponse::Ok);
}
void PopUpObject::ButtonYes() {
  if (ButtonsActive && InUse()) Answer(PopUpResponse::Yes);
}
void PopUpObject::ButtonNo() {
  if (ButtonsActive && InUse()) Answer(PopUpResponse::No);
}
void PopUpObject::ButtonOutside() {
  if (ButtonsActive && myConfig.ClickOutsideCloses && InUse()) Answer(PopUpResponse::ClickOutside);
}
void PopUpObject::OnAndroidBackPress(bool) {
  if (InUse() && back_listener_ >= 0) Answer(PopUpResponse::ClickOutside);
}

void PopUpObject::Unsubscribe() {
  if (back_listener_ < 0) return;
  if (GameFlow_Template* flow = FindGameFlow()) flow->OnAndroidBackButtonPress.Remove(back_listener_);
  back_listener_ = -1;
}

void PopUpObject::Close() {
  if (Sound) PlaySound("PopUp_close");
  Unsubscribe();
  if (stopped_time_) {
    stopped_time_ = false;
    PopUp_Template::TimeStopperClosed();
  }
  if (!Animator || AnimatorControlBool.empty()) {
    if (MainPanel) MainPanel->SetActive(false);
    return;
  }
  Animator->SetBool(AnimatorControlBool, false);
  DisableButtons();
  StartCoroutine(DeactivateAfter(closingTime));
}

void PopUpObject::Destroy() {
  if (MainPanel) MainPanel->SetActive(false);
}

void PopUpObject::OnDestroy() {
  Unsubscribe();
  if (stopped_time_) {
    stopped_time_ = false;
    PopUp_Template::TimeStopperClosed();
  }
}
