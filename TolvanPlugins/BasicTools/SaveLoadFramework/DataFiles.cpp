/*
 * Reads save files whole and replaces them so that a process killed between two steps leaves
 * either the old or the new content. ReplaceAtomically() sends the bytes through WriteDurable()
 * into a neighbouring file, renames that over the target and then syncs the folder, in that order,
 * so the name never points at unflushed bytes while durable writes are on. MoveAside() takes a
 * damaged file out of the way and prunes its older copies. Writing reports failure by exception,
 * while reading and moving aside report it in their results. The hooks and the durable flag are
 * shared state that the engine reset restores.
 */
#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/datetime.h"
#include "engine/core/regular_file.h"
#include "engine/core/reset.h"

namespace data_detail {
namespace {

bool g_durable = true;
std::function<int(const std::string&)> g_readFailure;
std::function<int(const std::string&, const std::string&)> g_writeFailure;
std::function<void(const std::string&, const std::string&)> g_stepObserver;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  g_durable = true;
  g_readFailure = nullptr;
  g_writeFailure = nullptr;
  g_stepObserver = nullptr;
});

void Step(const char* step, const std::string& path) {
  if (g_stepObserver) g_stepObserver(step, path);
}

// The error number a test wants `step` of `path` to fail with, or 0.
int InjectedFailure(const char* step, const std::string& path) { return g_writeFailure ? g_writeFailure(step, path) : 0; }

std::string Errno(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Gives a name that can be opened as a folder in every case: "data/a.sav" gives "data", "a.sav"
// gives "." and "/a.sav" gives "/" rather than an empty string.
std::string Folder(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes, const std::string& path) {
  if (int err = InjectedFailure("write", path)) throw std::runtime_error(Errno("cannot write " + path, err));
  size_t done = 0;
  // write() may take fewer bytes than offered. If 6 of 10 are taken, the next call starts at
  // offset 6 with 4 left.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal arrived before anything was written, so the same range is tried again.
      if (errno == EINTR) continue;
      throw std::runtime_error(Errno("cannot write " + path, errno));
    }
    done += static_cast<size_t>(n);
  }
}

// Flushes the folder's entries (a file created or renamed there) to the disk; the error number of a
// failed flush, or 0. A folder that cannot be opened for it is passed over: the rename is done.
int SyncFolder(const std::string& path) {
  if (!g_durable) return 0;
  const std::string folder = Folder(path);
  // The hook is given the folder, not the file, so a test that matches on the path must compare
  // with the folder's name.
  if (int err = InjectedFailure("flush", folder)) return err;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  // The error number is kept before close(), which may overwrite errno.
  const int err = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  return err;
}

}  // namespace

void SetDurableWrites(bool durable) { g_durable = durable; }
bool DurableWrites() { return g_durable; }

std::string ClassName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free. On failure
  // the result is null and the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Template arguments are cut off first, because they may contain "::" themselves:
  // "a::Box<b::Item>" becomes "a::Box" and then "Box". In the other order the result would be
  // "Item>".
  if (auto angle = name.find('<'); angle != std::string::npos) name = name.substr(0, angle);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

// The comparison is exact, so a message with a prefix added on the way falls through to "none".
// The parameter names among the messages are what Rijndael throws for an empty argument.
std::string ErrorCause(const std::string& s) {
  if (s == "cipherText" || s == "plainText") return "Archivo vacío, no se pudo leer ó no hay permisos para leerlo";
  if (s == "Length of the data to decrypt is invalid.") return "Archivo no cuadra al cifrado ¿Ha sido modificado?";
  if (s == "IV" || s == "Key") return "Error interno";
  if (s == "Padding is invalid and cannot be removed.") return "Clave de cifrade ha cambiado";
  return "none";
}

// stat() follows links, so a link to a regular file counts. A folder, a dangling link or a path
// that cannot be examined gives false.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void SetReadFailure(std::function<int(const std::string& path)> failure) { g_readFailure = std::move(failure); }

void SetWriteFailure(std::function<int(const std::string& step, const std::string& path)> failure) {
  g_writeFailure = std::move(failure);
}

FileRead ReadWhole(const std::string& path) {
  FileRead out;
  if (g_readFailure) {
    if (int err = g_readFailure(path)) {
      out.openFailed = true;
      out.openError = std::strerror(err);
      return out;
    }
  }
  std::string refused;
  int fd = eng::OpenRegularFile(path, O_RDONLY, &refused);
  if (fd < 0) {
    out.openFailed = true;
    out.openError = refused;
    return out;
  }
  struct stat st {};
  // The size is taken from the open descriptor, so it belongs to the file being read even if the
  // path is renamed meanwhile.
  if (::fstat(fd, &st) != 0) {
    out.openFailed = true;
    out.openError = std::strerror(errno);
    ::close(fd);
    return out;
  }
  const size_t length = static_cast<size_t>(st.st_size);
  out.bytes.resize(length);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::read(fd, out.bytes.data() + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A read that fails part way says nothing about the file's content.
      out.openFailed = true;
      out.openError = std::strerror(errno);
      // The part already read is dropped, so that a caller cannot take a fragment for the whole
      // content.
      out.bytes.clear();
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // Cuts the zero-filled tail if the file shrank after it was measured: 100 bytes expected and 60
  // read leaves 60.
  out.bytes.resize(done);
  ::close(fd);
  return out;
}

namespace {
std::map<std::string, bool>& SaveOutcomes() {
  static std::map<std::string, bool> outcomes;
  return outcomes;
}
std::function<void()> g_failureNotice;
bool g_failureNoticed = false;
[[maybe_unused]] const bool g_resetOutcomes = eng::OnReset([] {
  SaveOutcomes().clear();
  g_failureNotice = nullptr;
  g_failureNoticed = false;
});
}  // namespace

void SetSaveFailureNotice(std::function<void()> notice) { g_failureNotice = std::move(notice); }

// Keeps one result per file, so a later success clears an earlier failure of the same file. A
// failure that comes while no notice is set does not use up the single notice.
void RecordSaveOutcome(const std::string& file, bool ok) {
  SaveOutcomes()[file] = ok;
  if (ok || g_failureNoticed || !g_failureNotice) return;
  // Set before the call, so a notice that throws, or that records another failure itself, is not
  // called a second time.
  g_failureNoticed = true;
  try {
    g_failureNotice();
  } catch (const std::exception&) {
    // telling the player is best effort; the failure itself is already reported
  }
}

// True as well when no save has been recorded yet.
bool LastSavesSucceeded() {
  for (const auto& [file, ok] : SaveOutcomes())
    if (!ok) return false;
  return true;
}

std::string DescribeBytes(std::string_view bytes) {
  static const char* kHex = "0123456789abcdef";
  constexpr size_t kShown = 8;
  std::string out = std::to_string(bytes.size()) + " bytes";
  if (bytes.empty()) return out;
  out += ", starting";
  for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    // Made unsigned first, since a negative char would give an index before the start of the
    // table. The byte 0xA7 gives index 10, then 7, and so "a7".
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += ' ';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

void SetStepObserver(std::function<void(const std::string&, const std::string&)> observer) {
  g_stepObserver = std::move(observer);
}

bool Remove(const std::string& path) {
  const bool existed = Exists(path);
  // The observer hears of a removal only when there is a regular file to remove.
  if (existed) Step("remove", path);
  std::remove(path.c_str());
  return existed;
}

void WriteDurable(const std::string& path, const std::vector<uint8_t>& bytes) {
  Step("write", path);
  std::string refused;
  // A FIFO, a device or a link at the name is refused at once (never waited on, never written through).
  int fd = eng::OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, &refused, nullptr, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + refused);
  // The descriptor has no owner that closes it, so each way out of this function must do so
  // itself.
  try {
    WriteAll(fd, bytes, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (g_durable) {
    int err = InjectedFailure("flush", path);
    // fdatasync() flushes the content and the size needed to read it back, but may leave out
    // metadata such as timestamps.
    if (!err && ::fdatasync(fd) != 0) err = errno;
    if (err) {
      ::close(fd);
      throw FlushFailed(Errno("cannot flush " + path, err));
    }
  }
  // Some file systems report a failed write only at close, so its result counts as part of the
  // write.
  if (::close(fd) != 0) throw std::runtime_error(Errno("cannot close " + path, errno));
}

void ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The neighbour lies in the same folder because a rename is atomic only within one file system.
  // One left by a killed process is emptied by the next save.
  const std::string next = path + ".part";
  WriteDurable(next, bytes);
  Step("rename", path);
  if (std::rename(next.c_str(), path.c_str()) != 0) {
    // Kept before the clean-up, which may change errno.
    int err = errno;
    std::remove(next.c_str());
    throw std::runtime_error(Errno("cannot replace " + path, err));
  }
  // The new content is already in place here; the exception means that the rename itself may not
  // survive a power cut.
  if (int err = SyncFolder(path)) throw FlushFailed(Errno("cannot flush the folder of " + path, err));
}

std::optional<std::string> MoveAside(const std::string& path, std::string* error) {
  std::string stamp;
  // A failing clock must not keep the damaged file in place, so a fixed word replaces the stamp.
  try {
    stamp = eng::DateTime::UtcNow().ToString("yyyyMMdd'T'HHmmss");
  } catch (...) {
    stamp = "unknown";
  }
  std::string target = path + ".corrupt-" + stamp;
  // rename() would silently replace an existing target, and the stamp only resolves seconds. A
  // second file within the same second gets "-1", the next one "-2".
  for (int n = 1; Exists(target) && n < 1000; ++n) target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  SyncFolder(path);  // best effort: the file is aside either way
  // Runs after the rename, so the copy just made is counted among those kept.
  PruneMovedAside(path, kMovedAsideKept);
  return target;
}

void PruneMovedAside(const std::string& path, size_t keep) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".corrupt-";
  std::vector<std::pair<fs::file_time_type, fs::path>> aside;
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Uses the error-code overloads, so a folder that cannot be listed ends the loop instead of
  // throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
    aside.emplace_back(it->last_write_time(ec), it->path());
  }
  if (aside.size() <= keep) return;
  // Newest first: by the time the file was moved aside, then by name (its stamp) for equal times.
  std::sort(aside.begin(), aside.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second.filename() > b.second.filename();
  });
  // With `keep` at 5 and 7 copies found, indexes 5 and 6 are removed. A removal that fails does
  // not stop the rest.
  for (size_t i = keep; i < aside.size(); ++i) fs::remove(aside[i].second, ec);
}

}  // namespace data_detail
