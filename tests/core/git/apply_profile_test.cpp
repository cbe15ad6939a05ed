#include "core/git/apply_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/git/config_entries.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

using testing::git;
using testing::global_config_lines;
using testing::GitStandIn;
using testing::TempHome;
using Lines = std::vector<std::string>;

// Only name and email are set; the other fields stay unset, and a test relies on that to see what
// activation does with values that are not given. The arguments are taken by value so that they
// can be moved into the input.
model::UpdateProfileInput identity(std::string name = "Ada Lovelace", std::string email = "ada@example.org") {
  model::UpdateProfileInput input;
  input.name = std::move(name);
  input.email = std::move(email);
  return input;
}

TEST(ApplyProfileToGit, FullProfileLeavesExactlyItsKeys) {
  TempHome home;
  // The key file has to exist before the activation: a missing one ends it with "SSH key file does
  // not exist".
  testing::make_file(home.home() / ".ssh" / "id_work");
  git({"config", "--global", "alias.st", "status"});  // the user's own, untouched
  // The blanks and the tab around the values check the trimming: "  Ada Lovelace " must arrive as
  // user.name=Ada Lovelace, and " code " must still be recognised as the editor that maps to code
  // --wait.
  model::UpdateProfileInput input = identity("  Ada Lovelace ", " ada@example.org\t");
  input.editor = " code ";
  input.pull_rebase = true;
  input.autocrlf = "input";
  input.default_branch = "main";
  input.push_default = "simple";
  input.color_ui = "auto";
  input.ssh_key = "~/.ssh/id_work";
  input.signing_mode = "ssh";
  // Only id_work was made above, not id_work.pub, so the success below also shows that activation
  // does not require the signing key's file to exist.
  input.signing_key = "~/.ssh/id_work.pub";

  Status applied = apply_profile_to_git(input);
  ASSERT_TRUE(applied.ok()) << applied.error();
  const std::string key = (home.home() / ".ssh" / "id_work").string();
  // The lines are compared in alphabetical order, not in file order: user.email stands before
  // user.name here, although activation writes the name first. Key names are in lower case, as git
  // lists them, hence core.sshcommand.
  EXPECT_EQ(global_config_lines(), (Lines{
                                       "alias.st=status",
                                       "color.ui=auto",
                                       "commit.gpgsign=true",
                                       "core.autocrlf=input",
                                       "core.editor=code --wait",
                                       "core.sshcommand=ssh -i '" + key + "' -o IdentitiesOnly=yes",
                                       "gpg.format=ssh",
                                       "init.defaultbranch=main",
                                       "pull.rebase=true",
                                       "push.default=simple",
                                       "user.email=ada@example.org",
                                       "user.name=Ada Lovelace",
                                       "user.signingkey=" + key + ".pub",
                                   }));
}

// The listing run of the global configuration, the same for every change.
const std::string kListing = "[config][--global][--includes][--show-origin][--null][--list]";

// Whether a run is git reading back a draft of the global configuration.
bool is_draft_check(const std::string& call) {
  // Only the two ends are compared, because the argument between them is the path of the draft,
  // which a test cannot know beforehand.
  return call.starts_with("[config][--file][") && call.ends_with("][--null][--list]");
}

TEST(ApplyProfileToGit, WritesItsKeysInOneChangeInTheirFixedOrder) {
  TempHome home;
  // Must exist before the activation, or its git runs would go unrecorded.
  GitStandIn recorder;
  ASSERT_TRUE(apply_profile_to_git(identity()).ok());
  Lines calls = recorder.calls();
  // Stops the test on a wrong count, since calls[0] and calls[1] would otherwise read past the end
  // of a shorter list.
  ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[0], kListing);
  EXPECT_TRUE(is_draft_check(calls[1])) << calls[1];
  EXPECT_EQ(testing::read_file(home.git_config()), "[user]\n\tname = Ada Lovelace\n\temail = ada@example.org\n");

  // The second activation starts from the file the first one left; clearing the calls makes the
  // count of two cover this activation alone.
  recorder.clear_calls();
  model::UpdateProfileInput input = identity();
  input.signing_mode = "gpg";
  input.signing_key = "~/ABC";
  // False is a value of its own and is written as rebase = false; only an unset field means that
  // nothing was chosen.
  input.pull_rebase = false;
  input.color_ui = "never";
  ASSERT_TRUE(apply_profile_to_git(input).ok());
  calls = recorder.calls();
  ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[0], kListing);
  EXPECT_TRUE(is_draft_check(calls[1])) << calls[1];
  // The signing key joins the existing [user] section, and the new sections follow in the order
  // pull, color, gpg, commit. Mode "gpg" is written as format = openpgp, and the key "~/ABC" stays
  // as typed because only SSH keys are expanded.
  EXPECT_EQ(testing::read_file(home.git_config()), "[user]\n\tname = Ada Lovelace\n\temail = ada@example.org\n"
                                                   "\tsigningkey = ~/ABC\n[pull]\n\trebase = false\n[color]\n\tui = never\n"
                                                   "[gpg]\n\tformat = openpgp\n[commit]\n\tgpgsign = true\n");

  // The same activation again finds the file as wanted: one listing, no write.
  recorder.clear_calls();
  ASSERT_TRUE(apply_profile_to_git(input).ok());
  EXPECT_EQ(recorder.calls(), Lines{kListing});
}

// Leaving out the editor or the push default removes its key, while leaving out the other fields
// tried here keeps the stored value. In the first case nine lines go in and nine come out:
// core.editor=nano and push.default=current are gone, user.email and user.name are new.
TEST(ApplyProfileToGit, EmptyValuesUnsetOnlySomeKeys) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing and change only
    // the input they are handed.
    void (*edit)(model::UpdateProfileInput&);
    Lines expected;  // starting from the configuration below
  };
  // Holds neither user.name nor user.email, so finding them afterwards proves that the activation
  // wrote them.
  const Lines before_identity = {"color.ui=always",  "commit.gpgsign=true", "core.autocrlf=true",
                                 "core.editor=nano", "gpg.format=ssh",      "init.defaultbranch=trunk",
                                 "pull.rebase=true", "push.default=current", "user.signingkey=K"};
  const Case cases[] = {
      {"identity only keeps the values that activation leaves alone",
       [](model::UpdateProfileInput&) {},
       {"color.ui=always", "commit.gpgsign=true", "core.autocrlf=true", "gpg.format=ssh", "init.defaultbranch=trunk",
        "pull.rebase=true", "user.email=ada@example.org", "user.name=Ada Lovelace", "user.signingkey=K"}},
      {"signing off unsets the key and format",
       [](model::UpdateProfileInput& in) { in.signing_mode = " off "; },
       {"color.ui=always", "commit.gpgsign=false", "core.autocrlf=true", "init.defaultbranch=trunk", "pull.rebase=true",
        "user.email=ada@example.org", "user.name=Ada Lovelace"}},
      {"editor names map to commands; blank values count as empty",
       [](model::UpdateProfileInput& in) {
         // One case covers three outcomes: "sublime" replaces nano by its command subl -n -w, the
         // blank autocrlf counts as not given and keeps the stored true, and false replaces the
         // stored pull.rebase=true.
         in.editor = "sublime";
         in.autocrlf = "  ";
         in.pull_rebase = false;
       },
       {"color.ui=always", "commit.gpgsign=true", "core.autocrlf=true", "core.editor=subl -n -w", "gpg.format=ssh",
        "init.defaultbranch=trunk", "pull.rebase=false", "user.email=ada@example.org", "user.name=Ada Lovelace",
        "user.signingkey=K"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each case, so that the settings one case leaves behind cannot reach the next.
    TempHome home;
    for (const std::string& line : before_identity) {
      // Splits at the first equals sign, so each starting line needs one. Without it, npos + 1
      // would wrap to 0 and the whole line would be passed as the value.
      size_t eq = line.find('=');
      git({"config", "--global", line.substr(0, eq), line.substr(eq + 1)});
    }
    model::UpdateProfileInput input = identity();
    c.edit(input);
    Status applied = apply_profile_to_git(input);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(global_config_lines(), c.expected);
  }
}

// A plain git config --unset refuses a key that has more than one value, so removal has to take
// all the copies of a key together.
TEST(ApplyProfileToGit, KeysWithSeveralValuesAreUnsetWhole) {
  TempHome home;
  for (const char* key : {"core.editor", "push.default", "core.sshCommand", "user.signingkey", "gpg.format"}) {
    // --add is what builds up the second value; a plain set would replace "first" by "second" and
    // leave a single one.
    git({"config", "--global", "--add", key, "first"});
    git({"config", "--global", "--add", key, "second"});
  }
  model::UpdateProfileInput input = identity();
  // Signing off is what removes user.signingkey and gpg.format; the editor, push default and SSH
  // command go because their fields are unset.
  input.signing_mode = "off";
  Status applied = apply_profile_to_git(input);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(global_config_lines(), (Lines{"commit.gpgsign=false", "user.email=ada@example.org",
                                          "user.name=Ada Lovelace"}));
}

// Two of the cases break two rules at once, and the expected message shows which rule is checked
// first; changing the order of the checks changes what the user is told.
TEST(ApplyProfileToGit, FieldRuleFailureWritesNothing) {
  struct Case {
    const char* name;
    void (*edit)(model::UpdateProfileInput&);
    const char* error;
  };
  const Case cases[] = {
      {"identity", [](model::UpdateProfileInput& in) { in.email = "no-at-sign"; }, "Invalid email address"},
      {"editor before branch",
       [](model::UpdateProfileInput& in) {
         // Both values are refused on their own; the editor's message wins because the editor is
         // checked before the default branch.
         in.editor = "emacs";
         in.default_branch = "..";
       },
       "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++"},
      {"push default before autocrlf",
       [](model::UpdateProfileInput& in) {
         // "Simple" fails although "simple" is allowed, so letter case counts, and its message
         // comes ahead of the one for autocrlf.
         in.push_default = "Simple";
         in.autocrlf = "yes";
       },
       "push.default must be one of: simple, current, upstream, matching, nothing"},
      {"missing key file", [](model::UpdateProfileInput& in) { in.ssh_key = "~/.ssh/nope"; }, "SSH key file does not exist"},
      {"signing last",
       [](model::UpdateProfileInput& in) { in.signing_mode = "ssh"; },
       "A signing key is required when commit signing is on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    GitStandIn recorder;
    model::UpdateProfileInput input = identity();
    c.edit(input);
    Status applied = apply_profile_to_git(input);
    EXPECT_FALSE(applied.ok());
    EXPECT_EQ(applied.error(), c.error);
    // Not even the listing was run: the fields are checked before git is first started.
    EXPECT_EQ(recorder.calls(), Lines{});
  }
}

// A change that cannot be made writes nothing: the whole file stays as it
// was, not an identity of which only the name was written.
TEST(ApplyProfileToGit, AFailedWriteLeavesTheWholeFileAsItWas) {
  struct Case {
    const char* name;
    const char* fail_arg;  // the argument whose git run fails; none: another program holds the lock
  };
  const Case cases[] = {
      {"the listing fails", "--show-origin"},
      {"git reads the draft otherwise", "--file"},
      {"another program holds the lock", nullptr},
  };
  // The comment, the alias and the old identity are all things a partial write or a rewritten file
  // would disturb, so comparing the whole text catches either.
  const std::string before = "# mine\n[user]\n\tname = Old Name\n\temail = old@example.org\n[core]\n\teditor = nano\n"
                             "[alias]\n\tst = status\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    testing::write_file(home.git_config(), before);
    const std::string lock = home.git_config().string() + ".lock";
    // Git guards a configuration file by a file of the same name with .lock added, so creating it
    // makes the configuration look busy to any writer that keeps to this.
    if (!c.fail_arg) testing::write_file(lock, "another writer");
    GitStandIn failing(c.fail_arg ? c.fail_arg : "");
    model::UpdateProfileInput input = identity();
    input.editor = "vim";
    input.push_default = "nothing";
    input.color_ui = "auto";
    Status applied = apply_profile_to_git(input);
    EXPECT_FALSE(applied.ok());
    if (!applied.ok()) {
      // Whichever step fails, the message names user.name, the first key of the change, since the
      // change is made as a whole or not at all.
      EXPECT_EQ(applied.error(), "git config --global user.name failed");
    }
    EXPECT_EQ(testing::read_file(home.git_config()), before);
    if (!c.fail_arg) {
      // The lock belongs to the other program, so the failed activation must neither delete nor
      // overwrite it.
      EXPECT_EQ(testing::read_file(lock), "another writer");
    }
  }
}

// Only a runner can make git stop starting partway through an activation.
// Its runs answer nothing, so git seems to read the draft otherwise than it
// was planned: nothing is written from such a misreading either.
TEST(ApplyProfileToGit, AGitThatStopsStartingMidwayWritesNothing) {
  struct Case {
    // Index of the run that fails to start, counted from 0.
    size_t fail_at;  // SIZE_MAX: every run starts
    const char* error;
  };
  const Case cases[] = {
      {0, "Failed to run git: Resource temporarily unavailable"},  // the listing
      {1, "Failed to run git: Resource temporarily unavailable"},  // the check of the draft
      {SIZE_MAX, "git config --global user.name failed"},
  };
  // One home serves all the cases, because none of them may create the configuration file; the
  // check at the end of each pass keeps that true for the next.
  TempHome home;
  model::UpdateProfileInput input = identity();
  input.editor = "vim";
  input.color_ui = "auto";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_at);
    testing::RecordingRunner runner(c.fail_at);
    Status applied = apply_profile_to_git(input, runner);
    EXPECT_FALSE(applied.ok());
    if (!applied.ok()) {
      EXPECT_EQ(applied.error(), c.error);
    }
    const Lines calls = runner.calls();
    // The run that fails to start is recorded too, so fail_at 0 gives 1 call and fail_at 1 gives
    // 2. With SIZE_MAX both runs start, and the sum that would overflow is not evaluated.
    ASSERT_EQ(calls.size(), c.fail_at < 2 ? c.fail_at + 1 : 2) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "read git " + kListing);
    if (calls.size() > 1) {
      // This runner puts "read git " before the arguments; it is cut off because is_draft_check()
      // compares from the first character.
      EXPECT_TRUE(is_draft_check(calls[1].substr(std::string("read git ").size()))) << calls[1];
    }
    EXPECT_FALSE(std::filesystem::exists(home.git_config()));
  }
  // A file the listing does not show is never planned from.
  const std::string before = "[user]\n\tname = Old Name\n\temail = old@example.org\n";
  testing::write_file(home.git_config(), before);
  testing::RecordingRunner runner;
  Status applied = apply_profile_to_git(input, runner);
  EXPECT_FALSE(applied.ok());
  if (!applied.ok()) {
    EXPECT_EQ(applied.error(), "git config --global user.name failed");
  }
  // The empty listing disagrees with the two entries in the file, so the activation stops there,
  // before a draft is checked.
  EXPECT_EQ(runner.calls(), Lines{"read git " + kListing});
  EXPECT_EQ(testing::read_file(home.git_config()), before);
}

TEST(ApplyProfileToGit, ReportsAMissingGit) {
  TempHome home;
  testing::NoGitOnPath no_git;
  Status applied = apply_profile_to_git(identity());
  EXPECT_FALSE(applied.ok());
  // The same opening words as for a git that stops starting midway, followed by the system's own
  // reason for a program that is not found.
  EXPECT_EQ(applied.error(), "Failed to run git: No such file or directory");
}

// Asks for the entries directly, without an activation: a key file that is missing gives an error
// in place of the whole list, not a list that lacks the SSH entry.
TEST(ProfileConfigEntries, SshKeyFailureEndsTheList) {
  TempHome home;
  model::UpdateProfileInput input = identity();
  input.ssh_key = "~/.ssh/gone";
  Result<std::vector<ConfigEntry>> entries = profile_config_entries(input);
  ASSERT_FALSE(entries.ok());
  EXPECT_EQ(entries.error(), "SSH key file does not exist");
}

// The spaces in " N " survive the copy, as trimming is left to the activation. The id, description
// and directories play no part in it; comparing whole inputs would also show a field that was set
// unexpectedly.
TEST(UpdateInputFromProfile, CopiesActivationFieldsUntrimmed) {
  model::Profile p;
  p.id = "w";
  p.name = " N ";
  p.email = "e@x";
  p.description = "ignored";
  p.editor = "vim";
  p.signing_mode = "off";
  p.directories = std::vector<std::string>{"/w"};
  model::UpdateProfileInput input = update_input_from_profile(p);
  model::UpdateProfileInput expected;
  expected.name = " N ";
  expected.email = "e@x";
  expected.editor = "vim";
  expected.signing_mode = "off";
  EXPECT_EQ(input, expected);
}

// No two fields hold the same value, so a value that lands in the wrong member makes the
// comparison fail.
TEST(UpdateInputFromProfile, CarriesEachValueToItsOwnMember) {
  const model::Profile p{.id = "w", .name = "n", .email = "e@x", .description = std::nullopt, .editor = "vim",
                  .pull_rebase = false, .autocrlf = "input", .default_branch = "trunk", .push_default = "current",
                  .color_ui = "never", .ssh_key = "~/.ssh/k", .signing_mode = "ssh", .signing_key = "~/.ssh/k.pub",
                  .directories = std::nullopt};
  EXPECT_EQ(update_input_from_profile(p),
            (model::UpdateProfileInput{.name = "n", .email = "e@x", .editor = "vim", .pull_rebase = false,
                                .autocrlf = "input", .default_branch = "trunk", .push_default = "current",
                                .color_ui = "never", .ssh_key = "~/.ssh/k", .signing_mode = "ssh",
                                .signing_key = "~/.ssh/k.pub"}));
}

// The home folder replaces "~" only in mode ssh, after both arguments are trimmed. A gpg key such
// as "~/ABC", an absolute path and a literal "key::" value pass through unchanged, and no file is
// needed for any of them.
TEST(SigningKeyForConfig, ExpandsOnlySshKeysFromHome) {
  TempHome home;
  EXPECT_EQ(signing_key_for_config(" ssh ", " ~/.ssh/id.pub "), (home.home() / ".ssh/id.pub").string());
  EXPECT_EQ(signing_key_for_config("gpg", "~/ABC"), "~/ABC");
  EXPECT_EQ(signing_key_for_config("ssh", "/abs/id.pub"), "/abs/id.pub");
  EXPECT_EQ(signing_key_for_config("ssh", "key::ssh-ed25519 AAAA"), "key::ssh-ed25519 AAAA");
}

}  // namespace
}  // namespace ostrel::git
