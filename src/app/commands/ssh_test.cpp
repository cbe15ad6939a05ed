/*
 * Builds an ssh command line, runs it and reduces what ssh printed to a success flag and one short
 * message. The verdict rests on greeting phrases in the text and not on the exit status, since Git
 * hosts such as GitHub end the session with a non-zero status even after a good login.
 */
#include "app/commands/ssh_test.h"

#include "core/process/process_runner.h"
#include "core/text/case_mapping.h"
#include "core/text/trim.h"
#include "core/text/utf8.h"

namespace ostrel::commands {
namespace {

constexpr std::size_t kMaxMessageChars = 300;
// Searched for in lower-cased output, so a phrase with a capital letter would never match.
constexpr std::string_view kSuccessPhrases[] = {
    "successfully authenticated",
    "welcome to gitlab",
    "authenticated via",
    "logged in as",
};

// The first `limit` code points of valid UTF-8 text.
std::string first_code_points(const std::string& text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted, so the cut never
    // splits one. With limit 2, "aéb" is cut at byte 3 and gives "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

}  // namespace

// BatchMode keeps ssh from prompting for a passphrase or password, which would leave the call
// waiting. IdentitiesOnly keeps it from offering unrelated keys held by an agent, and accept-new
// records an unknown host's key but still refuses a changed one.
std::vector<std::string> ssh_test_arguments(const std::string& key_path, const std::string& host) {
  return {"-i", key_path, "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes",
          "-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10", "-T", "git@" + host};
}

std::vector<std::string> ssh_output_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = text::trim(line);
    if (!line.empty() && !line.starts_with("Warning: Permanently added")) lines.emplace_back(line);
    // The last line has no newline after it; an empty text passes through once and yields no
    // lines.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

model::SshTestAnswer judge_ssh_output(std::string_view combined) {
  model::SshTestAnswer result;
  std::string lower = text::to_lower(combined);
  // Looks through the whole output, so a phrase beyond the message's 300 code points still counts.
  for (auto phrase : kSuccessPhrases) {
    if (lower.find(phrase) != std::string::npos) result.success = true;
  }
  std::string joined;
  for (const auto& line : ssh_output_lines(combined)) {
    if (!joined.empty()) joined += ' ';
    joined += line;
  }
  result.message = joined.empty() ? "No response from the host" : first_code_points(joined, kMaxMessageChars);
  return result;
}

Result<model::SshTestAnswer> run_ssh_test(const std::string& key_path, const std::string& host) {
  process::RunResult r = process::run_process("ssh", ssh_test_arguments(key_path, host), process::RunMode::kRead);
  if (!r) return failure("Could not run ssh: " + r.error());
  // The cut in first_code_points relies on valid UTF-8, hence the conversion. The newline keeps
  // the last line of standard output apart from the first of standard error.
  return judge_ssh_output(text::to_valid_utf8(r.value().out) + "\n" + text::to_valid_utf8(r.value().err));
}

}  // namespace ostrel::commands
