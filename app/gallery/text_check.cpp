/*
 * Checks the labels on screen and collects two things: the string-table keys they show and the
 * faults found in them. CheckShownTexts drives the work. It takes the selected language, the keys
 * and the level's letters once, then walks the active labels and asks KeysOf where each text comes
 * from. A text without a key is excused when its words can be spelt from the level's letters, when
 * it is language-free, or when it belongs to an ad. Table texts are compared as UTF-8 bytes, level
 * words as accent-free code points. A separate fixed list gives keys with the reason or place of
 * their showing.
 */
#include "app/gallery/text_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "game/menu_screens.h"
#include "platform/ads/ad_overlay.h"
#include "engine/core/utf8.h"
#include "engine/render/text_cover.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace app {
namespace {

// The text without its rich-text tags ("<color=#fff>", "</b>", "<url=...>"); keys ("<LEVEL>") stay.
std::string WithoutTags(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && i + 1 < text.size() &&
        (std::islower(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/')) {
      const size_t end = text.find('>', i);
      // An unclosed '<' is no tag and is copied like any other character. For a closed one, i
      // stops on the '>' and the loop's own step moves past it.
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Exactly one digit may stand between the signs: "#1#" is a parameter, "#12#" and "#fff" are not.
// The length test comes first so that both look-aheads stay inside the string.
bool IsParameter(const std::string& pattern, size_t at) {
  return at + 2 < pattern.size() && pattern[at] == '#' && std::isdigit(static_cast<unsigned char>(pattern[at + 1])) &&
         pattern[at + 2] == '#';
}

// Whether `shown` is `pattern` with each "#n#" standing for any text.
bool Matches(const std::string& shown, const std::string& pattern) {
  // `at` is the end of the matched part of `shown`, `from` the start of the unread part of
  // `pattern`. For "3/10" against "#1#/#2#": the empty first piece matches, "/" is found at 1 and
  // moves `at` to 2, and the empty last piece ends the text, so it matches.
  size_t at = 0, from = 0;
  bool first = true;
  while (true) {
    // A '#' that starts no parameter is passed over here and stays in the piece as ordinary text.
    size_t token = pattern.find('#', from);
    while (token != std::string::npos && !IsParameter(pattern, token)) token = pattern.find('#', token + 1);
    const std::string piece = pattern.substr(from, token == std::string::npos ? std::string::npos : token - from);
    if (token == std::string::npos) {
      // Without parameters nothing may vary, so the whole text has to be equal.
      if (first) return shown == piece;
      // The last piece must end the text without reaching back into what is already matched: "a"
      // does not match "a#1#a", since `at` is 1 and one more character is needed.
      return shown.size() >= at + piece.size() && shown.compare(shown.size() - piece.size(), piece.size(), piece) == 0;
    }
    // The first piece must open the text. Later pieces are taken at their earliest place, which
    // leaves the most room for those still to come.
    if (first ? shown.compare(0, piece.size(), piece) != 0 : (at = shown.find(piece, at)) == std::string::npos)
      return false;
    at += piece.size();
    first = false;
    // Three is the length of "#n#".
    from = token + 3;
  }
}

// Whether the pattern's own text (parameters aside) holds a letter: a pattern of parameters and signs
// alone ("#1#", "+#1#") tells nothing about where a text came from.
bool HasOwnLetters(const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (IsParameter(pattern, i)) {
      i += 2;
      continue;
    }
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters undecoded, so
    // a pattern in a non-Latin script is not dismissed as signs.
    if (std::isalpha(static_cast<unsigned char>(pattern[i])) || static_cast<unsigned char>(pattern[i]) >= 0x80)
      return true;
  }
  return false;
}

// The text with its numbers and the signs around them taken out, spaces folded: "Tag 3" and "Tag",
// "Wird geladen." and "Wird geladen..." read alike (a key's text followed by a count, or dots that
// move).
std::string WithoutNumbers(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) continue;
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
    // Dropped digits can leave two spaces side by side, so this looks at the output, not the
    // input: "3 / 10 Tage" becomes "/ Tage", and the trim below leaves "Tage".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  const char* signs = " .+-/:";
  const size_t first = out.find_first_not_of(signs);
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(signs) - first + 1);
}

// The keys whose text in the selected language the label shows.
std::vector<std::string> KeysOf(const eng::Text& label, const std::vector<std::string>& keys) {
  // A label that carries its own key is taken at its word; its text is not compared with the
  // table.
  if (auto* localized = dynamic_cast<const LocalizationText*>(&label); localized && !localized->Key.empty())
    return {localized->Key};
  const std::string shown = WithoutTags(label.text());
  std::vector<std::string> found;
  for (const auto& key : keys) {
    const std::string pattern = Localization::TranslateNoError(key);
    // A pattern such as "#1#" would otherwise match any text and hide labels that come from no
    // table.
    if (!HasOwnLetters(pattern)) continue;
    // The raw texts are tried first, then both sides without tags, then without numbers. Several
    // keys may share one text, so the search goes on after a hit.
    if (Matches(label.text(), pattern) || Matches(shown, WithoutTags(pattern)) ||
        WithoutNumbers(shown) == WithoutNumbers(WithoutTags(pattern)))
      found.push_back(key);
  }
  return found;
}

// Upper-case letters of a text with their accents taken off, one string per letter.
std::vector<char32_t> FoldedLetters(const std::string& text) {
  std::vector<char32_t> out;
  // Decomposing turns an accented letter into its base and a combining mark, so "é" ends as 'E'.
  // Spaces, digits and signs stay in the result; OnlyLevelWords needs them to split words.
  for (char32_t c : eng::utf8::CodePoints(eng::utf8::ToNFD(eng::utf8::ToUpper(text)))) {
    if (c >= 0x300 && c <= 0x36F) continue;  // combining accents
    out.push_back(c);
  }
  return out;
}

// Everything from U+00C0 up counts as a letter, which takes in Greek and Cyrillic without a table.
bool IsLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0; }

// The letters of every wheel on screen and of the level in play, each a multiset.
std::vector<std::map<char32_t, int>> LevelLetterSets() {
  std::vector<std::map<char32_t, int>> sets;
  auto add = [&sets](const std::string& letters) {
    // Counts matter, not just presence: "LETTER" gives E 2, T 2, L 1 and R 1.
    std::map<char32_t, int> set;
    for (char32_t c : FoldedLetters(letters))
      if (IsLetter(c)) ++set[c];
    if (!set.empty()) sets.push_back(std::move(set));
  };
  for (auto* wheel : eng::FindObjectsOfType<LetterControlManager>(true)) {
    std::string letters;
    for (auto* tile : wheel->usedLetters)
      if (tile) letters += tile->myChar;
    add(letters);
  }
  if (!GameFlow_Template::isInstanceNull())
    if (auto& session = GameFlow_Template::i()->CurrentSession) add(session->MainWord);
  return sets;
}

// Whether every word of two letters or more in the text can be spelt from one of the letter sets.
bool OnlyLevelWords(const std::string& text, const std::vector<std::map<char32_t, int>>& sets) {
  // Starting with one empty word keeps back() valid. A separator opens a new word only after a
  // filled one, and an empty word left at the end is skipped below.
  std::vector<std::u32string> words(1);
  for (char32_t c : FoldedLetters(WithoutTags(text))) {
    if (IsLetter(c))
      words.back() += c;
    else if (!words.back().empty())
      words.emplace_back();
  }
  for (const auto& word : words) {
    if (word.size() < 2) continue;
    // A word must fit within a single set, though two words may use different sets. With the
    // letters of "PLANET", "PLAN" passes and "APPLE" fails for its second P. Without any set,
    // every word of two letters or more fails, while "12/30" has no words and passes.
    const bool spelt = std::any_of(sets.begin(), sets.end(), [&word](const std::map<char32_t, int>& set) {
      std::map<char32_t, int> need;
      for (char32_t c : word) ++need[c];
      for (auto [c, n] : need) {
        auto it = set.find(c);
        if (it == set.end() || it->second < n) return false;
      }
      return true;
    });
    if (!spelt) return false;
  }
  return true;
}

// Texts that are the same in every language and belong to no table: each language's own name in the
// language chooser, and letters drawn as a picture (the hidden-words button's "ABC").
bool IsLanguageFreeText(const std::string& text) {
  if (text == "ABC") return true;
  for (const auto& entry : game::kLanguages)
    if (text == entry.name) return true;
  return false;
}

// Labels of the ad network's own content (an advertiser's creative, the network's countdown).
bool IsAdContent(const eng::Text& label) {
  // Ad labels are told by the name of their root canvas, so nested canvases inside an ad count
  // too; a label without a canvas is not ad content.
  const eng::Canvas* canvas = label.canvas();
  if (!canvas) return false;
  const std::string& root = canvas->rootCanvas()->gameObject()->name();
  return root == platform::ads::kAdCanvasName || root == platform::ads::kBannerCanvasName;
}

// Stands in for the key in a report when a label has none; line breaks become spaces to keep it on
// one line.
std::string Quoted(const std::string& text) {
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  return "text \"" + flat + "\"";
}

}  // namespace

// `ownTexts` turns off only the report of texts missing from the tables, and `inMotion` only the
// cover check. The other checks run either way. One label can give up to three faults: its fit,
// its cover, and either leftover English or a missing table entry.
ShownTexts CheckShownTexts(bool ownTexts, bool inMotion) {
  ShownTexts result;
  const SystemLanguage selected = Localization::SelectedLanguage();
  const bool english = selected == SystemLanguage::English;
  const auto keys = Localization::GetAllKeys();
  const auto letterSets = LevelLetterSets();

  eng::DrawList frame;
  eng::UIRenderer::Build(frame);
  // Keyed by label so the loop below can look each one up; if a label has several covers, the last
  // one found is kept.
  std::unordered_map<const eng::Text*, std::string> covers;
  if (!inMotion)
    for (auto& cover : eng::FindTextCovers(frame)) covers[cover.label] = cover.fault;

  for (auto* label : eng::FindObjectsOfType<eng::Text>()) {
    if (!label->isActiveAndEnabled() || label->text().empty()) continue;
    const std::vector<std::string> shownKeys = KeysOf(*label, keys);
    result.keys.insert(shownKeys.begin(), shownKeys.end());
    const std::string key = shownKeys.empty() ? Quoted(label->text()) : shownKeys.front();
    auto report = [&](const std::string& reportedKey, const std::string& fault) {
      result.faults.push_back({reportedKey, label->gameObject()->name(), fault});
    };
    if (const std::string fault = eng::TextFitFault(*label); !fault.empty()) report(key, fault);
    if (auto it = covers.find(label); it != covers.end()) report(key, it->second);
    // This searches all keys, not just shownKeys, because a text left in English often matches
    // nothing in the selected language.
    std::string stillEnglish;
    if (!english)
      for (const auto& k : keys) {
        const std::string inEnglish = Localization::Translate(k, SystemLanguage::English);
        // A key whose translation equals the English text is passed over, since such a label is
        // right in both languages.
        if (label->text() == inEnglish && Localization::Translate(k, selected) != inEnglish) {
          stillEnglish = k;
          break;
        }
      }
    // Leftover English is reported under the key found for it and rules out the table report, so
    // one cause does not give two faults.
    if (!stillEnglish.empty())
      report(stillEnglish, "still shows the English text after the language change");
    else if (!ownTexts && shownKeys.empty() && !OnlyLevelWords(label->text(), letterSets) &&
             !IsLanguageFreeText(label->text()) && !IsAdContent(*label))
      report(key, "is not in the string tables");
  }
  return result;
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. CheckShownTexts does not consult it. Only the four praise keys set the third member.
const std::vector<UnshownKey>& KeysShownOffScreen() {
  static const char* kNotification = "a local notification (the desktop's notification service)";
  static const char* kUnread = "read by nothing the game shows";
  static const char* kPraise = "the praise banner, one of them a combo (the win screen shows one)";
  static const std::vector<UnshownKey> keys = {
      {"<SHARE_TEXT>", "the share sheet's text (the clipboard on the desktop)"},
      {"<SHARE_TEXT_SS>", "the share sheet's text with the screenshot"},
      {"<SHARE_SAVED>", "the toast naming where the screenshot was saved (a path of the machine)"},
      {"<NOT_1_T>", kNotification}, {"<NOT_1_B>", kNotification}, {"<NOT_2_T>", kNotification},
      {"<NOT_2_B>", kNotification}, {"<NOT_3_T>", kNotification}, {"<NOT_3_B>", kNotification},
      {"<NOT_4_T>", kNotification}, {"<NOT_4_B>", kNotification}, {"<NOT_5_T>", kNotification},
      {"<NOT_5_B>", kNotification}, {"<NOT_6_T>", kNotification}, {"<NOT_6_B>", kNotification},
      {"<SWEET>", kPraise, true}, {"<FANTASTIC>", kPraise, true}, {"<NICE>", kPraise, true},
      {"<SUPER>", kPraise, true},
      {"<FEATURE_ROULETTE>", "the rank-up that opens the prize wheel (rank-up-unlock shows the bullseye's)"},
      {"<FEATURE_ROCKET>", "the rank-up that opens the rocket"},
      {"<FEATURE_STREAK>", "the rank-up that opens the win streak"},
      {"<NEXT_REWARD>", "the rank-up while a later unlock waits"},
      {"<TOUCH_TO_STOP>", "the prize wheel's free spin, off in the shipped settings"},
      {"<FREE_COINS>", "the reward pop-up of a notification opened"},
      {"<QUEST_NONE>", "the quest list with no quest (the shipped game serves none)"},
      {"<TUT_SWIPE_2>", "the swipe guide's second word"},
      {"<TUT_ROCKET>", "the rocket's tutorial, on the first level that shows its button"},
      {"<TUT_BULLSEYE>", "the bullseye's tutorial, on the first level that shows its button"},
      {"<TUT_BEES>", "the bees' tutorial, on the first level that shows their button"},
      {"<HOUR>", "the daily gift's wait for tomorrow's gift"}, {"<HOURS>", "the daily gift's wait"},
      {"<MINUTE>", "the daily gift's wait"}, {"<MINUTES>", "the daily gift's wait"},
      {"<GIFT>", "the chest of a gift from a notification"},
      {"<THANKYOU>", "the chest after a watched video"},
      {"<OK>", "a dialog with one button (the shipped questions ask yes or no)"},
      {"<OFF>", "a settings switch turned off"},
      {"<PRIVACY>", "the settings' privacy button, for players whose region asks for consent"},
      {"<MENU>", "the menu's map button, while the map has tiles (none shipped)"},
      {"<PRIVACY_POLICY>", kUnread}, {"<TERMS_OF_USE>", kUnread}, {"<LADYBUGS>", kUnread},
      {"<HINT>", kUnread}, {"<ROCKET>", kUnread}, {"<BULLSEYE>", kUnread}, {"<BEES>", kUnread},
      {"<BONUS_WORDS_REWARD>", kUnread}, {"<QUEST_READY>", kUnread}, {"<CANCEL>", kUnread},
      {"<RETRY>", kUnread}, {"<NEXT>", kUnread}, {"<RESUME>", kUnread}, {"<EXIT>", kUnread},
      {"<FREE>", kUnread}};
  return keys;
}

}  // namespace app
