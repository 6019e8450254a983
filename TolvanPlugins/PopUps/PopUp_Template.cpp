#include "TolvanPlugins/PopUps/PopUp_Template.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/PopUps/PopUpForegroundCanvas.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"
#include "engine/screen/camera.h"
#include "engine/ui/canvas.h"

eng::Ref<PopUp> PopUp_Template::_local;
std::shared_ptr<PopUpSettings> PopUp_Template::Settings;
std::shared_ptr<AdvancedPopUpSettings> PopUp_Template::AdvSettings;
eng::Ref<eng::GameObject> PopUp_Template::PoolGameObject;
std::map<std::string, std::vector<eng::Ref<PopUpObject>>> PopUp_Template::PrefabsPool;
std::map<std::string, int32_t> PopUp_Template::AmountOfPrefabs;
bool PopUp_Template::initializated = false;

namespace {

const bool kReset = eng::OnReset([] {
  PopUp_Template::_local.Reset();
  PopUp_Template::Settings = nullptr;
  PopUp_Template::SettingsAreCodeDefaults = false;
  PopUp_Template::AdvSettings = nullptr;
  PopUp_Template::PoolGameObject.Reset();
  PopUp_Template::PrefabsPool.clear();
  PopUp_Template::AmountOfPrefabs.clear();
  PopUp_Template::initializated = false;
});

GameFlow_Template* FindGameFlow() {
  if (!eng::Engine::Current() || GameFlow_Template::ApplicationIsQuitting) return nullptr;
  if (GameFlow_Template::_instance) return GameFlow_Template::_instance.get();
  return eng::FindObjectOfType<GameFlow_Template>(true);
}

}  // namespace

const char* PopUpResponseName(PopUpResponse r) {
  switch (r) {
    case PopUpResponse::Ok: return "Ok";
    case PopUpResponse::Yes: return "Yes";
    case PopUpResponse::No: return "No";
    case PopUpResponse::ClickOutside: return "ClickOutside";
  }
  return "?";
}

PopUp* PopUp_Template::local() {
  if (!_local && eng::Engine::Current()) _local.Reset(eng::FindObjectOfType<PopUp>(true));
  return _local.get();
}

AdvancedPopUpDictionary* PopUp_Template::AdvancedPopUps_set() { return AdvSettings ? &AdvSettings->AdvancedPopUp : nullptr; }

// ---- module start ----

void PopUp_Template::Initialize(std::function<void()> callback) {
  auto& engine = eng::Engine::Get();
  eng::GameObject* pool = nullptr;
  if (engine.IsTemplateRegistered(PoolTemplate)) pool = engine.Instantiate(PoolTemplate);
  if (!pool) {
    // The pop-ups are required: without them start-up would stall on the splash, so the module goes
    // on with the pool object of its own code.
    eng::Log::Error("PopUp: Cannot find Pool Prefab");
    RegisterDefaultTemplates();
    pool = engine.Instantiate(PoolTemplate);
  }
  if (!pool) {
    if (callback) callback();
    return;
  }
  eng::DontDestroyOnLoad(pool);
  PoolGameObject.Reset(pool);
  auto* manager = pool->GetComponent<PopUp>();
  if (!manager) manager = pool->AddComponent<PopUp>();
  _local.Reset(manager);
  manager->StartCoroutine(manager->LoadBoth(std::move(callback)));
}

eng::Routine PopUp_Template::LoadBoth(std::function<void()> callback) {
  auto presets = eng::Resources::LoadAsync<PopUpSettings>(PopUpSettings::prefsPathFromResources);
  co_await presets;
  Settings = presets->asset;
  if (!Settings) Trace::LogError("PopUp Initialization Failed: Settings couldnt be loaded");
  auto panels = eng::Resources::LoadAsync<AdvancedPopUpSettings>(AdvancedPopUpSettings::prefsPathFromResources);
  co_await panels;
  AdvSettings = panels->asset;
  if (!AdvSettings) Trace::LogError("PopUp Initialization Failed: Advanced Settings couldnt be loaded");
  Initialize_Pools();
  RegisterAdvancedPopUps();
  if (callback) callback();
}

void PopUp_Template::SettingsLoader(std::function<void(std::shared_ptr<PopUpSettings>)> callback) {
  struct L {
    static eng::Routine Run(std::function<void(std::shared_ptr<PopUpSettings>)> cb) {
      auto r = eng::Resources::LoadAsync<PopUpSettings>(PopUpSettings::prefsPathFromResources);
      co_await r;
      if (cb) cb(r->asset);
    }
  };
  StartCoroutine(L::Run(std::move(callback)));
}

void PopUp_Template::AdvancedSettingsLoader(std::function<void(std::shared_ptr<AdvancedPopUpSettings>)> callback) {
  struct L {
    static eng::Routine Run(std::function<void(std::shared_ptr<AdvancedPopUpSettings>)> cb) {
      auto r = eng::Resources::LoadAsync<AdvancedPopUpSettings>(AdvancedPopUpSettings::prefsPathFromResources);
      co_await r;
      if (cb) cb(r->asset);
    }
  };
  StartCoroutine(L::Run(std::move(callback)));
}

// ---- named panels ----

void PopUp_Template::RegisterAdvancedPopUps() {
  PopUp* manager = local();
  if (!manager) return;
  manager->AdvancedPopUps = std::make_unique<std::vector<std::pair<std::string, eng::Ref<AdvancedPopUp>>>>();
  if (!PoolGameObject || !PoolGameObject->GetComponent<eng::Camera>()) {
    Trace::LogError("PopUps: PoolGameObject does not have a Camera on it's root");
    return;
  }
  if (!AdvSettings) return;
  for (const auto& [name, templateName] : AdvSettings->AdvancedPopUp) AddPanel(name, templateName);
}

bool PopUp_Template::AddPanel(const std::string& name, const std::string& templateName) {
  PopUp* manager = local();
  if (!manager || !manager->AdvancedPopUps || !PoolGameObject) return false;
  for (auto& [n, panel] : *manager->AdvancedPopUps)
    if (n == name) {
      Trace::LogError("PopUps: Advanced Popup " + name + " is already registered");
      return false;
    }
  auto& engine = eng::Engine::Get();
  if (!engine.IsTemplateRegistered(templateName)) {
    Trace::LogError("PopUps: Advanced Popup " + name + " template '" + templateName + "' is not registered");
    return false;
  }
  // Made inactive, so that none of its enable-time code runs until it is first shown.
  eng::GameObject* copy = engine.Instantiate(templateName, PoolGameObject->transform(), false);
  if (!copy) return false;
  copy->transform()->SetLocalScale({1, 1, 1});
  auto* panel = copy->GetComponent<AdvancedPopUp>();
  if (!panel) {
    Trace::LogError("PopUps: Advanced Popup " + name + " Prefab Does NOT have an AdvancedPopUp on it's root");
    eng::Destroy(copy);
    return false;
  }
  manager->AdvancedPopUps->emplace_back(name, eng::Ref<AdvancedPopUp>(panel));
  if (auto* canvas = copy->GetComponent<eng::Canvas>()) {
    if (canvas->renderMode() == eng::RenderMode::ScreenSpaceCamera)
      canvas->SetWorldCamera(PoolGameObject->GetComponent<eng::Camera>());
  } else {
    Trace::LogError("PopUps: Advanced Popup " + name + " Prefab Does NOT have a Canvas on it's root");
  }
  return true;
}

bool PopUp_Template::RegisterAdvancedPopUp(const std::string& name, const std::string& templateName) {
  return AddPanel(name, templateName);
}

AdvancedPopUp* PopUp_Template::GetAdvancedPopUp(const std::string& name) {
  PopUp* manager = local();
  if (!manager || !manager->AdvancedPopUps) return nullptr;
  for (auto& [n, panel] : *manager->AdvancedPopUps)
    if (n == name) return panel.get();
  return nullptr;
}

bool PopUp_Template::ActiveAdvancedPopUp(const std::string& name) {
  PopUp* manager = local();
  if (!manager || !manager->AdvancedPopUps) return false;
  AdvancedPopUp* panel = GetAdvancedPopUp(name);
  if (!panel) {
    Trace::LogError("PopUp: Advanced PopUp '" + name + "' not found");
    return false;
  }
  panel->gameObject()->SetActive(true);
  return true;
}

bool PopUp_Template::ShowAdvancedPopUp(const std::string& name) {
  if (!ActiveAdvancedPopUp(name)) return false;
  if (AdvancedPopUp* panel = GetAdvancedPopUp(name)) panel->InitializePopUp();
  return true;
}

bool PopUp_Template::IsAnyPopUpActive() { return IsStandartPopUpActive() || IsAdvancedPopUpActive(); }

bool PopUp_Template::IsAdvancedPopUpActive() {
  PopUp* manager = local();
  if (!manager) {
    Trace::LogError("PopUp: No hay local!, error gordo...");
    return false;
  }
  if (!manager->AdvancedPopUps) return false;
  for (auto& [n, panel] : *manager->AdvancedPopUps)
    if (panel && panel->gameObject()->activeSelf()) return true;
  return false;
}

bool PopUp_Template::IsAdvancedPopUpActive(const std::string& name) {
  PopUp* manager = local();
  if (!manager) {
    Trace::LogError("PopUp: No hay local!, error gordo...");
    return false;
  }
  AdvancedPopUp* panel = GetAdvancedPopUp(name);
  return panel && panel->gameObject()->activeSelf();
}

void PopUp_Template::OnEnable() {
  GameFlow_Template* flow = FindGameFlow();
  if (!flow || back_listener_ >= 0) return;
  eng::Ref<PopUp_Template> self(this);
  back_listener_ = flow->OnAndroidBackButtonPress.Add([self](bool hay) {
    if (self) self->CloseAllAdvancedPopUps(hay);
  });
}

void PopUp_Template::OnDisable() {
  if (back_listener_ < 0) return;
  if (GameFlow_Template* flow = FindGameFlow()) flow->OnAndroidBackButtonPress.Remove(back_listener_);
  back_listener_ = -1;
}

void PopUp_Template::CloseAllAdvancedPopUps(bool /*hayPopUp*/) {
  if (!AdvancedPopUps) return;
  auto panels = *AdvancedPopUps;  // a panel's close may register or open others
  for (auto& entry : panels) {
    auto& panel = entry.second;
    if (!panel || !panel->gameObject()->activeSelf() || !panel->AndroidBackClosable) continue;
    eng::Guarded("PopUp back key", [&] { panel->ClosePopUp(); });
  }
}

void PopUp_Template::StartRechargeAdvancedPopUps(std::function<void()> callback) {
  StartCoroutine(Recharge(std::move(callback)));
}

eng::Routine PopUp_Template::Recharge(std::function<void()> callback) {
  co_await eng::NextFrame{};
  std::vector<eng::Ref<AdvancedPopUp>> panels;
  if (AdvancedPopUps)
    for (auto& [n, p] : *AdvancedPopUps) panels.push_back(p);
  eng::Camera* camera = PoolGameObject ? PoolGameObject->GetComponent<eng::Camera>() : nullptr;
  const bool cameraWasOn = camera && camera->enabled();
  if (camera) camera->SetEnabled(false);
  for (auto& p : panels)
    if (p) p->gameObject()->SetActive(true);
  co_await eng::EndOfFrame{};
  for (auto& p : panels)
    if (p) eng::Guarded("PopUp warm-up", [&] { p->gameObject()->SetActive(false); });
  if (camera && cameraWasOn) camera->SetEnabled(true);
  if (callback) callback();
}

// ---- the foreground canvas ----


eng::Ref<PopUpForegroundCanvas> PopUpForegroundCanvas::_instance;

namespace {
const bool kResetForeground = eng::OnReset([] { PopUpForegroundCanvas::_instance.Reset(); });
}

PopUpForegroundCanvas* PopUpForegroundCanvas::instance() {
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<PopUpForegroundCanvas>(true));
  return _instance.get();
}
