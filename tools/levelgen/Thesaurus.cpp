#include "tools/levelgen/Thesaurus.h"

#include <sstream>
#include <vector>

#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "tools/levelgen/Languages.h"

namespace levelgen {
namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string Latin1ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One item of a meaning: "Landei (ugs., abwertend)" is the term "Landei" with two labels; "Typ (ugs.)
// (Oberbegriff)" has two groups. Terms of several words come back with their spaces.
void ParseItem(const std::string& item, std::string& term, std::vector<std::string>& labels) {
  labels.clear();
  std::string rest = Trim(item);
  std::size_t open = rest.find(" (");
  term = Trim(rest.substr(0, open));
  while (open != std::string::npos) {
    std::size_t close = rest.find(')', open);
    if (close == std::string::npos) break;
    for (const auto& l : Split(rest.substr(open + 2, close - open - 2), ',')) labels.push_back(Trim(l));
    open = rest.find(" (", close);
  }
}

bool IsRelation(const std::string& label) {
  return label == "Oberbegriff" || label == "Unterbegriff" || label == "generic term" ||
         label == "similar term" || label == "antonym" || label == "Antonym" || label == "related term";
}

bool IsBroader(const std::string& label) { return label == "Oberbegriff" || label == "generic term"; }

}  // namespace

bool Thesaurus::OnlyMarked(const std::string& term) const {
  auto it = written.find(term);
  return it != written.end() && it->second.marked > 0 && it->second.plain == 0;
}

void ParseThesaurus(const std::string& text, const ThesaurusLabels& labels, Thesaurus& out) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the encoding
  std::vector<std::string> itemLabels;
  std::string term;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t bar = line.rfind('|');
    if (bar == std::string::npos) continue;
    const std::string head = Lower(line.substr(0, bar));
    const int meanings = std::atoi(line.c_str() + bar + 1);
    ThesaurusUse& headUse = out.uses[head];
    for (int m = 0; m < meanings && std::getline(in, line); ++m) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto items = Split(line, '|');
      bool place = false;
      for (std::size_t i = 1; i < items.size(); ++i) {
        ParseItem(items[i], term, itemLabels);
        for (const auto& l : itemLabels) {
          if (IsBroader(l) && labels.places.count(term)) place = true;
        }
      }
      (place ? headUse.place : headUse.common) = true;
      for (std::size_t i = 1; i < items.size(); ++i) {
        ParseItem(items[i], term, itemLabels);
        while (!term.empty() && (term.back() == '!' || term.back() == '?')) term.pop_back();  // "Obacht!"
        if (term.empty() || term.find_first_of(" ().'/-") != std::string::npos) continue;
        bool relation = false, marked = false;
        for (const auto& l : itemLabels) {
          relation = relation || IsRelation(l);
          marked = marked || labels.marked.count(l) > 0;
        }
        if (relation) continue;
        ThesaurusUse& use = out.uses[Lower(term)];
        ++(marked ? use.marked : use.plain);
        (place ? use.place : use.common) = true;
        ++(marked ? out.written[term].marked : out.written[term].plain);
      }
    }
  }
}

bool ReadThesaurus(const std::string& path, const ThesaurusLabels& labels, Thesaurus& out, std::string* error) {
  auto text = content_assets::ReadFile(path);
  if (!text) {
    if (error) *error = "missing input " + path;
    return false;
  }
  if (text->compare(0, 9, "ISO8859-1") == 0) *text = Latin1ToUtf8(*text);
  ParseThesaurus(*text, labels, out);
  return true;
}

}  // namespace levelgen
