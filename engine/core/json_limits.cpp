#include "engine/core/json_limits.h"

namespace eng {

namespace {
using Event = nlohmann::json::parse_event_t;
bool Opens(Event event) { return event == Event::object_start || event == Event::array_start; }
}  // namespace

std::optional<nlohmann::json> ParseJsonWithin(std::string_view text, std::string* error, int maxDepth) {
  // The callback sees the depth of every value as it opens (the outermost at 0); a refused value is
  // not built, and the parser goes on without recursing, so the whole text is still checked.
  bool tooDeep = false;
  auto callback = [&](int depth, Event event, nlohmann::json&) {
    if (Opens(event) && depth >= maxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), callback, false);
  if (parsed.is_discarded()) {
    if (error) *error = tooDeep ? "nested deeper than " + std::to_string(maxDepth) + " levels" : "malformed JSON";
    return std::nullopt;
  }
  if (tooDeep) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  return parsed;
}

std::optional<nlohmann::json> ParseObjectWithin(std::string_view text, std::set<std::string>& tooDeep,
                                                std::string* error, int maxDepth) {
  std::string member;
  auto callback = [&](int depth, Event event, nlohmann::json& parsed) {
    if (event == Event::key && depth == 1) member = parsed.get<std::string>();
    // A member's value opens at depth 1; it nests maxDepth levels when its deepest list opens at maxDepth.
    if (Opens(event) && depth > maxDepth) {
      tooDeep.insert(member);
      return false;
    }
    return true;
  };
  nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), callback, false);
  if (parsed.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    if (error) *error = "not a JSON object of key -> value";
    return std::nullopt;
  }
  for (const std::string& name : tooDeep) parsed.erase(name);
  return parsed;
}

}  // namespace eng
