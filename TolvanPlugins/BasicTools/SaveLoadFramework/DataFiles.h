#pragma once
// File work of the save container (not a template, so it lives in one place).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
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
  // The file exists but could not be opened or read through (permission, too many open files, an
  // I/O error): nothing is known about its content, so it is not to be taken for a damaged file.
  bool openFailed = false;
  std::string openError;        // why, when it could not be opened or read
  std::vector<uint8_t> bytes;   // what was read
};
FileRead ReadWhole(const std::string& path);
// Tests: an error number (EACCES, EMFILE, EIO, ...) that reading a path fails with, or 0 to read it.
// Cleared by the engine reset.
void SetReadFailure(std::function<int(const std::string& path)> failure);
// Tests: an error number (ENOSPC, EIO, ...) that a step of a save fails with, or 0 to let it run:
// "write" (the bytes of a file) and "flush" (a file, or the folder after a rename, to the disk).
// Cleared by the engine reset.
void SetWriteFailure(std::function<int(const std::string& step, const std::string& path)> failure);

// The outcome of the last save of each file, for the status line: false when the last save of any
// file failed or was refused.
void RecordSaveOutcome(const std::string& file, bool ok);
// Called at the first failed or refused save of the run (the player is told once that progress is
// not being kept). Cleared by the engine reset.
void SetSaveFailureNotice(std::function<void()> notice);
bool LastSavesSucceeded();

// A short description of bytes that must not be shown (a damaged file's plain text): their length
// and the hex of the first few.
std::string DescribeBytes(std::string_view bytes);

// Whether writes are flushed to the disk before they count (on by default; turning it off keeps
// the order of the steps, so a killed process still leaves a good pair, but not a power cut).
void SetDurableWrites(bool durable);
bool DurableWrites();

// A flush to the disk failed: what was written may not survive a power cut, so the save did not happen.
struct FlushFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the bytes to `path` (created or emptied; anything but a regular file there is refused) and
// flushes them to the disk. Throws std::runtime_error with the reason (FlushFailed for the flush).
void WriteDurable(const std::string& path, const std::vector<uint8_t>& bytes);

// Replaces `path` with the bytes in one step: a neighbouring file is written and flushed, then renamed
// over it and the folder flushed, so the file is always either its old or its new content. Throws
// std::runtime_error (FlushFailed when a flush failed).
void ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Removes a file; true when it existed.
bool Remove(const std::string& path);

// Tests: called just before each step that changes a save file ("write", "rename", "remove") with
// the path it changes, so that a test can take the folder as a process killed at that moment would
// leave it. Cleared by the engine reset.
void SetStepObserver(std::function<void(const std::string& step, const std::string& path)> observer);

// Renames an unreadable file to "<path>.corrupt-<UTC time>"; the new path, or nothing on failure.
// Only the newest kMovedAsideKept of a file's moved-aside copies are kept (PruneMovedAside), so a file
// damaged again and again cannot fill the data folder.
std::optional<std::string> MoveAside(const std::string& path, std::string* error);
inline constexpr size_t kMovedAsideKept = 5;
// Removes all but the newest `keep` "<path>.corrupt-*" files.
void PruneMovedAside(const std::string& path, size_t keep);

}  // namespace data_detail
