#include "TolvanPlugins/Share/Share.h"

#include <algorithm>
#include <filesystem>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/Linker/Linker_Template.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture2d.h"
#include "engine/screen/screen.h"
#include "platform/share/share_sheet.h"

namespace {

[[maybe_unused]] const bool kReset = eng::OnReset([] {
  Share::ValidateQuestConditions = nullptr;
  Share::FinishTutorial = nullptr;
});

void ShowSheet(platform::share::ShareRequest request) { platform::share::Current()->Show(request); }

void SetActive(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
  for (const auto& o : objects)
    if (o) o->SetActive(active);
}

std::vector<eng::Ref<eng::GameObject>> Refs(std::vector<eng::GameObject*>* objects) {
  std::vector<eng::Ref<eng::GameObject>> out;
  if (objects)
    for (auto* o : *objects)
      if (o) out.emplace_back(o);
  return out;
}

}  // namespace

void Share_Template::Share(const std::string& subject, const std::string& title, const std::string& text) {
  ShowSheet({subject, title, text, {}});
}

std::string Share_Template::ScreenshotPath() { return eng::Paths::Join(eng::Paths::temporaryCachePath(), "share.png"); }

void Share_Template::ShareScreenshot(std::vector<eng::GameObject*>* DeactivateObjects,
                                     std::vector<eng::GameObject*>* ActiveObjects, const std::string& subject,
                                     const std::string& title, const std::string& text, int Width, int Height,
                                     int x, int y) {
  const int sw = eng::Screen::width(), sh = eng::Screen::height();
  if (Width <= 0 || Width > sw) Width = sw;
  if (Height <= 0 || Height > sh) Height = sh;
  if (x < 0 || x > sw) x = 0;
  if (y < 0 || y > sh) y = 0;
  auto hidden = Refs(DeactivateObjects);
  auto shown = Refs(ActiveObjects);
  SetActive(hidden, false);
  SetActive(shown, true);
  StartCoroutine(CaptureAtEndOfFrame(std::move(hidden), std::move(shown), subject, title, text, Width, Height, x, y));
}

eng::Routine Share_Template::CaptureAtEndOfFrame(std::vector<eng::Ref<eng::GameObject>> hidden,
                                                 std::vector<eng::Ref<eng::GameObject>> shown, std::string subject,
                                                 std::string title, std::string text, int w, int h, int x, int y) {
  co_await eng::EndOfFrame{};
  eng::Texture2D picture =
      eng::ScreenCapture::ReadPixels(eng::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                               static_cast<float>(h)));
  std::string error;
  const std::string path = ScreenshotPath();
  std::error_code ec;
  std::filesystem::create_directories(eng::Paths::temporaryCachePath(), ec);
  if (eng::WritePng(path, picture, &error, eng::PngFormat::Rgb)) {
    ShowSheet({subject, title, text, path});
  } else {
    // The sheet gets the text alone rather than a missing or stale picture.
    eng::Log::Warning("Share: the screenshot was not written: " + error);
    ShowSheet({subject, title, text, {}});
  }
  SetActive(hidden, true);
  SetActive(shown, false);
}

void Share::ValidateShareQuests() {
  if (ValidateQuestConditions) {
    ValidateQuestConditions("SHARE");
  } else if (auto* quests = QuestManager_Template::i()) {
    quests->ValidateAllConditions("SHARE");
  }
}

void Share::DoShareTEXT() {
  auto* linker = Linker_Template::i();
  const std::string link = linker ? linker->AndroidBrowserURL() : "This link is BAD!";
  const std::string subject = Localization::Translate("<GAME_NAME>");
  const std::string text = Localization::Translate("<SHARE_TEXT>", std::vector<std::string>{subject, link});
  Share_Template::Share(subject, subject, text);
  GEvent_Share e;
  e.HasScreenshot = false;
  e.product = "FBShare";
  e.FireEvent();
  ValidateShareQuests();
}

void Share::ShareText_Tutorial() {
  if (FinishTutorial) {
    if (FinishTutorial(TutorialName, [] { DoShareTEXT(); })) return;
  } else if (auto* tutorial = Tutorial::GetTutorial(TutorialName); tutorial && tutorial->isActive()) {
    tutorial->FinishTutorial([] { DoShareTEXT(); });
    return;
  }
  DoShareTEXT();
}

void Share::DoShareWithSCREENSHOT() {
  auto* share = eng::Engine::Current() ? eng::FindObjectOfType<::Share>() : nullptr;
  if (!share) return;
  ValidateShareQuests();
  auto* linker = Linker_Template::i();
  const std::string link = linker ? linker->AndroidBrowserURL() : "";
  const std::string subject = Localization::Translate("<GAME_NAME>");
  const std::string text = Localization::Translate("<SHARE_TEXT_SS>", std::vector<std::string>{link});
  share->ShareScreenshot(nullptr, nullptr, subject, subject, text, -1, -1, 0, 0);
  GEvent_Share e;
  e.HasScreenshot = true;
  e.FireEvent();
}

void ShareInitializer::Initialize(TolvanInitParameters parameters) {
  parameters.gameObject->AddComponent<Share>();
  MenuNeighbours::ShareText = [] { Share::DoShareTEXT(); };
  // The desktop's share sheet tells the player where the share went.
  if (auto sheet = std::dynamic_pointer_cast<platform::share::DesktopShareSheet>(platform::share::Current())) {
    sheet->notice = [](const platform::share::ShareRequest& r, bool copied) {
      if (!r.filePath.empty()) {
        Toast::ShowToast(Localization::Translate("<SHARE_SAVED>", std::vector<std::string>{r.filePath}));
      } else if (copied) {
        Toast::ShowToast(Localization::Translate("<SHARE_COPIED>"));
      }
    };
  }
  if (parameters.Callback) parameters.Callback();
}
