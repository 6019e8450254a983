#pragma once
// Limits on JSON that comes from outside (remote values, fetched answers, files a player can edit).
//
// Parsing itself is iterative, but writing a value back to text, copying it or comparing it recurse
// once per level of nesting: a value nested tens of thousands deep would overflow the stack there. No
// record of the game nests deeper than a handful of levels, so anything deeper than kMaxJsonDepth is
// refused while it is parsed, before anything recurses over it.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace eng {

inline constexpr int kMaxJsonDepth = 32;

// Parses text whose objects and lists nest at most maxDepth levels (a scalar is 0, [] is 1). Nothing,
// with the reason in `error`, for malformed text or text nested deeper.
std::optional<nlohmann::json> ParseJsonWithin(std::string_view text, std::string* error, int maxDepth = kMaxJsonDepth);

// Parses a JSON object whose member values nest at most maxDepth levels each. A member nested deeper
// is left out and its name added to `tooDeep`; the other members are kept. Nothing, with the reason in
// `error`, for malformed text or text that is not an object.
std::optional<nlohmann::json> ParseObjectWithin(std::string_view text, std::set<std::string>& tooDeep,
                                                std::string* error, int maxDepth = kMaxJsonDepth);

}  // namespace eng
