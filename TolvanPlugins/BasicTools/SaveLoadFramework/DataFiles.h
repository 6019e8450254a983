#pragma once
// File work of the save container (not a template, so it lives in one place).
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace data_detail {

// The class's own name without namespaces or template arguments ("Profile", "LevelSession").
std::string ClassName(const std::type_info& type);

// The cause of a load failure, by its exact message.
std::string ErrorCause(const std::string& message);

bool Exists(const std::string& path);

struct FileRead {
  bool openFailed = false;      // the file exists but could not be opened
  std::string openError;        // why, when it could not be opened
  std::vector<uint8_t> bytes;   // what was read
};
FileRead ReadWhole(const std::string& path);

// Whether writes are flushed to the disk before they count (on by default; turning it off keeps
// the order of the steps, so a killed process still leaves a good pair, but not a power cut).
void SetDurableWrites(bool durable);
bool DurableWrites();

// Writes the bytes to `path` (created or emptied) and flushes them to the disk. Throws
// std::runtime_error with the reason.
void WriteDurable(const std::string& path, const std::vector<uint8_t>& bytes);

// Replaces `path` with the bytes in one step: a neighbouring file is written and flushed, then renamed
// over it, so the file is always either its old or its new content. Throws std::runtime_error.
void ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Renames an unreadable file to "<path>.corrupt-<UTC time>"; the new path, or nothing on failure.
std::optional<std::string> MoveAside(const std::string& path, std::string* error);

}  // namespace data_detail
