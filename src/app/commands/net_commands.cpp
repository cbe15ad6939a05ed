// test_ssh_connection, fetch_update_channel, open_external_url.

#include "app/commands/command_args.h"
#include "app/commands/commands.h"
#include "core/json/value.h"
#include "core/model/answers.h"
#include "app/links/link_opener.h"
#include "app/commands/ssh_test.h"
#include "app/commands/task_pool.h"
#include "app/commands/update_channel.h"
#include "core/net/url_prefix.h"
#include "core/rules/field_rules.h"
#include "core/rules/home.h"
#include "core/rules/ssh_key_rules.h"
#include "core/text/trim.h"

namespace ostrel::commands {

// Both arguments are read and validated before a worker starts, so bad input is refused without
// running a test. The host is validated first, so when both are bad the page hears about the host.
CommandOutcome test_ssh_connection(const nlohmann::json& args) {
  constexpr std::string_view kName = "test_ssh_connection";
  auto ssh_key = read_text_arg(args, kName, "sshKey");
  if (!ssh_key) return reject_text(ssh_key.error());
  auto host = read_text_arg(args, kName, "host");
  if (!host) return reject_text(host.error());

  if (auto st = rules::validate_ssh_host(host.value()); !st) return reject_text(st.error());
  if (auto st = rules::validate_ssh_key_file(ssh_key.value()); !st) return reject_text(st.error());
  // Trimmed before the home folder is expanded, so leading blanks can't hide a home prefix. The
  // validators above get the untrimmed text.
  std::string key_path = rules::expand_home(text::trim(ssh_key.value()));
  if (key_path.empty()) return reject_text("Choose an SSH key first");
  std::string host_name(text::trim(host.value()));

  // The strings are captured by copy, so the worker owns what it reads.
  auto worker = spawn_blocking([key_path, host_name] { return run_ssh_test(key_path, host_name); });
  auto joined = join_worker(worker);
  if (!joined.ok()) return reject_text(joined.error());
  return resolve_json(model::ssh_test_answer_to_json(joined.value()));
}

CommandOutcome fetch_update_channel(const nlohmann::json& args) {
  auto url = read_text_arg(args, "fetch_update_channel", "url");
  if (!url) return reject_text(url.error());
  auto worker = spawn_blocking([u = url.value()] { return fetch_channel_json(u); });
  auto joined = join_worker(worker);
  if (!joined.ok()) return reject_text(joined.error());
  // The parsed document is serialized again, so the page gets compact JSON whatever spacing the
  // server used.
  return resolve_json(json::json_value_to_compact(joined.value()));
}

CommandOutcome open_external_url(const nlohmann::json& args) {
  auto url = read_text_arg(args, "open_external_url", "url");
  if (!url) return reject_text(url.error());
  // Refused here, before a worker is taken, so a URL without an accepted prefix never reaches the
  // opener.
  if (!net::has_accepted_url_prefix(url.value())) return reject_text("Only https URLs can be opened");
  auto worker = spawn_blocking([u = url.value()] { return links::open_url(u); });
  auto joined = join_worker(worker);
  if (!joined.ok()) return reject_text(joined.error());
  // There is nothing to report on success, so null only says that the opener returned no failure.
  return resolve_null();
}

}  // namespace ostrel::commands
