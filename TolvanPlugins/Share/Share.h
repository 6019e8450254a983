#pragma once
// Sharing the game: a text with the store link, or a screenshot with a text, through the platform's
// share sheet. Each share fires GEvent_Share and counts for quests whose condition is "SHARE".
//
//   Share::DoShareTEXT();            // the settings panel's share button
//   Share::DoShareWithSCREENSHOT();  // needs a Share component in the loaded scenes
//
// The screenshot is written as "share.png" (RGB, 8 bits) in the temporary cache folder, replacing
// the previous one in one step. On the desktop the text goes to the clipboard and a toast says so (and
// where the picture was written).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class Share_Template : public eng::Behaviour {
 public:
  // Opens the share sheet with that subject, title and text.
  static void Share(const std::string& subject, const std::string& title, const std::string& text);
  // Captures the rectangle (x, y, Width, Height) of the screen at the end of this frame, with
  // DeactivateObjects hidden and ActiveObjects shown for the capture, and shares it.
  virtual void ShareScreenshot(std::vector<eng::GameObject*>* DeactivateObjects,
                               std::vector<eng::GameObject*>* ActiveObjects, const std::string& subject,
                               const std::string& title, const std::string& text, int Width, int Height, int x,
                               int y);
  static std::string ScreenshotPath();

 private:
  eng::Routine CaptureAtEndOfFrame(std::vector<eng::Ref<eng::GameObject>> hidden,
                                   std::vector<eng::Ref<eng::GameObject>> shown, std::string subject,
                                   std::string title, std::string text, int w, int h, int x, int y);
};

class Share : public Share_Template {
 public:
  static inline const std::string TutorialName = "ShareTutorial";

  void ShareTEXT() { DoShareTEXT(); }
  static void DoShareTEXT();
  void ShareText_Tutorial();
  void ShareWithSCREENSHOT() { DoShareWithSCREENSHOT(); }
  static void DoShareWithSCREENSHOT();

  // Replace the quest manager's validation and the tutorial lookup (tests); unset, the running quest
  // manager and tutorials answer.
  static inline std::function<void(const std::string& kind)> ValidateQuestConditions;
  // Finishes the running tutorial of that name and calls back when its closing animations end;
  // false when no such tutorial is running.
  static inline std::function<bool(const std::string& name, std::function<void()> done)> FinishTutorial;

 private:
  static void ValidateShareQuests();
};

class ShareInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Share";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_SHR";
  static inline const TolvanNameList Dependencies =
      MakeNames({"Linker", "Localization", "Basic Tools", "Remote Config"});

  static void AttachToInitialization() { AttachIfPlaying<ShareInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
