#pragma once
// A FIFO at a file the game writes, with both of its ends held open by the test: a writer that
// opened it would not wait, but would pour its text into the pipe, where the test finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

class HeldFifo {
 public:
  explicit HeldFifo(const std::string& path) : path_(path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(fd_, 0) << path;
  }
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;
  ~HeldFifo() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  // The bytes written into the pipe since it was made.
  size_t Written() const {
    char buffer[4096];
    size_t total = 0;
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(n);
    return total;
  }
  bool StillThere() const { return std::filesystem::is_fifo(path_); }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace testsupport
