#include "app/gallery/gallery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/net/http.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kStartFrames = 60 * 30;  // 30 s of game time for the modules to report ready

std::vector<GalleryScreen>& Screens() {
  static std::vector<GalleryScreen> screens;
  return screens;
}

// A new player's data folder for one screen, removed afterwards.
class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wordgame-gallery-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The language a short code such as "ES" names (letter case ignored), when one does.
std::optional<SystemLanguage> LanguageOfCode(const std::string& code) {
  if (code.empty()) return std::nullopt;
  auto same = [&](const std::string& other) {
    return other.size() == code.size() && std::equal(other.begin(), other.end(), code.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const auto& [language, shortCodes] : Localization::ToShort())
    for (const auto& shortCode : shortCodes)
      if (same(shortCode)) return language;
  return std::nullopt;
}

bool RenderOne(const GalleryScreen& screen, const Options& options, const std::filesystem::path& file) {
  TempDataDir data;
  if (data.path().empty()) {
    std::fprintf(stderr, "gallery: %s: no temporary data folder\n", screen.name.c_str());
    return false;
  }
  Options o = options;
  o.headless = true;
  o.data_dir = data.path();
  if (!o.seed) o.seed = 1;
  eng::Engine engine;
  // The screen's language is the new player's device language, so the game starts in it and every
  // text a scene translates while it is built is already in that language.
  if (auto language = LanguageOfCode(o.lang)) Localization::SetDeviceLanguageSource([l = *language] { return l; });
  // Screens never depend on this machine's network: a request fails in the next frame, as offline.
  eng::net::HttpClient::SetNetworkOff(true);
  SetUpGame(engine, o);
  GalleryContext g(engine, o);
  if (screen.startGame &&
      !g.StepUntil([] { return TolvanController::AllTolvansFinished(); }, kStartFrames, "modules ready")) {
    std::fprintf(stderr, "gallery: %s: the modules did not all report ready\n", screen.name.c_str());
  }
  if (!o.lang.empty() && Localization::_l) Localization::ChangeLanguage(o.lang);
  bool shown = false;
  const std::string where = "gallery " + screen.name;
  eng::Guarded(where.c_str(), [&] { shown = screen.show(g); });
  if (!shown) {
    std::fprintf(stderr, "gallery: %s: could not be shown\n", screen.name.c_str());
    engine.NotifyQuit();
    return false;
  }
  g.Step();
  std::string error;
  const bool written = eng::DrawListRenderer::WriteWindowFrame(file.string(), &error);
  if (!written) std::fprintf(stderr, "gallery: %s: %s\n", screen.name.c_str(), error.c_str());
  engine.NotifyQuit();
  return written;
}

}  // namespace

void GalleryContext::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(kFrame);
}

bool GalleryContext::StepUntil(const std::function<bool()>& done, int limit, const std::string& what) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    engine_.Step(kFrame);
  }
  if (done()) return true;
  eng::Log::Warning("gallery: gave up waiting for " + what + " after " + std::to_string(limit) + " frames");
  return false;
}

void GalleryContext::StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

bool GalleryContext::WaitForLevelInPlay(bool pastSwipeGuide) {
  return StepUntil(
      [pastSwipeGuide] {
        if (pastSwipeGuide)
          if (auto* profile = Profile::instance()) profile->CompleteTutorial("SwipeTutorial");
        for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
          if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
        return ReadyForInput();
      },
      60 * 60, "the level in play");
}

eng::GameObject* GalleryScreenCanvas(const std::string& name) {
  auto* root = eng::ui::CreateUIObject(name);
  root->AddComponent<eng::Canvas>()->SetSortingOrder(2000);
  eng::ui::AddReferenceScaler(root);
  return root;
}

void AddGalleryScreen(std::string name, GalleryShow show, bool startGame) {
  auto& screens = Screens();
  for (auto& s : screens) {
    if (s.name == name) {
      s.show = std::move(show);
      s.startGame = startGame;
      return;
    }
  }
  screens.push_back(GalleryScreen{std::move(name), std::move(show), startGame});
}

const std::vector<GalleryScreen>& GalleryScreens() { return Screens(); }
void ClearGalleryScreens() { Screens().clear(); }

int RunGallery(const Options& options) {
  ClearGalleryScreens();
  RegisterGalleryScreens();
  std::error_code ec;
  std::filesystem::create_directories(options.gallery_dir, ec);
  if (ec) {
    std::fprintf(stderr, "gallery: cannot create %s: %s\n", options.gallery_dir.c_str(), ec.message().c_str());
    return 1;
  }
  const std::set<std::string> asked(options.gallery_screens.begin(), options.gallery_screens.end());
  std::set<std::string> unknown = asked;
  int failed = 0;
  int written = 0;
  for (const auto& screen : GalleryScreens()) {
    if (!asked.empty() && !asked.count(screen.name)) continue;
    unknown.erase(screen.name);
    const auto file = std::filesystem::path(options.gallery_dir) / (screen.name + ".png");
    if (RenderOne(screen, options, file)) {
      ++written;
      std::printf("gallery: %s\n", file.string().c_str());
    } else {
      ++failed;
    }
  }
  for (const auto& name : unknown) {
    std::fprintf(stderr, "gallery: no screen named '%s'\n", name.c_str());
    ++failed;
  }
  std::printf("gallery: %d written, %d failed\n", written, failed);
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}

}  // namespace app
