/*
 * Answers from the built-in permission table, which is set up at the first call and kept for later
 * ones.
 */
#include "platform/permission_check.h"

#include "app/config/permitted_commands.h"

namespace ostrel::platform {

bool operation_permitted(const std::string& key, const std::string& window_label, const std::string& page_url) {
  static const config::PermittedCommands table = config::PermittedCommands::built_in();
  return config::is_permitted(table, key, window_label, page_url);
}

}  // namespace ostrel::platform
