#include "TolvanPlugins/Toasts/Toast.h"

#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

std::shared_ptr<ToastSettings> Toast::Settings;
eng::Ref<eng::GameObject> Toast::PoolGameObject;
std::map<std::string, std::vector<eng::Ref<ToastObject>>> Toast::PrefabsPool;
std::map<std::string, int32_t> Toast::AmountOfPrefabs;
bool Toast::initializated = false;

namespace {

bool g_pools = false;

const bool kReset = eng::OnReset([] {
  Toast::Settings = nullptr;
  Toast::PoolGameObject.Reset();
  Toast::PrefabsPool.clear();
  Toast::AmountOfPrefabs.clear();
  Toast::initializated = false;
  g_pools = false;
});

std::shared_ptr<ToastSettings> CodeDefaults() {
  auto s = std::make_shared<ToastSettings>();
  s->Prefabs->push_back(ToastPrefab(true));
  return s;
}

constexpr int kToastSortingOrder = 1000;

// The in-window toast: a dark pill near the bottom of the screen with one white label, sized to its
// text; nothing in it catches pointers.
eng::GameObject* BuildDefaultToast(eng::Transform* parent) {
  auto* root = eng::GameObject::Create("ToastDefault", parent);
  auto* rect = root->AddComponent<eng::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(kToastSortingOrder);
  auto* scaler = eng::ui::AddReferenceScaler(root);
  auto* toast = root->AddComponent<ToastObject>();

  auto* panel = eng::GameObject::Create("MainPanel", root->transform());
  auto* panelRect = panel->AddComponent<eng::RectTransform>();
  panelRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  panelRect->SetAnchoredPosition({0, 320});
  // The pill sits on a child of its own that the row does not lay out, so the picture's own size never
  // counts in the row's size.
  auto* background = eng::GameObject::Create("Background", panel->transform());
  auto* backgroundRect = background->AddComponent<eng::RectTransform>();
  backgroundRect->SetAnchors({0, 0}, {1, 1});
  backgroundRect->SetSizeDelta({0, 0});
  background->AddComponent<eng::LayoutElement>()->SetIgnoreLayout(true);
  auto* pill = background->AddComponent<eng::Image>();
  pill->SetSprite("pill");
  pill->SetType(eng::Image::Type::Sliced);
  pill->SetColor({0.12f, 0.1f, 0.18f, 0.92f});
  pill->SetRaycastTarget(false);
  auto* row = panel->AddComponent<eng::HorizontalLayoutGroup>();
  row->SetPadding({60, 60, 34, 34});
  row->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  row->SetChildControlWidth(true);
  row->SetChildControlHeight(true);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  auto* fitter = panel->AddComponent<eng::ContentSizeFitter>();
  fitter->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);

  auto* label = eng::GameObject::Create("MainText", panel->transform());
  label->AddComponent<eng::RectTransform>();
  auto* text = label->AddComponent<eng::Text>();
  text->SetFontSize(44);
  text->SetColor(eng::Color::white());
  text->SetAlignment(eng::TextAnchor::MiddleCenter);
  text->SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
  text->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  text->SetLineSpacing(1.1f);
  text->SetRaycastTarget(false);

  toast->MainPanel.Reset(panel);
  toast->MainText.Reset(text);
  toast->HorizontalLayout.Reset(row);
  toast->scaler.Reset(scaler);
  panel->SetActive(false);
  return root;
}

}  // namespace

void Toast::RegisterDefaultTemplates() {
  auto& engine = eng::Engine::Get();
  if (!engine.IsTemplateRegistered(ToastPrefab::DefaultTemplate))
    engine.RegisterTemplate(ToastPrefab::DefaultTemplate, BuildDefaultToast);
}

void Toast::ShowToast(const std::string& text) { TolvanAndroidUtils::ShowAndroidToast(text); }

void Toast::ShowToast(const std::string& text, const std::string& /*alias*/) { TolvanAndroidUtils::ShowAndroidToast(text); }

bool Toast::ShowInWindow(const std::string& text, const std::string& alias) {
  ToastObject* toast = GetFreePrefab(alias);
  if (!toast) return false;
  if (toast->InUse()) {
    toast->Renew(text);
  } else {
    toast->Show(text);
  }
  return true;
}

void Toast::Initialize(std::shared_ptr<ToastSettings> settings) {
  if (settings) {
    Settings = std::move(settings);
    BuildPools();
    return;
  }
  auto* pool = eng::GameObject::Create("ToastPool");
  PoolGameObject.Reset(pool);
  auto* loader = pool->AddComponent<Toast>();
  eng::Ref<Toast> self(loader);
  loader->LoadSettings([self](std::shared_ptr<ToastSettings> loaded) {
    if (!loaded) {
      Trace::LogError("Toast Initialization Failed: Settings couldnt be loaded");
      loaded = CodeDefaults();  // the in-window toast still works
    }
    Settings = std::move(loaded);
    BuildPools();
    if (self) eng::Destroy(self.get());
  });
}

void Toast::LoadSettings(std::function<void(std::shared_ptr<ToastSettings>)> callback) {
  StartCoroutine(Load(std::move(callback)));
}

eng::Routine Toast::Load(std::function<void(std::shared_ptr<ToastSettings>)> callback) {
  auto request = eng::Resources::LoadAsync<ToastSettings>(ToastSettings::prefsPathFromResources);
  co_await request;
  if (callback) callback(request->asset);
}

ToastObject* Toast::SpawnCopy(const ToastPrefab& prefab) {
  const int count = ++AmountOfPrefabs[prefab.Alias];
  auto& engine = eng::Engine::Get();
  if (prefab.Prefab.empty() || !engine.IsTemplateRegistered(prefab.Prefab)) return nullptr;
  eng::GameObject* copy = engine.Instantiate(prefab.Prefab, PoolGameObject ? PoolGameObject->transform() : nullptr);
  if (!copy) return nullptr;
  copy->SetName(prefab.Alias + "_Toast_" + std::to_string(count + 1));
  auto* toast = copy->GetComponent<ToastObject>();
  if (!toast) eng::Destroy(copy);
  return toast;
}

void Toast::BuildPools() {
  if (initializated) return;
  if (!PoolGameObject) PoolGameObject.Reset(eng::GameObject::Create("ToastPool"));
  eng::DontDestroyOnLoad(PoolGameObject.get());
  g_pools = true;
  if (!Settings || !Settings->Prefabs) {
    Trace::LogError("Toast Initialization Failed: Settings may be corrupted");
  } else if (Settings->Prefabs->empty()) {
    Trace::LogError("Toast Initialization Failed: No Prebas to create");
  } else {
    for (ToastPrefab& prefab : *Settings->Prefabs) {
      if (prefab.Prefab.empty()) {
        Trace::LogError("ToastPrefab Initialization Failed: the Prefab Setting " + prefab.Alias +
                        " Does not have a prefab!\n Ignoring this ConfigSpawning");
        continue;
      }
      if (prefab.Unique) prefab.ToastToInitialize = 1;
      std::vector<eng::Ref<ToastObject>> made;
      for (int k = 0; k < prefab.ToastToInitialize; ++k) {
        ToastObject* t = SpawnCopy(prefab);
        if (!t) {
          Trace::LogError("Toast Initialization Failed: the Prefab Setting " + prefab.Alias +
                          " Does not have a 'ToastObject' Script attached\n Ignoring this ConfigSpawning");
          break;
        }
        made.emplace_back(t);
      }
      if (!made.empty()) PrefabsPool[prefab.Alias] = std::move(made);
    }
  }
  initializated = true;
}

ToastObject* Toast::GetFreePrefab(const std::string& alias) {
  ToastPrefab* prefab = Settings ? Settings->GetPrefab(alias) : nullptr;
  if (!prefab) {
    eng::Log::Error("Toast Error: Prefab with alias " + alias + " Does not Exits.");
    return nullptr;
  }
  if (!g_pools) {
    eng::Log::Error("Toast Error: Getting a free Prefab With Alias: " + alias + ". Dictionary is Empty! Something went wrong");
    return nullptr;
  }
  auto& list = PrefabsPool[alias];
  if (prefab->Unique && !list.empty() && list.front()) return list.front().get();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it && !(*it)->InUse()) return it->get();
  ToastObject* made = SpawnCopy(*prefab);
  if (!made) {
    eng::Log::Error("Toast Initialization Failed: the Prefab Setting " + alias +
                    " Does not have a 'ToastObject' Script attached\n Ignoring this ConfigSpawning");
    return nullptr;
  }
  list.emplace_back(made);
  return made;
}

std::vector<eng::Ref<ToastObject>>* Toast::GetConfigPool(const std::string& alias) {
  auto it = PrefabsPool.find(alias);
  return it == PrefabsPool.end() ? nullptr : &it->second;
}
