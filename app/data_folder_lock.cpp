/*
 * Turns a folder path into an object whose open descriptor is the lock. Take checks the folder,
 * opens the lock file and tries flock, and ends in one of three states; just the held one carries
 * a descriptor. Moving hands that descriptor on, and Release or destruction closes it.
 */
#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/paths.h"
#include "engine/core/regular_file.h"

namespace app {
namespace fs = std::filesystem;

DataFolderLock DataFolderLock::Take(const std::string& folder) {
  DataFolderLock lock;
  lock.folder_ = folder;
  auto unusable = [&lock](std::string why) {
    lock.state_ = State::Unusable;
    lock.reason_ = std::move(why);
    // The move is needed because `lock` is captured by reference and the type cannot be copied. It
    // empties `lock`, so callers return at once.
    return std::move(lock);
  };
  if (folder.empty()) return unusable("no folder was given");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    // symlink_status does not follow links, so a dangling link counts as existing and is refused
    // here instead of reaching create_directories.
    if (fs::exists(fs::symlink_status(folder, ec)) && !fs::is_directory(folder, ec)) return unusable("it is not a folder");
    fs::create_directories(folder, ec);
    if (ec) return unusable("it cannot be created: " + ec.message());
    if (!fs::is_directory(folder, ec)) return unusable("it is not a folder");
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) return unusable(std::string("it cannot be written: ") + std::strerror(errno));
  const std::string path = eng::Paths::Join(folder, kFileName);
  // Never blocks (a FIFO put in its place is refused at once) and never leaks into a started program.
  std::string why;
  eng::RegularFileRead opened = eng::RegularFileRead::Ok;
  const int fd = eng::OpenRegularFile(path, O_RDWR | O_CREAT, &why, &opened);
  if (fd < 0) {
    if (opened == eng::RegularFileRead::NotRegular)
      return unusable(std::string("its lock file ") + kFileName + " is not a regular file");
    return unusable("its lock file cannot be opened: " + why);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
      lock.state_ = State::InUse;
      return lock;
    }
    return unusable(std::string("it cannot be locked: ") + std::strerror(err));
  }
  lock.fd_ = fd;
  lock.state_ = State::Held;
  return lock;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : state_(other.state_), folder_(std::move(other.folder_)), reason_(std::move(other.reason_)), fd_(other.fd_) {
  // With descriptor 5, the new object now holds 5 and the source -1, so the source's destructor
  // closes nothing.
  other.fd_ = -1;
  other.state_ = State::Unusable;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    // Drops this object's own lock first; overwriting fd_ would leave that descriptor open and its
    // folder locked.
    Release();
    state_ = other.state_;
    folder_ = std::move(other.folder_);
    reason_ = std::move(other.reason_);
    fd_ = other.fd_;
    other.fd_ = -1;
    other.state_ = State::Unusable;
  }
  return *this;
}

DataFolderLock::~DataFolderLock() { Release(); }

// The lock file stays on disk; a leftover one blocks nobody, as the flock alone decides. Resetting
// fd_ makes a second call do nothing.
void DataFolderLock::Release() {
  if (fd_ >= 0) {
    close(fd_);  // closing the only descriptor of the open file drops the lock
    fd_ = -1;
  }
}

std::string DataFolderLock::Message() const {
  switch (state_) {
    case State::Held: return {};
    case State::InUse: return "The game is already running with this data folder (" + folder_ + ").";
    case State::Unusable: break;
  }
  return "The data folder " + folder_ + " cannot be used: " + reason_ + ".";
}

}  // namespace app
