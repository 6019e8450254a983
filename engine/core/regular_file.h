#pragma once
// Files that come from outside the game (values a player or a test puts in the data folder, paths on
// the command line) are read and replaced only when they are regular files. Opening a FIFO for
// reading waits for a writer, so a FIFO at such a path would hold the start for good; a device node
// must never be replaced by a rename.
#include <string>

namespace eng {

enum class RegularFileRead { Ok, Missing, NotRegular, Failed };

// Reads the whole file into `out`. A path that is not a regular file (FIFO, device, socket, folder)
// is refused without blocking; `error` says why for NotRegular and Failed.
RegularFileRead ReadRegularFile(const std::string& path, std::string& out, std::string* error = nullptr);

// Whether `path` may be replaced: nothing is there, or a regular file (symbolic links followed).
bool MayReplaceFile(const std::string& path, std::string* error = nullptr);

}  // namespace eng
