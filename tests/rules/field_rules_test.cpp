/*
 * Table-driven tests for the rules behind the profile fields. Each row pairs an input with the
 * exact RuleError it must give: std::nullopt for an accepted value, or the whole message for a
 * refused one. The rows sit on both sides of each limit, and some break two rules at once, which
 * pins the order in which a rule makes its checks. CharTests covers the character predicates
 * directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/rules/char_tests.h"
#include "core/rules/field_rules.h"

namespace ostrel {
namespace {

// Compared as a whole text, so adding an editor to the rule or reordering its list means changing
// this string too.
const std::string kEditorList = "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++";
const std::string kPushList = "push.default must be one of: simple, current, upstream, matching, nothing";

// std::function lets rules for different fields share one table. The input is owned by the row, so
// the view handed to the rule stays valid during the call.
struct OneArgCase {
  std::function<RuleError(std::string_view)> rule;
  std::string input;
  RuleError expected;
};

TEST(FieldRules, SingleValueRules) {
  // This value is both too long and absent from the editor list. The expected answer is the length
  // message, so length has to be checked before membership.
  const std::string editor600(600, 'v');
  // Outer whitespace is dropped before the other checks: " main " passes while "a b" is refused
  // for its inner space, and the wide space U+3000 is trimmed as well. Case matters, so "Vim"
  // fails. "tracking" is accepted although kPushList does not name it. A branch of 512 bytes
  // passes and one of 513 does not.
  const OneArgCase cases[] = {
      {validate_editor, "  vim \t", std::nullopt},
      {validate_editor, "notepad++", std::nullopt},
      {validate_editor, "", std::nullopt},
      {validate_editor, "Vim", kEditorList},
      {validate_editor, "emacs", kEditorList},
      {validate_editor, editor600, "Editor is too long"},
      {validate_autocrlf, " input ", std::nullopt},
      {validate_autocrlf, "True", "Invalid autocrlf value"},
      {validate_color_ui, "always", std::nullopt},
      {validate_color_ui, "on", "Invalid color.ui value"},
      {validate_push_default, "tracking", std::nullopt},
      {validate_push_default, "\u3000simple\u3000", std::nullopt},
      {validate_push_default, "Simple", kPushList},
      {validate_default_branch, "", std::nullopt},
      {validate_default_branch, "feature/x", std::nullopt},
      {validate_default_branch, "/main", std::nullopt},
      {validate_default_branch, "main/", std::nullopt},
      {validate_default_branch, " main ", std::nullopt},
      {validate_default_branch, "main.", "Invalid default branch name"},
      {validate_default_branch, "a..b", "Invalid default branch name"},
      {validate_default_branch, ".hidden", "Invalid default branch name"},
      {validate_default_branch, "-x", "Invalid default branch name"},
      {validate_default_branch, "m\u00e4in", "Invalid characters in default branch name"},
      {validate_default_branch, "a b", "Invalid characters in default branch name"},
      {validate_default_branch, std::string(513, 'b'), "Default branch is too long"},
      {validate_default_branch, std::string(512, 'b'), std::nullopt},
  };
  for (const OneArgCase& c : cases) {
    EXPECT_EQ(c.rule(c.input), c.expected) << "input: " << c.input;
  }
  // The yes-or-no form has to agree with validate_push_default on the same values, including the
  // unlisted "tracking" and the empty text.
  EXPECT_TRUE(is_valid_push_default("tracking"));
  EXPECT_TRUE(is_valid_push_default(""));
  EXPECT_FALSE(is_valid_push_default("Simple"));
}

TEST(FieldRules, Identity) {
  // Shows that the limit counts bytes: name512 is 170 * 3 + 2 = 512 bytes in 172 characters and
  // passes, while name513 is 171 * 3 = 513 bytes in only 171 characters and fails.
  const std::string three_byte = "\u20AC";  // one character, three bytes
  std::string name512, name513;
  for (int i = 0; i < 170; ++i) name512 += three_byte;
  name512 += "ab";
  for (int i = 0; i < 171; ++i) name513 += three_byte;
  struct Case {
    std::string name, email;
    RuleError expected;
  };
  // Trimming comes first, so a name of only spaces counts as missing and "\nAda\n" passes, yet a
  // line feed inside is refused. A carriage return or tab inside is let through. The explicit
  // length 16 keeps the NUL in the email; without it the text would end at "ada@ex". An email
  // needs text on both sides of an @, and a second @ is accepted.
  const Case cases[] = {
      {"Ada", "ada@example.org", std::nullopt},
      {" \u00A0", "ada@example.org", "Name and email are required"},
      {"Ada", "", "Name and email are required"},
      {name512, "ada@example.org", std::nullopt},
      {name513, "ada@example.org", "Name or email is too long"},
      {"Ada", std::string(510, 'a') + "@b.c", "Name or email is too long"},
      {"A\nda", "ada@example.org", "Invalid characters in name or email"},
      {"\nAda\n", "ada@example.org", std::nullopt},
      {"Ada", std::string("ada@ex\0ample.org", 16), "Invalid characters in name or email"},
      {"A\rd\ta", "ada@example.org", std::nullopt},
      {"Ada", "ada.example.org", "Invalid email address"},
      {"Ada", "@example.org", "Invalid email address"},
      {"Ada", "ada@", "Invalid email address"},
      {"Ada", "a@b@c", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validate_identity(c.name, c.email), c.expected) << c.name << " / " << c.email;
  }
}

TEST(FieldRules, Signing) {
  struct Case {
    std::string mode, key;
    RuleError expected;
  };
  // With mode "off" the key is not judged, so "-x" passes there and fails under "gpg". An unknown
  // mode is reported even when the key is empty too, so the mode is checked first. A blank key has
  // its own message; other bad keys share one. The longest accepted key is 1024 bytes.
  const Case cases[] = {
      {"off", "-x", std::nullopt},
      {"", "", std::nullopt},
      {" gpg ", "ABCDEF12", std::nullopt},
      {"ssh", "~/.ssh/id_ed25519.pub", std::nullopt},
      {"GPG", "ABCDEF12", "Invalid commit signing mode"},
      {"x509", "", "Invalid commit signing mode"},
      {"gpg", "  ", "A signing key is required when commit signing is on"},
      {"ssh", "key\twith tab", "Invalid signing key"},
      {"ssh", "key\u0085x", "Invalid signing key"},
      {"gpg", "-x", "Invalid signing key"},
      {"gpg", std::string(1025, 'k'), "Invalid signing key"},
      {"gpg", std::string(1024, 'k'), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validate_signing(c.mode, c.key), c.expected) << c.mode << " / " << c.key;
  }
}

TEST(FieldRules, SshHost) {
  const std::string refused = "Enter a host name like github.com";
  struct Case {
    std::string host;
    bool passes;
  };
  // A leading dot or hyphen is refused, but a trailing one, or two dots in a row, passes. The
  // length limit lies between 253 and 254.
  const Case cases[] = {
      {"git-host.example.org", true}, {"192.168.0.10", true}, {"a..b", true}, {"host.", true},
      {"host-", true},                {" github.com ", true}, {std::string(253, 'h'), true},
      {"", false},                    {"-x", false},          {".x", false},
      {"host_name", false},           {"host:22", false},     {std::string(254, 'h'), false},
      {"h\u00f6st", false},
  };
  for (const Case& c : cases) {
    // Refusals share one message, even for an empty host, so a row needs only a flag: a default
    // RuleError stands for acceptance.
    EXPECT_EQ(validate_ssh_host(c.host), c.passes ? RuleError() : RuleError(refused)) << c.host;
  }
}

TEST(CharTests, EachSetOfCharacters) {
  EXPECT_FALSE(has_invalid_branch_char("Aa0-./_"));
  EXPECT_TRUE(has_invalid_branch_char("a b"));
  EXPECT_TRUE(has_invalid_branch_char("\u00e9"));
  // Looping over a std::string leaves out the literal's closing NUL, which a loop over the bare
  // literal would test as well. The code is printed as a number because a tab would be invisible
  // in the output.
  for (char c : std::string("\t!#$&()*;<>?[]{}|")) {
    EXPECT_TRUE(has_shell_special_char(std::string("a") + c)) << int(c);
  }
  EXPECT_FALSE(has_shell_special_char("a b~/%^@'\"\\:"));
  // Built by count, since a NUL in a plain literal would end the text and leave nothing to test.
  EXPECT_TRUE(has_control_char(std::string(1, '\0')));
  EXPECT_TRUE(has_control_char("\x1f"));
  EXPECT_TRUE(has_control_char("\x7f"));
  EXPECT_TRUE(has_control_char("\u009f"));
  // U+00A0 comes just after the last control character, U+009F. The euro sign is encoded as E2 82
  // AC, so a test of single bytes would mistake its 82 for a control character.
  EXPECT_FALSE(has_control_char("\u00a0 ~ \u20ac"));
}

}  // namespace
}  // namespace ostrel
