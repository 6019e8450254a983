#pragma once
// Translated texts with links: "<url=ADDRESS>label</url>" in a table cell shows the label in blue
// with a clickable underline under each of its lines; a tap opens the address through the platform's
// URL opener (which refuses anything but plain http and https addresses) and then plays OnClickSound.
// Underline gives every line of an ordinary self-translating label an underline.
//
// The underlines are children of the label, rebuilt at the end of the frame in which the text's mesh
// was rebuilt; every other child of such a label is removed then.
#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/ui/graphic.h"

// One underline object: its click zone calls the link's callback.
class LocUnderline : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> buttonRT;
  eng::Ref<eng::GameObject> debugClickZone;
  std::string link;
  std::function<void(const std::string&)> onClick;

  void Initialize(const std::string& address, std::function<void(const std::string&)> callback, float clickHeight);
  void click();
};

class LocalizationText_Hyperlink : public LocalizationText {
 public:
  struct LinkIndexes {
    std::vector<int> index;  // code-point indexes of the link in the display text
    std::string link;
  };
  struct underlineWrapper {
    eng::Ref<LocUnderline> underline;
    eng::Ref<eng::Image> image;
    eng::Ref<eng::RectTransform> rect;
    std::string link;
  };

  float lineWidth = 1;
  std::string lineSprite = "white";
  // The underline template's builder: makes one underline object under `parent` (a default one when
  // empty: a line image with a transparent click zone over its text line).
  std::function<eng::GameObject*(eng::Transform* parent)> underlineTemplate;
  std::string OnClickSound;
  std::vector<underlineWrapper> lines;
  std::vector<LinkIndexes> underlined;
  std::string generatedText;

  // The display text and link ranges of a marked-up text.
  static std::string DisplayText(const std::string& text, std::vector<LinkIndexes>& links);
  // The size map of a display text: (position, size) pairs in increasing position.
  static std::vector<std::pair<int, int>> SizeMap(const std::string& display, int defaultSize);
  static int SizeAt(const std::vector<std::pair<int, int>>& map, int index);

  void DoUnderlines();
  void LinkClicked(const std::string& address);
  int usedFontSize() const { return generator_.fontSizeUsedForBestFit(); }
  // The display text: link labels without their mark-up.
  std::string shownText() const override {
    std::vector<LinkIndexes> links;
    return DisplayText(text(), links);
  }

 protected:
  void OnPopulateMesh(eng::VertexHelper& vh) override;

 private:
  void RefreshUnderlines();
  eng::Routine RefreshAtEndOfFrame();
  eng::TextGenerator generator_;
  bool refreshPending_ = false;
};

// Underlines every line of the self-translating label on the same object.
class Underline : public eng::Behaviour {
 public:
  struct Line {
    eng::Ref<eng::GameObject> object;
    eng::Ref<eng::Image> image;
    eng::Ref<eng::RectTransform> rect;
  };
  float lineWidth = 1;
  std::string lineSprite = "white";
  bool useCustomColor = false;
  eng::Color customColor{0, 0, 0, 1};
  eng::Ref<LocalizationText> text;
  std::vector<Line> lines;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  eng::Routine RefreshAtEndOfFrame();
  bool refreshPending_ = false;
};
