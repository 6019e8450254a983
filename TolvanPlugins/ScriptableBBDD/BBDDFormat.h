#pragma once
// The text form of the level database asset (resources/BBDD/BBDD.txt), described in
// docs/level-content.md: UTF-8 lines, a header line per table and one line per row.
#include <memory>
#include <string>
#include <string_view>

#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"

namespace BBDDFormat {

constexpr const char* kExtension = ".txt";
constexpr const char* kMagic = "@BBDD\t1";

// Reads the asset. A text that is not a level database (no header line) gives null and the reason in
// *error. Malformed rows and unknown tables are logged as errors, with their line number, and skipped;
// everything else still loads. The tables are not indexed yet (ScriptableBBDD::Initialize does that).
std::unique_ptr<ScriptableBBDD> Parse(std::string_view text, std::string* error = nullptr);

// Writes the asset. Texts that the form cannot carry (a tab or line break inside a field, a row that
// would start with '@') make it fail with the reason in *error and an empty result.
std::string Write(const ScriptableBBDD& bbdd, std::string* error = nullptr);

}  // namespace BBDDFormat
