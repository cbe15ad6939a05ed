// Many profile commands at once through the dispatcher, against the real git:
// activations never overlap, "profiles.json" is always a whole list, and the
// global configuration settles on one profile's complete set of keys.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "app/commands/recording_platform.h"
#include "core/model/profile.h"
#include "support/temp_home.h"

namespace ostrel::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Marks an activation's write as running from the check of its draft to the
// listing that follows its rename; a second one starting meanwhile is an
// overlap. Saves here bind no folder, so only activations write.
constexpr const char* kGitStandIn = R"(#!/bin/sh
case "$1 $2 $3" in
  "config --file "*ostrel-gitconfig-*)
    echo x >> "$HOME/activations"
    mkdir "$HOME/activation" 2>/dev/null || echo x >> "$HOME/overlaps";;
esac
/usr/bin/git "$@"
rc=$?
if [ "$4" = "--show-origin" ]; then rmdir "$HOME/activation" 2>/dev/null; fi
exit $rc
)";

// Every profile sets every key an activation writes, so after any whole
// activation the global file holds exactly that profile's keys.
json stress_profile(int i) {
  const char* editors[] = {"vim", "nano", "code", "vim"};
  const char* crlf[] = {"true", "false", "input", "true"};
  const char* push[] = {"simple", "current", "upstream", "matching"};
  const char* color[] = {"auto", "always", "never", "auto"};
  std::string n = std::to_string(i);
  return {{"id", "p" + n},
          {"name", "User " + n},
          {"email", "user" + n + "@example.org"},
          {"editor", editors[i]},
          {"pullRebase", i % 2 == 0},
          {"autocrlf", crlf[i]},
          {"defaultBranch", "branch" + n},
          {"pushDefault", push[i]},
          {"colorUi", color[i]},
          {"signingMode", "off"}};
}

json input_of(const json& profile) {
  json input = profile;
  input.erase("id");
  for (const char* key : {"sshKey", "signingKey"}) input[key] = "";
  return input;
}

std::size_t lines_in(const fs::path& file) {
  std::string text = fs::exists(file) ? read_file(file) : std::string();
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string global_listing() { return shell_output("/usr/bin/git config --global --list | sort"); }

struct Counts {
  std::atomic<int> updates{0}, activated{0}, busy{0}, update_failed{0};
  std::atomic<int> active_reads{0}, active_in_progress{0}, saves{0}, lists{0}, bad_answers{0};
};

TEST(DispatcherStress, ConcurrentProfileCommandsKeepFilesAndActivationsWhole) {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};
  write_script(home.home() / "bin", "git", kGitStandIn);
  ScopedEnv path("PATH", (home.home() / "bin").string() + ":/usr/bin:/bin");

  json profiles = json::array();
  for (int i = 0; i < 4; ++i) profiles.push_back(stress_profile(i));
  ASSERT_TRUE(call(app, "save_profiles", {{"profiles", profiles}}).ok());

  // Each profile's complete set, from activating it alone.
  std::vector<std::string> complete_sets;
  for (const json& p : profiles) {
    commands::CommandOutcome alone = call(app, "update_profile", {{"profile", input_of(p)}});
    ASSERT_EQ(answer_of(alone)["success"], true) << commands::outcome_json(alone);
    complete_sets.push_back(global_listing());
  }
  ASSERT_EQ(lines_in(home.home() / "overlaps"), 0u);
  const std::size_t activations_before = lines_in(home.home() / "activations");

  // A reader that parses the stored list the whole time.
  std::atomic<bool> stop{false};
  std::atomic<int> file_reads{0}, torn_reads{0};
  std::string torn_example;
  std::thread reader([&] {
    const fs::path file = home.data_dir() / "profiles.json";
    while (!stop.load()) {
      auto parsed = model::parse_profiles_json(read_file(file));
      if (!parsed.ok() || parsed.value().size() != 4) {
        if (torn_reads++ == 0) torn_example = parsed.ok() ? "wrong size" : parsed.error();
      }
      ++file_reads;
    }
  });

  Counts counts;
  constexpr int kThreads = 8;
  constexpr int kCallsPerThread = 80;
  std::atomic<int> ready{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&, t] {
      std::mt19937 rng(1234 + t);
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int c = 0; c < kCallsPerThread; ++c) {
        // Uneven pauses let activations end and begin at every moment of the others' calls.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        switch ((t + c) % 4) {
          case 0: {
            ++counts.updates;
            json answer = answer_of(call(app, "update_profile", {{"profile", input_of(profiles[rng() % 4])}}));
            if (answer.value("success", false)) {
              ++counts.activated;
            } else if (answer.value("error", "") == "Another operation is in progress") {
              ++counts.busy;
            } else {
              ++counts.update_failed;
            }
            break;
          }
          case 1: {
            json answer = answer_of(call(app, "get_active_profile"));
            ++counts.active_reads;
            if (!answer.is_object() || !answer.contains("matchedProfileId")) ++counts.bad_answers;
            if (answer.value("processingInProgress", false)) ++counts.active_in_progress;
            break;
          }
          case 2: {
            json shuffled = profiles;
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            shuffled[0]["description"] = "saved by " + std::to_string(t) + "/" + std::to_string(c);
            commands::CommandOutcome saved = call(app, "save_profiles", {{"profiles", shuffled}});
            if (saved.ok() && commands::outcome_json(saved) == "null") {
              ++counts.saves;
            } else {
              ++counts.bad_answers;
            }
            break;
          }
          default: {
            commands::CommandOutcome listed = call(app, "get_profiles");
            if (listed.ok() && answer_of(listed).size() == 4) {
              ++counts.lists;
            } else {
              ++counts.bad_answers;
            }
          }
        }
      }
    });
  }
  for (auto& caller : callers) caller.join();
  stop = true;
  reader.join();

  std::printf("updates %d: activated %d, busy %d, failed %d; active reads %d (in progress %d); "
              "saves %d; lists %d; file reads %d\n",
              counts.updates.load(), counts.activated.load(), counts.busy.load(), counts.update_failed.load(),
              counts.active_reads.load(), counts.active_in_progress.load(), counts.saves.load(),
              counts.lists.load(), file_reads.load());

  EXPECT_EQ(counts.update_failed.load(), 0);
  EXPECT_EQ(counts.bad_answers.load(), 0);
  EXPECT_EQ(counts.activated + counts.busy, counts.updates);
  EXPECT_GT(counts.activated.load(), 0);
  EXPECT_EQ(lines_in(home.home() / "overlaps"), 0u);
  EXPECT_FALSE(fs::exists(home.home() / "activation"));  // the last one ended
  // Every activation that wrote is one that answered success; one that found
  // its profile in force already writes nothing.
  EXPECT_GT(lines_in(home.home() / "activations") - activations_before, 0u);
  EXPECT_LE(lines_in(home.home() / "activations") - activations_before,
            static_cast<std::size_t>(counts.activated.load()));
  EXPECT_FALSE(state.is_busy());

  EXPECT_EQ(torn_reads.load(), 0) << torn_example;
  EXPECT_GT(file_reads.load(), 0);
  for (const auto& entry : fs::directory_iterator(home.data_dir())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }

  const std::string settled = global_listing();
  EXPECT_NE(std::find(complete_sets.begin(), complete_sets.end(), settled), complete_sets.end()) << settled;
  json active = answer_of(call(app, "get_active_profile"));
  EXPECT_TRUE(active["matchedProfileId"].is_string()) << active.dump();
}

}  // namespace
}  // namespace ostrel::testing
