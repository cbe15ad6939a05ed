// What a writer killed before its rename leaves in the data folder goes at
// the next start; a running writer's file, and every name that is not a
// temporary file, stay.
#include "core/store/abandoned_temp_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "core/store/atomic_file.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;

// A writer killed once its temporary file holds the whole new content, just
// before the rename. Answers its pid, which has ended, or -1.
pid_t kill_a_writer_before_its_rename(const fs::path& target) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    Result<AtomicFile> file = AtomicFile::begin(target);
    if (!file || !file.value().write("[{\"id\":\"the whole list\"}]")) ::_exit(2);
    if (::write(ready[1], "x", 1) != 1) ::_exit(2);
    ::pause();  // until killed
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool wrote = child > 0 && ::read(ready[0], &byte, 1) == 1;  // the end of the pipe when it failed
  ::close(ready[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return wrote ? child : -1;
}

std::set<std::string> names_under(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).generic_string());
  }
  return names;
}

TEST(AbandonedTempFiles, AnEndedWritersFilesGoFromTheDataFolder) {
  testing::TempHome home;
  const fs::path data = home.data_dir();
  fs::create_directories(data / "includes");
  const pid_t killed = kill_a_writer_before_its_rename(data / "profiles.json");
  ASSERT_GT(killed, 0);
  const std::string gone = std::to_string(killed);
  const std::string own = std::to_string(::getpid());
  ASSERT_TRUE(fs::exists(data / (".profiles.json." + gone + ".tmp"))) << "the killed writer's file";

  const std::set<std::string> removed = {
      ".profiles.json." + gone + ".tmp",
      ".settings.json." + gone + ".1.tmp",
      "includes/.work.gitconfig." + gone + ".tmp",
  };
  const std::set<std::string> kept = {
      "includes",
      "profiles.json",
      ".profiles.json.1.tmp",                  // pid 1 runs
      ".profiles.json." + own + ".tmp",        // this process
      ".profiles.json.1." + gone + ".tmp",     // pid 1's second name
      ".profiles.json." + gone + ".tmp.keep",
      "profiles.json." + gone + ".tmp",
      ".profiles.json.x" + gone + ".tmp",
      "." + gone + ".tmp",
      ".old." + gone + ".tmp",                 // a folder
  };
  for (const auto& names : {removed, kept}) {
    for (const std::string& name : names) {
      if (name == "includes" || fs::exists(data / name)) continue;
      if (name.starts_with(".old.")) {
        fs::create_directory(data / name);
      } else {
        testing::write_file(data / name, "partial");
      }
    }
  }
  remove_abandoned_data_temp_files();
  EXPECT_EQ(names_under(data), kept);
}

// With "profiles.json" a link into a dotfiles folder, a save writes beside
// the file the link leads to; only that file's temporary files go there.
TEST(AbandonedTempFiles, AnEndedWritersFileGoesFromWhereTheLinkLeads) {
  testing::TempHome home;
  const fs::path dotfiles = testing::link_to_dotfiles(home, "profiles.json", "[]").parent_path();
  const pid_t killed = kill_a_writer_before_its_rename(home.data_dir() / "profiles.json");
  ASSERT_GT(killed, 0);
  const std::string gone = std::to_string(killed);
  ASSERT_TRUE(fs::exists(dotfiles / (".profiles.json." + gone + ".tmp"))) << "the killed writer's file";
  testing::write_file(dotfiles / (".vimrc." + gone + ".tmp"), "another program's");
  remove_abandoned_data_temp_files();
  EXPECT_EQ(names_under(dotfiles), (std::set<std::string>{"profiles.json", ".vimrc." + gone + ".tmp"}));
  EXPECT_EQ(testing::read_file(home.data_dir() / "profiles.json"), "[]");
}

TEST(AbandonedTempFiles, NoDataFolderIsMadeForTheSweep) {
  testing::TempHome home;
  remove_abandoned_data_temp_files();
  EXPECT_FALSE(fs::exists(home.data_dir()));
}

}  // namespace
}  // namespace ostrel::store
