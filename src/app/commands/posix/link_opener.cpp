/*
 * Runs xdg-open with the URL as its argument and tells a failed start from a nonzero exit; nullopt
 * means success.
 */
#include "app/commands/link_opener.h"

#include "core/process/process_runner.h"

namespace ostrel {

std::optional<std::string> open_url(const std::string& url) {
  RunResult r = run_process("xdg-open", {url}, RunMode::kWrite);
  if (!r.started()) return "Failed to open URL: " + r.start_error;
  if (r.exit_code != 0) return "Failed to open URL (exit " + std::to_string(r.exit_code) + ")";
  return std::nullopt;
}

}  // namespace ostrel
