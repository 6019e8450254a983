/*
 * Opens, reads and writes files by path after checking that the path leads to a regular file.
 * OpenRegularFile holds the checks: it examines the path, opens it, then examines the descriptor
 * it got. ReadRegularFile and the two writers go through it, the writers by way of WriteThrough,
 * which also closes the descriptor. MayReplaceFile opens nothing and answers from a stat. Failures
 * come back as return values, with text in the optional error string.
 */
#include "engine/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {

constexpr const char* kNotRegular = "not a regular file";

// Fills whichever outputs the caller passed and yields -1, so a failing check in OpenRegularFile
// can report and leave in one return statement.
int Refuse(std::string* error, RegularFileRead* result, RegularFileRead why, const std::string& text) {
  if (error) *error = text;
  if (result) *result = why;
  return -1;
}

// write may accept fewer bytes than asked, so the loop resumes at the first unwritten one: with 10
// bytes and a first write of 4, the next call starts at offset 4 and asks for 6. Empty input makes
// no write call.
bool WriteAll(int fd, std::string_view bytes, std::string* error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteThrough(const std::string& path, int flags, std::string_view bytes, std::string* error) {
  const int fd = OpenRegularFile(path, flags, error);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes, error);
  // A close can report a write error that came late, so it counts as a failure. After a failed
  // write, the earlier error text is kept.
  if (::close(fd) != 0 && written) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return written;
}

}  // namespace

int OpenRegularFile(const std::string& path, int flags, std::string* error, RegularFileRead* result, unsigned mode) {
  if (result) *result = RegularFileRead::Ok;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // Looked at first, so that nothing but a regular file is ever opened (opening a device may act).
  struct stat st {};
  // lstat describes a link itself, so a link fails the regular-file test when writing; stat
  // follows it, so reading through a link works.
  const int seen = writing ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (seen == 0 && !S_ISREG(st.st_mode)) return Refuse(error, result, RegularFileRead::NotRegular, kNotRegular);
  if (seen != 0 && errno != ENOENT) return Refuse(error, result, RegularFileRead::Failed, std::strerror(errno));
  // With O_CREAT a missing file is no error yet, and open gets to create it.
  if (seen != 0 && !(flags & O_CREAT)) return Refuse(error, result, RegularFileRead::Missing, std::strerror(ENOENT));
  // O_NONBLOCK: should something else take the name meanwhile, a FIFO opens (or fails) at once
  // instead of waiting for its other end; fstat then refuses it.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | (writing ? O_NOFOLLOW : 0), mode);
  if (fd < 0) {
    const int err = errno;
    // Still possible after the first look: the file may have vanished since, or O_CREAT was given
    // and the parent folder does not exist.
    if (err == ENOENT) return Refuse(error, result, RegularFileRead::Missing, std::strerror(err));
    // ELOOP: a symbolic link; ENXIO: a FIFO without a reader.
    if (err == ELOOP || err == ENXIO) return Refuse(error, result, RegularFileRead::NotRegular, kNotRegular);
    return Refuse(error, result, RegularFileRead::Failed, std::strerror(err));
  }
  // The name may have changed hands between the first look and open; fstat judges what was really
  // opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refuse(error, result, RegularFileRead::NotRegular, kNotRegular);
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return Refuse(error, result, RegularFileRead::Failed, std::strerror(err));
  }
  return fd;
}

RegularFileRead ReadRegularFile(const std::string& path, std::string& out, std::string* error) {
  out.clear();
  RegularFileRead opened = RegularFileRead::Ok;
  // Kept apart from the caller's error, which stays untouched when the file is merely missing.
  std::string why;
  const int fd = OpenRegularFile(path, O_RDONLY, &why, &opened);
  if (fd < 0) {
    if (opened != RegularFileRead::Missing && error) *error = why;
    return opened;
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = std::strerror(errno);
      ::close(fd);
      // A read that fails midway leaves no partial content behind.
      out.clear();
      return RegularFileRead::Failed;
    }
    break;
  }
  ::close(fd);
  return RegularFileRead::Ok;
}

bool AppendToRegularFile(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteThrough(path, O_WRONLY | O_CREAT | O_APPEND, bytes, error);
}

// O_TRUNC empties an existing file at open, before the first byte is written, so its old content
// is gone even if a write then fails.
bool WriteRegularFile(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteThrough(path, O_WRONLY | O_CREAT | O_TRUNC, bytes, error);
}

bool MayReplaceFile(const std::string& path, std::string* error) {
  struct stat st {};
  // stat follows links, so a link whose target is missing also counts as nothing there.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISREG(st.st_mode)) return true;
  if (error) *error = "not a regular file; it is left as it is";
  return false;
}

}  // namespace eng
