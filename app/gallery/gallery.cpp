#include "app/gallery/gallery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <system_error>

#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "app/autoplay.h"
#include "app/data_folder_lock.h"
#include "app/gallery/text_check.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/net/http.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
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

// Builds one screen as the gallery shows it, then hands the shown frame to `finish` (which says
// whether the screen's work succeeded). The game starts in the device language `startLanguage`
// (the screen's own language when empty) and changes to the screen's language once it is ready.
bool ShowOne(const GalleryScreen& screen, const Options& options, const std::function<bool()>& finish,
             const std::string& startLanguage = {}) {
  TempDataDir data;
  if (data.path().empty()) {
    std::fprintf(stderr, "gallery: %s: no temporary data folder\n", screen.name.c_str());
    return false;
  }
  // The screen's game owns its folder as every run does.
  const DataFolderLock folder = DataFolderLock::Take(data.path());
  if (!folder.held()) {
    std::fprintf(stderr, "gallery: %s: %s\n", screen.name.c_str(), folder.Message().c_str());
    return false;
  }
  Options o = options;
  o.headless = true;
  o.data_dir = data.path();
  if (!o.seed) o.seed = 1;
  eng::Engine engine;
  // The screen's language is the new player's device language, so the game starts in it and every
  // text a scene translates while it is built is already in that language.
  if (auto language = LanguageOfCode(startLanguage.empty() ? o.lang : startLanguage))
    Localization::SetDeviceLanguageSource([l = *language] { return l; });
  // Screens never depend on this machine's network: a request fails in the next frame, as offline.
  eng::net::HttpClient::SetNetworkOff(true);
  SetUpGame(engine, o);
  GalleryContext g(engine, o);
  if (screen.startGame &&
      !g.StepUntil([] { return TolvanController::AllTolvansFinished(); }, kStartFrames, "modules ready")) {
    std::fprintf(stderr, "gallery: %s: the modules did not all report ready\n", screen.name.c_str());
  }
  if (!o.lang.empty() && Localization::_l) Localization::ChangeLanguage(o.lang);
  if (!screen.swipeGuide)
    if (auto* profile = Profile::instance()) profile->CompleteTutorial(TutorialComponent_Swipe::Alias);
  bool shown = false;
  const std::string where = "gallery " + screen.name;
  eng::Guarded(where.c_str(), [&] { shown = screen.show(g); });
  if (!shown) {
    std::fprintf(stderr, "gallery: %s: could not be shown\n", screen.name.c_str());
    engine.NotifyQuit();
    return false;
  }
  g.Step();
  if (!screen.swipeGuide && TutorialComponent_Swipe::WaitingForWord()) {
    std::fprintf(stderr, "gallery: %s: drawn over the first level's swipe guide\n", screen.name.c_str());
    engine.NotifyQuit();
    return false;
  }
  const bool done = finish();
  engine.NotifyQuit();
  return done;
}

bool RenderOne(const GalleryScreen& screen, const Options& options, const std::filesystem::path& file) {
  return ShowOne(screen, options, [&] {
    std::string error;
    const bool written = eng::DrawListRenderer::WriteWindowFrame(file.string(), &error);
    if (!written) std::fprintf(stderr, "gallery: %s: %s\n", screen.name.c_str(), error.c_str());
    return written;
  });
}

}  // namespace

std::optional<std::string> GalleryLanguageCode(const std::string& asked, std::string* problem) {
  const std::vector<SystemLanguage> known = Localization::GetAllSystemLanguages();
  SystemLanguage language = Localization::StringToLanguage(asked);
  if (language == SystemLanguage::Unknown) language = LanguageOfCode(asked).value_or(SystemLanguage::Unknown);
  const bool held = std::find(known.begin(), known.end(), language) != known.end();
  // Unreadable string tables name no language: any language the game has a name for is taken.
  if (language != SystemLanguage::Unknown && (held || known.empty()))
    return Localization::LanguageShortCodes(language).front();
  std::string names;
  for (SystemLanguage k : known) names += (names.empty() ? "" : ", ") + Localization::LanguageShortCodes(k).front();
  if (problem) *problem = "not a language of the game; the languages are " + names;
  return std::nullopt;
}

void GalleryContext::Step(int frames) {
  for (int i = 0; i < frames && !StopRequested(); ++i) engine_.Step(kFrame);
}

bool GalleryContext::StepUntil(const std::function<bool()>& done, int limit, const std::string& what) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    if (StopRequested()) return false;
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

GalleryScreen& AddGalleryScreen(std::string name, GalleryShow show, bool startGame) {
  auto& screens = Screens();
  for (auto& s : screens) {
    if (s.name == name) {
      s = GalleryScreen{std::move(name), std::move(show), startGame};
      return s;
    }
  }
  return screens.emplace_back(GalleryScreen{std::move(name), std::move(show), startGame});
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
    if (StopRequested()) break;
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
  if (StopRequested()) {
    std::fprintf(stderr, "gallery: stopped by a signal\n");
    std::printf("gallery: %d written, stopped\n", written);
    std::fflush(stdout);
    return 1;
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

namespace app {

int CheckGalleryTextFit(const Options& options) {
  ClearGalleryScreens();
  RegisterGalleryScreens();
  const std::set<std::string> asked(options.gallery_screens.begin(), options.gallery_screens.end());
  const std::vector<std::string> languages =
      options.lang.empty() ? std::vector<std::string>{"EN", "ES", "FR", "DE"} : std::vector<std::string>{options.lang};
  std::set<std::string> offScreen, byChance;
  for (const auto& k : KeysShownOffScreen()) (k.byChance ? byChance : offScreen).insert(k.key);
  int faults = 0, failed = 0, checked = 0;
  for (const auto& language : languages) {
    Options o = options;
    o.lang = language;
    // One line per fault, naming every screen that shows it (a label of the level appears on each
    // screen drawn over the level).
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
    std::set<std::string> shown;
    std::vector<std::string> allKeys;
    for (const auto& screen : GalleryScreens()) {
      if (StopRequested()) break;
      if (!asked.empty() && !asked.count(screen.name)) continue;
      const bool ok = ShowOne(screen, o, [&] {
        ShownTexts texts = CheckShownTexts(screen.ownTexts, screen.inMotion);
        shown.insert(texts.keys.begin(), texts.keys.end());
        if (allKeys.empty() && Localization::_l) allKeys = Localization::GetAllKeys();
        for (const auto& f : texts.faults) {
          const std::string line = f.key + " in " + language + " (label " + f.label + "): " + f.fault;
          auto it = std::find_if(lines.begin(), lines.end(), [&line](const auto& l) { return l.first == line; });
          if (it == lines.end()) lines.push_back({line, {screen.name}});
          else if (std::find(it->second.begin(), it->second.end(), screen.name) == it->second.end())
            it->second.push_back(screen.name);
        }
        return true;
      }, "EN");
      if (ok) ++checked; else ++failed;
    }
    for (const auto& [line, screens] : lines) {
      std::string on;
      for (const auto& s : screens) on += (on.empty() ? "" : ", ") + s;
      std::printf("text-fit: %s [on %s]\n", line.c_str(), on.c_str());
      ++faults;
    }
    // Every key of the tables is read on some screen, or is one of the few a player meets elsewhere;
    // asked for some screens only, the rest are not looked at.
    if (asked.empty() && language == languages.front())
      for (const auto& k : KeysShownOffScreen())
        std::printf("text-fit: %s is not looked for on a screen: %s\n", k.key, k.where);
    if (asked.empty())
      for (const auto& key : allKeys) {
        if (byChance.count(key)) continue;
        if (!shown.count(key) && !offScreen.count(key)) {
          std::printf("text-fit: %s in %s: shown on no screen the check builds\n", key.c_str(), language.c_str());
          ++faults;
        } else if (shown.count(key) && offScreen.count(key)) {
          std::printf("text-fit: %s in %s: listed as met elsewhere, but a screen shows it\n", key.c_str(),
                      language.c_str());
          ++faults;
        }
      }
  }
  if (StopRequested()) std::fprintf(stderr, "text-fit: stopped by a signal\n");
  std::printf("text-fit: %d screens checked, %d faults, %d not shown\n", checked, faults, failed);
  std::fflush(stdout);
  return faults == 0 && failed == 0 && checked > 0 && !StopRequested() ? 0 : 1;
}

}  // namespace app
