// Self-translating labels, links in texts and images by language.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationImageSwitcher.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText_Hyperlink.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "platform/url/url_opener.h"
#include "tests/TolvanPlugins/ValkoLocalization/localization_fixture.h"

namespace {

using L = SystemLanguage;

// Runs labels, link texts and image switchers on a real canvas against a small English and Spanish
// table set in place by hand. A language change reaches the enabled labels through the shared
// Localization instance, while a disabled one catches up when it is enabled again. The link tests
// check the mark-up parsing alone first, then the wrapped lines and their clicks after some
// frames. The image test walks the order in which a missing language is replaced.
class LocalizedWidgets : public loc_test::LocalizationTest {
 protected:
  LocalizedWidgets() {
    auto [dict, languages] = LoadCSVLoader::ParseCSV(
        "KEY,EN,ES\n<COINS>,#1# coins for #2#,#1# monedas para #2#\n<PLAY>,Play,Jugar\n<LEGAL>,See <url=https://a.example/terms>terms</url>,Ver <url=https://a.example/terms>condiciones</url>\n");
    auto instance = std::make_shared<Localization>();
    instance->dict = dict;
    instance->AvalaibleLanguages = *languages;
    instance->SetPreferences(Prefs());
    Localization::_l = instance;
    // The module start is skipped here, so its flag is set by hand along with the instance.
    Localization::Initilized = true;
    canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
  }
  // The object is made inactive and switched on last, so the label already has its key and font
  // setting when it is first enabled.
  template <class T>
  T* Make(const std::string& key, eng::Vec2 size = {600, 100}) {
    auto* g = eng::ui::CreateUIObject("Label", canvas->transform(), false);
    static_cast<eng::RectTransform*>(g->transform())->SetSizeDelta(size);
    auto* label = g->AddComponent<T>();
    label->Key = key;
    label->UseAutoFont = false;
    g->SetActive(true);
    return label;
  }
  eng::GameObject* canvas;
};

TEST_F(LocalizedWidgets, LabelKeepsItsParametersAcrossLanguageChangeAndReEnable) {
  auto* label = Make<LocalizationText>("<COINS>");
  EXPECT_EQ(label->text(), "arg1 coins for arg2");  // no parameters given: the placeholders
  label->SetParameters({"50", "Ana"});
  EXPECT_EQ(label->text(), "50 coins for Ana");
  Localization::ChangeLanguage(L::Spanish);
  EXPECT_EQ(label->text(), "50 monedas para Ana");
  label->gameObject()->SetActive(false);
  Localization::ChangeLanguage(L::English);
  EXPECT_EQ(label->text(), "50 monedas para Ana");  // disabled: not updated
  label->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "50 coins for Ana");
  // Setting the flag alone redraws nothing; the Translate call after it applies the capitals, and
  // they cover the parameters too ("Ana" becomes "ANA").
  label->ForceAllCaps = true;
  label->Translate(L::Unknown);
  EXPECT_EQ(label->text(), "50 COINS FOR ANA");
}

// Pop-ups are built once, often hidden and in the start-up language: their key captions and titles
// show the key's text at once and follow every language change.
TEST_F(LocalizedWidgets, KeyCaptionsAndTitlesFollowALanguageChange) {
  auto* hidden = eng::ui::CreateUIObject("PopUp", canvas->transform());
  // Hidden before the children are made, so the captions checked below cannot come from an enable:
  // the make functions must fill them in.
  hidden->SetActive(false);
  auto* button = GameLook::MakeKeyButton(hidden->transform(), "Play", "<PLAY>", {0, 0}, {420, 140});
  auto* title = GameLook::MakeKeyLabel(hidden->transform(), "Title", "<PLAY>", {0, 200}, {600, 100}, 70, {0, 0, 0, 1});
  // The search has to include inactive objects, as the whole pop-up is still hidden.
  auto* caption = button->gameObject()->GetComponentInChildren<eng::Text>(true);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Play");
  EXPECT_EQ(title->text(), "Play");
  hidden->SetActive(true);
  Localization::ChangeLanguage(L::Spanish);
  EXPECT_EQ(caption->text(), "Jugar");
  EXPECT_EQ(title->text(), "Jugar");
  EXPECT_TRUE(title->resizeTextForBestFit());  // a long translation shrinks to fit the title
}

TEST_F(LocalizedWidgets, UnknownKeyKeepsTheTextAndSwitchingKeys) {
  auto* label = Make<LocalizationText>("<NOPE>");
  // The key is in no table, so this text must survive the Translate call that follows.
  label->SetText("authored");
  label->Translate(L::Unknown);
  EXPECT_EQ(label->text(), "authored");
  // Takes over the new key and shows it in the language given, without changing the selected
  // language.
  label->Translate(std::string("<PLAY>"), L::Spanish);
  EXPECT_EQ(label->text(), "Jugar");
  // The missing key is refused and "<PLAY>" stays, but the language is still applied: the text
  // goes from "Jugar" to "Play".
  label->Translate(std::string("<MISSING>"), L::English);
  EXPECT_EQ(label->Key, "<PLAY>");
  EXPECT_EQ(label->text(), "Play");
}

TEST_F(LocalizedWidgets, LinkMarkUp) {
  struct Case {
    const char* name;
    std::string text, display;
    std::vector<std::string> links;
  };
  const std::vector<Case> cases = {
      {"no link", "plain text", "plain text", {}},
      {"one link", "a <url=https://x.y>b</url> c", "a <color=blue>b</color> c", {"https://x.y"}},
      {"two links", "<url=u1>A</url>,<url=u2>B</url>", "<color=blue>A</color>,<color=blue>B</color>", {"u1", "u2"}},
      {"unclosed runs to the end", "x <url=u>tail", "x <color=blue>tail</color>", {"u"}},
      {"malformed shows as written", "x <url=oops", "x <url=oops", {}},
  };
  for (const auto& c : cases) {
    std::vector<LocalizationText_Hyperlink::LinkIndexes> links;
    EXPECT_EQ(LocalizationText_Hyperlink::DisplayText(c.text, links), c.display) << c.name;
    // Stops here on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(links.size(), c.links.size()) << c.name;
    for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i].link, c.links[i]) << c.name;
  }
  std::vector<LocalizationText_Hyperlink::LinkIndexes> links;
  LocalizationText_Hyperlink::DisplayText("a <url=u>b</url>", links);
  // Indexes count in the display text "a <color=blue>b</color>", not in the source. The opening
  // tag starts after "a ", at 2.
  EXPECT_EQ(links[0].index.front(), 2);
  // Adds the 12 characters of "<color=blue>", the "b" and the 8 of "</color>": 23, which here
  // equals the length of the display text.
  EXPECT_EQ(links[0].index.back(), 2 + 12 + 1 + 8);  // through the character after "</color>"
  // Positions count the tags as well: "c" is at 11, after the nine characters of "<size=40>", and
  // "e" is at 20, after "</size>".
  auto sizes = LocalizationText_Hyperlink::SizeMap("ab<size=40>cd</size>e<size=x>f", 20);
  EXPECT_EQ(LocalizationText_Hyperlink::SizeAt(sizes, 0), 20);
  EXPECT_EQ(LocalizationText_Hyperlink::SizeAt(sizes, 11), 40);
  EXPECT_EQ(LocalizationText_Hyperlink::SizeAt(sizes, 20), 20);
  EXPECT_EQ(LocalizationText_Hyperlink::SizeAt(sizes, 22), 20);  // malformed size keeps the default
}

TEST_F(LocalizedWidgets, WrappedLinkGetsOneUnderlinePerLineAndOpensSafely) {
  // Takes the place of the platform's opener, so clicks are recorded and can be compared.
  auto opener = std::make_shared<platform::url::RecordingUrlOpener>();
  platform::url::SetOpener(opener);
  // At font size 40 a width of 260 is too narrow for the first link, which forces it onto two
  // lines.
  auto* label = Make<LocalizationText_Hyperlink>("", {260, 300});
  label->SetFontSize(40);
  label->SetText("Read <url=https://a.example/t>these long terms</url> and <url=javascript:x>this</url>");
  Step(3);
  // Two underlines for the wrapped link and one for the second link; the checks below index all
  // three.
  ASSERT_EQ(label->lines.size(), 3u);
  EXPECT_EQ(label->lines[0].link, "https://a.example/t");
  EXPECT_EQ(label->lines[1].link, "https://a.example/t");
  EXPECT_NE(label->lines[0].rect->anchoredPosition().y, label->lines[1].rect->anchoredPosition().y);
  label->lines[0].underline->click();
  label->lines[2].underline->click();  // refused: not a web address
  EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://a.example/t"}));
}

TEST_F(LocalizedWidgets, ImageFallbackChain) {
  auto* g = eng::ui::CreateUIObject("Img", canvas->transform(), false);
  auto* image = g->AddComponent<eng::Image>();
  image->SetSprite("authored");
  auto* sw = g->AddComponent<LocalizationImageSwitcher>();
  struct Case {
    const char* name;
    std::vector<std::pair<L, std::string>> images;
    L language;
    std::string expected;
  };
  // The rows share one image and run in order. The last row expects "de" because the row before it
  // left that sprite, so moving or inserting rows changes its result. An empty entry counts as
  // missing here, unlike an empty font reference in a font format.
  const std::vector<Case> cases = {
      {"own language", {{L::English, "en"}, {L::Spanish, "es"}}, L::Spanish, "es"},
      {"English when missing", {{L::English, "en"}, {L::Spanish, "es"}}, L::French, "en"},
      {"Unknown before English", {{L::Unknown, "any"}, {L::English, "en"}}, L::German, "any"},
      {"first listed last", {{L::German, "de"}}, L::English, "de"},
      {"empty entry falls through", {{L::Spanish, ""}, {L::German, "de"}}, L::Spanish, "de"},
      {"empty dictionary keeps the sprite", {}, L::English, "de"},
  };
  g->SetActive(true);
  for (const auto& c : cases) {
    sw->Images = std::make_shared<LocalizationImageSwitcher_Dictionary>();
    for (auto& [l, s] : c.images) sw->Images->Set(l, s);
    sw->Translate(c.language);
    EXPECT_EQ(image->sprite(), c.expected) << c.name;
  }
}

}  // namespace
