// Damaged files moved aside are kept to the newest few, so a save damaged at every start cannot fill
// the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(MovedAside, OnlyTheNewestCopiesOfAFileAreKept) {
  const fs::path dir = fs::temp_directory_path() / ("moved_aside_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "ProfileFile.dat").string();
  std::ofstream(dir / "temp_ProfileFile.dat.corrupt-20200101T000000") << "another file's copy";
  const int moves = static_cast<int>(data_detail::kMovedAsideKept) + 4;
  for (int i = 0; i < moves; ++i) {
    std::ofstream(file) << "damaged " << i;
    ASSERT_TRUE(data_detail::MoveAside(file, nullptr)) << i;
  }
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ProfileFile.dat.corrupt-", 0) != 0) continue;
    std::ifstream in(entry.path());
    kept.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> newest;
  for (int i = moves - static_cast<int>(data_detail::kMovedAsideKept); i < moves; ++i)
    newest.push_back("damaged " + std::to_string(i));
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(kept, newest);
  EXPECT_TRUE(fs::exists(dir / "temp_ProfileFile.dat.corrupt-20200101T000000")) << "other files' copies stay";
  fs::remove_all(dir);
}

}  // namespace
