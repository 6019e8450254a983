#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "engine/core/engine.h"
#include "engine/fx/body2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace {

std::vector<ParticleManagerDescription> DefaultManagers() {
  ParticleManagerDescription coins;
  coins.type = "coins";
  coins.sprite = "coin";
  ParticleManagerDescription exp;
  exp.type = "exp";
  exp.sprite = "star";
  return {coins, exp};
}

eng::RectTransform* Stretch(eng::GameObject* go) {
  auto* rect = go->AddComponent<eng::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  rect->SetAnchoredPosition({0, 0});
  return rect;
}

void BuildManager(eng::Transform* parent, const ParticleManagerDescription& d) {
  auto* holder = eng::GameObject::Create(d.type + "ParticleManager", parent);
  Stretch(holder);
  auto* coinsParent = eng::GameObject::Create("Coins", holder->transform());
  Stretch(coinsParent);

  // The image every flying copy is made from; it never flies itself.
  auto* original = eng::GameObject::Create("OriginalCoin", holder->transform(), false);
  auto* rect = original->AddComponent<eng::RectTransform>();
  rect->SetSizeDelta(d.size);
  auto* image = original->AddComponent<eng::Image>();
  image->SetSprite(d.sprite);
  image->SetRaycastTarget(false);
  image->SetPreserveAspect(true);
  // The burst's body: pushed once, no gravity (the images float over the screen).
  auto* body = original->AddComponent<eng::Rigidbody2D>();
  body->gravityScale = 0;
  body->SetBodyType(eng::RigidbodyType2D::Static);
  body->SetSimulated(false);
  auto* particle = original->AddComponent<MoneyParticle>();
  particle->myBody = body;
  particle->myImage = image;
  particle->gradient = d.gradient;
  particle->Scale = d.Scale;
  particle->AutoRotate = d.AutoRotate;
  particle->maxScale = d.maxScale;
  particle->trailLifetime = d.trailLifetime;

  auto* manager = holder->AddComponent<ParticleManager>();
  manager->type = d.type;
  manager->originalCoin = particle;
  manager->coinsParent = coinsParent->transform();
  manager->force = d.force;
  manager->forceTime = d.forceTime;
  manager->forceWait = d.forceWait;
  manager->moveTime = d.moveTime;
  manager->waitOnAir = d.waitOnAir;
  manager->moveCurve_X = d.moveCurve_X;
  manager->moveCurve_Y = d.moveCurve_Y;
  for (int i = 0; i < d.prewarm; ++i) {
    auto* copy = MoneyParticle::CloneFrom(*particle, coinsParent->transform());
    manager->coinPool.emplace_back(copy);
  }
}

}  // namespace

eng::GameObject* ParticleSystemInitializer::BuildParticlesSystem(eng::Transform* parent,
                                                                 const ParticleManagerSettings& settings) {
  auto* root = eng::GameObject::Create(settings.ParticlesSystemPrefab, parent);
  root->AddComponent<eng::RectTransform>();
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(settings.sortingOrder);
  eng::ui::AddReferenceScaler(root);
  const auto& managers = settings.Managers.empty() ? DefaultManagers() : settings.Managers;
  for (const auto& description : managers) BuildManager(root->transform(), description);
  return root;
}

eng::GameObject* ParticleSystemInitializer::CreateParticlesSystem(std::shared_ptr<ParticleManagerSettings> settings) {
  if (!settings) settings = std::make_shared<ParticleManagerSettings>();
  auto& engine = eng::Engine::Get();
  const std::string name = settings->ParticlesSystemPrefab.empty() ? "ParticlesSystem" : settings->ParticlesSystemPrefab;
  if (!engine.IsTemplateRegistered(name)) {
    engine.RegisterTemplate(name, [settings](eng::Transform* parent) { return BuildParticlesSystem(parent, *settings); });
  }
  auto* root = engine.Instantiate(name);
  if (!root) {
    Trace::LogError("Particles: template '" + name + "' could not be built");
    return nullptr;
  }
  eng::DontDestroyOnLoad(root);
  root->transform()->SetLocalScale({1, 1, 1});
  for (auto* manager : root->GetComponentsInChildren<ParticleManager>(false)) manager->Initialize(settings);
  return root;
}

void ParticleSystemInitializer::Initialize(TolvanInitParameters parameters) {
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<ParticleManagerSettings>(
      ParticleManager::prefsPathFromResources, [callback](std::shared_ptr<ParticleManagerSettings> settings) {
        if (!settings) Trace::LogError("Particles: settings asset \"ParticleManagerSettings\" could not be loaded");
        CreateParticlesSystem(settings);
        if (callback) callback();
      });
}
