#pragma once
// Files of the data folder, and files that come from outside the game (values a player or a test puts
// in the data folder, paths on the command line), are opened only when they are regular files.
// Opening a FIFO waits for its other end, so a FIFO at such a path would hold the game for good (and a
// signal could not stop it); a device node must never be written or replaced by a rename.
#include <string>
#include <string_view>

namespace eng {

enum class RegularFileRead { Ok, Missing, NotRegular, Failed };

// Opens `path` with open(2)'s `flags` (O_RDONLY; O_WRONLY|O_CREAT|O_TRUNC; O_WRONLY|O_CREAT|O_APPEND)
// without ever waiting: anything but a regular file (FIFO, device, socket, folder) is refused at once,
// and so is a symbolic link when the file is opened for writing (writing through it would change a
// file elsewhere). Gives the descriptor (close-on-exec, blocking as usual), or -1 with `error` saying
// why; `result` tells Missing, NotRegular or Failed apart. Created files get `mode`.
int OpenRegularFile(const std::string& path, int flags, std::string* error = nullptr,
                    RegularFileRead* result = nullptr, unsigned mode = 0644);

// Reads the whole file into `out`. A path that is not a regular file (FIFO, device, socket, folder)
// is refused without blocking; `error` says why for NotRegular and Failed.
RegularFileRead ReadRegularFile(const std::string& path, std::string& out, std::string* error = nullptr);

// Writes `bytes` to `path` through OpenRegularFile: appended (the file created when missing) or
// replacing its content. False with `error` when the path is not a regular file or a write fails.
bool AppendToRegularFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool WriteRegularFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Whether `path` may be replaced: nothing is there, or a regular file (symbolic links followed).
bool MayReplaceFile(const std::string& path, std::string* error = nullptr);

}  // namespace eng
