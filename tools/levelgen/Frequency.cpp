#include "tools/levelgen/Frequency.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "engine/core/utf8.h"
#include "tools/levelgen/Languages.h"

namespace levelgen {
namespace {

bool ReadText(const std::string& path, std::string& text, std::string* error) {
  auto t = content_assets::ReadFile(path);
  if (!t) {
    if (error) *error = "missing input " + path;
    return false;
  }
  text = std::move(*t);
  return true;
}

void SortByCount(std::vector<std::pair<double, std::string>>& counted, RankedForms& out) {
  std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second < b.second;
  });
  out.clear();
  out.reserve(counted.size());
  for (auto& [c, w] : counted) out.push_back(std::move(w));
}

}  // namespace

bool ReadModelUnigrams(const std::string& path, RankedForms& out, std::string* error,
                       std::unordered_map<std::string, double>* counts) {
  std::string text;
  if (!ReadText(path, text, error)) return false;
  std::istringstream in(text);
  std::string line;
  bool inUnigrams = false, seen = false;
  std::vector<std::pair<double, std::string>> counted;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '\\') {
      inUnigrams = line == "\\1-grams:";
      seen = seen || inUnigrams;
      continue;
    }
    if (!inUnigrams || line.empty()) continue;
    std::istringstream fields(line);
    std::string count, form;
    if (!(fields >> count >> form)) continue;
    char* end = nullptr;
    double c = std::strtod(count.c_str(), &end);
    if (*end || form.front() == '<') continue;
    counted.emplace_back(c, eng::utf8::ToNFC(form));
    if (counts) (*counts)[counted.back().second] += c;
  }
  if (!seen || counted.empty()) {
    if (error) *error = "no unigrams in " + path;
    return false;
  }
  SortByCount(counted, out);
  return true;
}

bool ReadRankedLines(const std::string& path, RankedForms& out, std::string* error) {
  std::string text;
  if (!ReadText(path, text, error)) return false;
  std::istringstream in(text);
  std::string line;
  std::unordered_set<std::string> seen;
  out.clear();
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string form = eng::utf8::ToNFC(line);
    if (seen.insert(form).second) out.push_back(form);
  }
  if (out.empty()) {
    if (error) *error = "empty frequency list " + path;
    return false;
  }
  return true;
}

bool ReadCountedJson(const std::string& path, RankedForms& out, std::string* error) {
  std::string text;
  if (!ReadText(path, text, error)) return false;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_array()) {
    if (error) *error = "not a frequency list: " + path;
    return false;
  }
  std::vector<std::pair<double, std::string>> counted;
  for (const auto& item : doc) {
    if (!item.is_object() || !item.contains("word") || !item.contains("count")) continue;
    if (!item["word"].is_string() || !item["count"].is_number()) continue;
    counted.emplace_back(item["count"].get<double>(), eng::utf8::ToNFC(item["word"].get<std::string>()));
  }
  if (counted.empty()) {
    if (error) *error = "not a frequency list: " + path;
    return false;
  }
  SortByCount(counted, out);
  return true;
}

std::unordered_map<std::string, int> MergeRanks(const std::vector<RankedForms>& lists, bool lowerOnly) {
  // Place of every lower-case form in every list.
  std::unordered_map<std::string, std::vector<int>> places;
  for (std::size_t l = 0; l < lists.size(); ++l) {
    for (std::size_t i = 0; i < lists[l].size(); ++i) {
      const std::string& form = lists[l][i];
      std::string lower = Lower(form);
      if (lowerOnly && lower != form) continue;
      auto& p = places[lower];
      if (p.empty()) p.assign(lists.size(), INT_MAX);
      p[l] = std::min(p[l], static_cast<int>(i + 1));
    }
  }
  std::vector<std::pair<std::vector<int>, const std::string*>> order;
  order.reserve(places.size());
  for (auto& [form, p] : places) {
    std::sort(p.begin(), p.end());
    order.emplace_back(p, &form);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return *a.second < *b.second;
  });
  std::unordered_map<std::string, int> rank;
  rank.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) rank[*order[i].second] = static_cast<int>(i + 1);
  return rank;
}

}  // namespace levelgen
