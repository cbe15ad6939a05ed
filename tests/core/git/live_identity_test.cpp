/*
 * Checks how git's global configuration and stored profiles relate: reading the live settings
 * back, and deciding which profile they belong to. The reading tests create a TempHome, write
 * settings through set_global or by activating a profile, then compare what read_live_git_config
 * returns. The matching tests write no git settings; live_identity builds the answer by hand and
 * matched_id reduces the result to an id. Matching has two stages: name, e-mail and SSH key have
 * to agree, then the remaining settings choose among those candidates, with the first candidate as
 * the fallback.
 */
#include "core/git/live_identity.h"

#include <gtest/gtest.h>

#include "core/git/apply_profile.h"
#include "core/git/config_entries.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

using testing::git;
using testing::profile;
using testing::TempHome;

// Writes to git's --global scope, so a TempHome has to be in place before the call. Pairs are
// written in order, one git run per pair.
void set_global(const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& [key, value] : pairs) git({"config", "--global", key, value});
}

TEST(ReadLiveGitConfig, EmptyConfigurationReadsAsNothingSet) {
  TempHome home;
  model::ActiveProfileAnswer live = read_live_git_config();
  EXPECT_EQ(live.name, "");
  EXPECT_EQ(live.email, "");
  EXPECT_EQ(live.editor, "");
  EXPECT_FALSE(live.pull_rebase);
  EXPECT_EQ(live.ssh_key, "");
  EXPECT_EQ(live.signing_mode, "off");
  EXPECT_EQ(live.signing_key, "");
  // The read is given no profiles, so it leaves the id empty; matching is a separate call.
  EXPECT_EQ(live.matched_profile_id, std::nullopt);
  EXPECT_EQ(live.error, std::nullopt);
  // Neither side has a name or e-mail, yet two blank identities must not count as a match.
  model::Profile unnamed;
  unnamed.id = "p";
  EXPECT_EQ(find_matching_profile({unnamed}, live), std::nullopt);
}

TEST(ReadLiveGitConfig, ReadsBackWhatAnActivationWrote) {
  TempHome home;
  // The blanks in the file name show that the path survives the round trip in one piece.
  testing::make_file(home.home() / ".ssh" / "id with blanks");
  model::Profile p;
  p.id = "work";
  p.name = " Ada ";
  p.email = "ada@example.org";
  p.editor = "sublime";
  p.pull_rebase = true;
  p.autocrlf = "input";
  p.default_branch = "main";
  p.push_default = "current";
  p.color_ui = "auto";
  p.ssh_key = "~/.ssh/id with blanks";
  p.signing_mode = "gpg";
  // Looks like a home-relative path, but in gpg mode it comes back as typed, whereas the "~" of
  // the SSH key comes back expanded.
  p.signing_key = "~/ABCD";
  // Stops the test if the activation fails, since the comparisons below depend on what it wrote.
  ASSERT_TRUE(apply_profile_to_git(update_input_from_profile(p)).ok());

  model::ActiveProfileAnswer live = read_live_git_config();
  EXPECT_EQ(live.name, "Ada");
  EXPECT_EQ(live.email, "ada@example.org");
  EXPECT_EQ(live.editor, "subl");  // "sublime" never comes back
  EXPECT_TRUE(live.pull_rebase);
  EXPECT_EQ(live.autocrlf, "input");
  EXPECT_EQ(live.default_branch, "main");
  EXPECT_EQ(live.push_default, "current");
  EXPECT_EQ(live.color_ui, "auto");
  EXPECT_EQ(live.ssh_key, (home.home() / ".ssh" / "id with blanks").string());
  EXPECT_EQ(live.signing_mode, "gpg");
  EXPECT_EQ(live.signing_key, "~/ABCD");

  // Its editor fails the refinement, yet it is the only identity match.
  model::Profile other = p;
  // Listed ahead of p and differing only in its id and missing key. The live configuration has a
  // key, so this copy drops out on identity and its place in the list doesn't help it.
  other.id = "other";
  other.ssh_key.reset();
  auto match = find_matching_profile({other, p}, live);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->id, "work");
}

TEST(ReadLiveGitConfig, InterpretsRawValues) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> config;
    bool pull_rebase;
    const char* signing_mode;
    const char* editor;
  };
  // Only the exact text "true" turns pull_rebase on. The signing flag outranks the format:
  // gpgsign=false with format ssh is "off", while gpgsign=true gives "ssh" for format ssh and
  // "gpg" for x509 or no format. The editors here come back with their blanks untouched.
  const Case cases[] = {
      {"pull.rebase True is not true", {{"pull.rebase", "True"}}, false, "off", ""},
      {"pull.rebase exactly true", {{"pull.rebase", "true"}}, true, "off", ""},
      {"gpgsign without format reads gpg", {{"commit.gpgsign", "true"}}, false, "gpg", ""},
      {"x509 format reads gpg", {{"commit.gpgsign", "true"}, {"gpg.format", "x509"}}, false, "gpg", ""},
      {"ssh format", {{"commit.gpgsign", "true"}, {"gpg.format", "ssh"}}, false, "ssh", ""},
      {"signing off despite ssh format", {{"commit.gpgsign", "false"}, {"gpg.format", "ssh"}}, false, "off", ""},
      {"editor with two blanks stays itself", {{"core.editor", "code  --wait"}}, false, "off", "code  --wait"},
      {"unknown editor as listed", {{"core.editor", " vim -u NONE"}}, false, "off", " vim -u NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case so that settings don't carry over: a leftover gpg.format=ssh
    // would change what a lone commit.gpgsign=true reads as.
    TempHome home;
    set_global(c.config);
    model::ActiveProfileAnswer live = read_live_git_config();
    EXPECT_EQ(live.pull_rebase, c.pull_rebase);
    EXPECT_EQ(live.signing_mode, c.signing_mode);
    EXPECT_EQ(live.editor, c.editor);
  }
}

// Sets signing_mode to "off" because that is what reading an empty configuration gives; the other
// fields keep their defaults.
model::ActiveProfileAnswer live_identity(std::string name, std::string email) {
  model::ActiveProfileAnswer live;
  live.name = std::move(name);
  live.email = std::move(email);
  live.signing_mode = "off";
  return live;
}

std::optional<std::string> matched_id(const std::vector<model::Profile>& profiles, const model::ActiveProfileAnswer& live) {
  std::optional<model::Profile> match = find_matching_profile(profiles, live);
  if (!match) return std::nullopt;
  return match->id;
}

TEST(FindMatchingProfile, PrefersTheCandidateWhoseSettingsAgree) {
  model::ActiveProfileAnswer live = live_identity("Ada", "ada@example.org");
  live.editor = "vim";
  model::Profile first = profile("first", "Ada", "ada@example.org");
  model::Profile second = profile("second", "Ada", "ada@example.org");
  // Agrees with the live "vim" only once trimmed, and then wins although it is listed second.
  second.editor = " vim ";
  EXPECT_EQ(matched_id({first, second}, live), "second");

  live.editor = "nano";  // neither passes: the first candidate
  EXPECT_EQ(matched_id({first, second}, live), "first");

  struct Case {
    const char* name;
    void (*edit)(model::Profile&);
    bool refined;  // passes the refinement against `base_live`
  };
  // Each edit is judged against a live answer where only color_ui is set. A blank autocrlf counts
  // as no preference, while "false" disagrees with the unset live value.
  const Case cases[] = {
      {"absent pullRebase passes", [](model::Profile&) {}, true},
      {"pullRebase must agree when set", [](model::Profile& p) { p.pull_rebase = true; }, false},
      {"blank autocrlf passes", [](model::Profile& p) { p.autocrlf = "  "; }, true},
      {"autocrlf must agree when set", [](model::Profile& p) { p.autocrlf = "false"; }, false},
      {"trimmed colorUi agrees", [](model::Profile& p) { p.color_ui = " auto "; }, true},
      {"empty pushDefault must be unset live", [](model::Profile& p) { p.push_default = ""; }, true},
      {"pushDefault differs", [](model::Profile& p) { p.push_default = "simple"; }, false},
      {"editor sublime never refines", [](model::Profile& p) { p.editor = "sublime"; }, false},
  };
  model::ActiveProfileAnswer base_live = live_identity("Ada", "ada@example.org");
  base_live.color_ui = "auto";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::Profile plain = profile("plain", "Ada", "ada@example.org");
    model::Profile edited = profile("edited", "Ada", "ada@example.org");
    plain.editor = "nano";  // never refines against an unset editor
    c.edit(edited);
    // plain comes first and always fails the refinement, so "edited" can win only by passing it;
    // when both fail, the fallback returns "plain".
    EXPECT_EQ(matched_id({plain, edited}, base_live), c.refined ? "edited" : "plain");
  }
}

TEST(FindMatchingProfile, IdentityComparison) {
  // Has to outlive the loop, because the "~" in the stored key must expand to the same home that
  // home_key was built from.
  TempHome home;
  std::string home_key = (home.home() / ".ssh" / "id").string();
  struct Case {
    const char* name;
    model::Profile stored;
    std::string live_key;
    bool matches;
  };
  model::Profile blanks = profile("p", "  Ada ", " ada@example.org ");
  model::Profile upper = profile("p", "Ada", "Ada@example.org");
  model::Profile with_key = profile("p", "Ada", "ada@example.org");
  with_key.ssh_key = " ~/.ssh/id ";
  // A missing key is part of the identity, not a wildcard: it matches an empty live key and
  // rejects a set one.
  model::Profile without_key = profile("p", "Ada", "ada@example.org");
  const Case cases[] = {
      {"surrounding blanks trimmed", blanks, "", true},
      {"e-mail case matters", upper, "", false},
      {"home-relative key matches the expanded live path", with_key, home_key, true},
      {"key differs", with_key, "/other/id", false},
      {"no key needs no live key", without_key, "", true},
      {"no key but a live key", without_key, home_key, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::ActiveProfileAnswer live = live_identity("Ada", "ada@example.org");
    live.ssh_key = c.live_key;
    // With a single profile in the list there is nothing to choose between, so the result depends
    // on identity alone.
    EXPECT_EQ(matched_id({c.stored}, live).has_value(), c.matches);
  }
  EXPECT_EQ(matched_id({blanks}, live_identity("", "")), std::nullopt);
}

}  // namespace
}  // namespace ostrel::git
