#pragma once
// A data folder belongs to one running game at a time, as a phone's app storage belongs to one app:
// two games on one folder would each keep the profile it loaded and write it over the other's.
//
// The run holds an exclusive lock (flock) on "wordgame.lock" in the folder for as long as it lives.
// The system releases it when the process ends in any way (a kill included), so a stopped game never
// leaves the folder locked. Taking it creates the folder when needed; a second game finds the lock
// held and stops before it reads or writes anything there.
#include <string>

namespace app {

class DataFolderLock {
 public:
  enum class State {
    Held,      // this run owns the folder
    InUse,     // another running game holds it
    Unusable,  // the folder cannot be made, is not a folder, or cannot be written
  };

  static constexpr const char* kFileName = "wordgame.lock";

  // Tries once, without waiting.
  static DataFolderLock Take(const std::string& folder);

  DataFolderLock() = default;
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  const std::string& folder() const { return folder_; }
  // Why the folder cannot be used (State::Unusable).
  const std::string& reason() const { return reason_; }
  // The one line a refused run says: the folder is in use, or why it cannot be used.
  std::string Message() const;

  // Gives the folder back now (otherwise at destruction or at the process's end).
  void Release();

 private:
  State state_ = State::Unusable;
  std::string folder_;
  std::string reason_;
  int fd_ = -1;
};

}  // namespace app
