/*
 * Drives the field validators and the character predicates beneath them with tables of inputs and
 * exact messages. An empty expected string stands for a pass, so one comparison covers both
 * outcomes and also fixes which message wins when a value breaks several rules. Rows sit in pairs
 * around each limit, such as 512 and 513 bytes, and set outer white space, which is trimmed,
 * against the same character inside a value. The predicates are tested on their own at the end,
 * with characters next to the edges of their sets.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/rules/char_tests.h"
#include "core/rules/field_rules.h"

namespace ostrel::rules {
namespace {

// "" for a passing value, else the rule's message.
std::string message_of(const Status& status) { return status.ok() ? "" : status.error(); }

const std::string kEditorList = "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++";
const std::string kPushList = "push.default must be one of: simple, current, upstream, matching, nothing";

// Holding the rule as a std::function lets validators with the same signature share one table. The
// view passed to a rule points into input, which lives as long as the table.
struct OneArgCase {
  std::function<Status(std::string_view)> rule;
  std::string input;
  std::string expected;
};

TEST(FieldRules, SingleValueRules) {
  // This value is both too long and absent from the editor list. Expecting the length message
  // shows that length is judged first.
  const std::string editor600(600, 'v');
  // Trimming comes before judging: " main " passes while "a b" is refused. The ideographic spaces
  // around "simple" are stripped too, so trimming is not limited to ASCII. "tracking" passes
  // although the refusal message does not list it.
  const OneArgCase cases[] = {
      {validate_editor, "  vim \t", ""},
      {validate_editor, "notepad++", ""},
      {validate_editor, "", ""},
      {validate_editor, "Vim", kEditorList},
      {validate_editor, "emacs", kEditorList},
      {validate_editor, editor600, "Editor is too long"},
      {validate_autocrlf, " input ", ""},
      {validate_autocrlf, "True", "Invalid autocrlf value"},
      {validate_color_ui, "always", ""},
      {validate_color_ui, "on", "Invalid color.ui value"},
      {validate_push_default, "tracking", ""},
      {validate_push_default, "\u3000simple\u3000", ""},
      {validate_push_default, "Simple", kPushList},
      {validate_default_branch, "", ""},
      {validate_default_branch, "feature/x", ""},
      {validate_default_branch, "/main", ""},
      {validate_default_branch, "main/", ""},
      {validate_default_branch, " main ", ""},
      {validate_default_branch, "main.", "Invalid default branch name"},
      {validate_default_branch, "a..b", "Invalid default branch name"},
      {validate_default_branch, ".hidden", "Invalid default branch name"},
      {validate_default_branch, "-x", "Invalid default branch name"},
      {validate_default_branch, "m\u00e4in", "Invalid characters in default branch name"},
      {validate_default_branch, "a b", "Invalid characters in default branch name"},
      {validate_default_branch, std::string(513, 'b'), "Default branch is too long"},
      {validate_default_branch, std::string(512, 'b'), ""},
  };
  for (const OneArgCase& c : cases) {
    EXPECT_EQ(message_of(c.rule(c.input)), c.expected) << "input: " << c.input;
  }
  EXPECT_TRUE(is_valid_push_default("tracking"));
  EXPECT_TRUE(is_valid_push_default(""));
  EXPECT_FALSE(is_valid_push_default("Simple"));
}

TEST(FieldRules, Identity) {
  const std::string three_byte = "\u20AC";  // one character, three bytes
  // The limit counts bytes, not characters. name512 has 170 * 3 + 2 = 512 bytes in 172 characters
  // and passes; name513 has 171 * 3 = 513 bytes in 171 characters and is refused, though it is the
  // shorter of the two in characters.
  std::string name512, name513;
  for (int i = 0; i < 170; ++i) name512 += three_byte;
  name512 += "ab";
  for (int i = 0; i < 171; ++i) name513 += three_byte;
  struct Case {
    std::string name, email;
    std::string expected;
  };
  // The email with a NUL gives its length, 16, explicitly; built from the bare literal it would
  // stop at "ada@ex" and pass. A newline is refused inside a name but trimmed at its ends, and a
  // second "@" is accepted.
  const Case cases[] = {
      {"Ada", "ada@example.org", ""},
      {" \u00A0", "ada@example.org", "Name and email are required"},
      {"Ada", "", "Name and email are required"},
      {name512, "ada@example.org", ""},
      {name513, "ada@example.org", "Name or email is too long"},
      {"Ada", std::string(510, 'a') + "@b.c", "Name or email is too long"},
      {"A\nda", "ada@example.org", "Invalid characters in name or email"},
      {"\nAda\n", "ada@example.org", ""},
      {"Ada", std::string("ada@ex\0ample.org", 16), "Invalid characters in name or email"},
      {"A\rd\ta", "ada@example.org", ""},
      {"Ada", "ada.example.org", "Invalid email address"},
      {"Ada", "@example.org", "Invalid email address"},
      {"Ada", "ada@", "Invalid email address"},
      {"Ada", "a@b@c", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_identity(c.name, c.email)), c.expected) << c.name << " / " << c.email;
  }
}

TEST(FieldRules, Signing) {
  struct Case {
    std::string mode, key;
    std::string expected;
  };
  // With mode "off" the key is not judged, so even "-x" passes. An unknown mode is reported before
  // a missing key, as "x509" with no key shows, and modes are case-sensitive.
  const Case cases[] = {
      {"off", "-x", ""},
      {"", "", ""},
      {" gpg ", "ABCDEF12", ""},
      {"ssh", "~/.ssh/id_ed25519.pub", ""},
      {"GPG", "ABCDEF12", "Invalid commit signing mode"},
      {"x509", "", "Invalid commit signing mode"},
      {"gpg", "  ", "A signing key is required when commit signing is on"},
      {"ssh", "key\twith tab", "Invalid signing key"},
      {"ssh", "key\u0085x", "Invalid signing key"},
      {"gpg", "-x", "Invalid signing key"},
      {"gpg", std::string(1025, 'k'), "Invalid signing key"},
      {"gpg", std::string(1024, 'k'), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_signing(c.mode, c.key)), c.expected) << c.mode << " / " << c.key;
  }
}

TEST(FieldRules, SshHost) {
  const std::string refused = "Enter a host name like github.com";
  struct Case {
    std::string host;
    bool passes;
  };
  // The accepted rows pin down how loose the rule is: doubled, trailing dots and a trailing hyphen
  // pass, while a leading dot or hyphen does not. The longest accepted host has 253 characters.
  const Case cases[] = {
      {"git-host.example.org", true}, {"192.168.0.10", true}, {"a..b", true}, {"host.", true},
      {"host-", true},                {" github.com ", true}, {std::string(253, 'h'), true},
      {"", false},                    {"-x", false},          {".x", false},
      {"host_name", false},           {"host:22", false},     {std::string(254, 'h'), false},
      {"h\u00f6st", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_ssh_host(c.host)), c.passes ? "" : refused) << c.host;
  }
}

TEST(CharTests, EachSetOfCharacters) {
  EXPECT_FALSE(has_invalid_branch_char("Aa0-./_"));
  EXPECT_TRUE(has_invalid_branch_char("a b"));
  EXPECT_TRUE(has_invalid_branch_char("\u00e9"));
  // Looping over a std::string leaves out the literal's terminating NUL, which a loop over the
  // bare array would also visit. The harmless "a" in front leaves c as the one possible cause of a
  // match.
  for (char c : std::string("\t!#$&()*;<>?[]{}|")) {
    EXPECT_TRUE(has_shell_special_char(std::string("a") + c)) << int(c);
  }
  EXPECT_FALSE(has_shell_special_char("a b~/%^@'\"\\:"));
  // Built by count, because a string made from the literal "\0" would be empty and hold nothing to
  // find.
  EXPECT_TRUE(has_control_char(std::string(1, '\0')));
  EXPECT_TRUE(has_control_char("\x1f"));
  EXPECT_TRUE(has_control_char("\x7f"));
  EXPECT_TRUE(has_control_char("\u009f"));
  // U+00A0 is the first character past the control range that ends at U+009F. The euro sign is E2
  // 82 AC in UTF-8, so a test of single bytes would mistake its 82 for a control character.
  EXPECT_FALSE(has_control_char("\u00a0 ~ \u20ac"));
}

}  // namespace
}  // namespace ostrel::rules
