// A writer killed at random moments must leave the target whole: exactly one
// of the contents it was replacing, never a mix, a truncation or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/store/atomic_file.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;

// "<generation>:<length>\n" followed by <length> copies of one letter.
std::string content_for(unsigned generation) {
  // Lengths run from 1 to 65536 and depend on the generation alone; generation 1 gives 7920
  // letters "b". The unsigned product may wrap, which is harmless because 65536 divides its range.
  size_t length = 1 + (generation * 7919u) % 65536u;
  std::string body(length, static_cast<char>('a' + generation % 26));
  return std::to_string(generation) + ":" + std::to_string(length) + "\n" + body;
}

// The number in front is enough to rebuild the whole expected text, so a cut or mixed file fails
// the comparison.
bool is_whole(const std::string& content) {
  size_t colon = content.find(':');
  size_t newline = content.find('\n');
  if (colon == std::string::npos || newline == std::string::npos || colon > newline) return false;
  unsigned generation = static_cast<unsigned>(std::stoul(content.substr(0, colon)));
  return content == content_for(generation);
}

TEST(WriteAtomicCrash, TargetStaysWholeWhenTheWriterIsKilled) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "profiles.json";
  ASSERT_TRUE(write_atomic(target, content_for(0)).ok());

  constexpr int kKills = 250;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int killed_while_running = 0;
  for (int round = 0; round < kKills; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Rounds start 100000 generations apart, round 3 at 300001, and never reuse 0, the content
      // written before the first fork.
      for (unsigned generation = 1 + static_cast<unsigned>(round) * 100000u;; ++generation) {
        if (!write_atomic(target, content_for(generation)).ok()) _exit(2);
      }
    }
    // A delay near zero may kill the child before its first rename. The target then still holds an
    // earlier round's content, which counts as whole too.
    usleep(static_cast<useconds_t>(delay_us(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // The child must be gone before the target is read, so that no write overlaps the check.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
    ++killed_while_running;
    std::string content = testing::read_file(target);
    ASSERT_TRUE(is_whole(content)) << "round " << round << ": " << content.substr(0, 40);
  }
  EXPECT_EQ(killed_while_running, kKills);
}

}  // namespace
}  // namespace ostrel::store
