#pragma once
// Tries an SSH key against a Git host with the OpenSSH client.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/model/answers.h"

namespace ostrel::commands {

// The arguments given to `ssh`, in order.
std::vector<std::string> ssh_test_arguments(const std::string& key_path, const std::string& host);

// Judges the combined output (standard output, "\n", standard error) into
// the answer the page shows.
model::SshTestAnswer judge_ssh_output(std::string_view combined);

// Lines of `text`, trimmed, without empty lines and host-key notices.
std::vector<std::string> ssh_output_lines(std::string_view text);

// Runs `ssh` and judges its reply. A start failure is "Could not run ssh: "
// and the system's text. Blocks until ssh ends.
Result<model::SshTestAnswer> run_ssh_test(const std::string& key_path, const std::string& host);

}  // namespace ostrel::commands
