/*
 * Opens a link by running cmd's start command; a failed run and a non-zero exit code are reported
 * with different texts.
 */
#include "app/links/cmd_start.h"
#include "app/links/link_opener.h"
#include "core/process/win/command_line_run.h"

namespace ostrel::links {

Status open_url(const std::string& url) {
  process::RunResult r = process::run_command_line(cmd_start_command_line(url), process::RunMode::kWrite);
  if (!r) return failure("Failed to open URL: " + r.error());
  if (r.value().exit_code != 0) return failure("Failed to open URL (exit " + std::to_string(r.value().exit_code) + ")");
  return {};
}

}  // namespace ostrel::links
