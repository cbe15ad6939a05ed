#pragma once
// The shell operations the page may call ("plugin:<set>|<operation>"), each
// checked against the permission table before it runs. No GTK here: the window
// side is reached through ShellOperationTarget. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/window/window_host.h"
#include "core/base/result.h"

namespace ostrel::platform {

// Who is calling: the window's label and the calling page's address.
struct CallOrigin {
  std::string window_label;
  std::string page_url;
};

// The operation's answer, or the text it was refused with.
using OperationOutcome = Result<nlohmann::json>;

class ShellOperationTarget {
 public:
  virtual ~ShellOperationTarget() = default;
  virtual std::string app_version() = 0;
  // A fresh listener id for `event`; ids are never reused.
  virtual std::uint64_t add_listener(const std::string& event) = 0;
  virtual void remove_listener(const std::string& event, std::uint64_t id) = 0;
  virtual bool set_window_theme(std::optional<config::WindowTheme> theme) = 0;
  virtual bool set_window_background(config::Rgba color) = 0;
};

// "#rrggbb" (either case) or "#rrggbbaa"; nullopt for anything else.
std::optional<config::Rgba> parse_hex_color(const std::string& text);

// Runs the operation `key` with `args` when the permission table grants it.
OperationOutcome run_shell_operation(const std::string& key, const nlohmann::json& args,
                                     const CallOrigin& origin, ShellOperationTarget& target);

}  // namespace ostrel::platform
