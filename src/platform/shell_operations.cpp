/*
 * Checks and runs one operation a page asks for. run_shell_operation consults the permission
 * table, then picks a handler by key; the handler validates the JSON arguments before it calls the
 * target, so a call refused for its arguments never reaches the window side. Operations with
 * nothing to report answer with JSON null, and a refusal is a failure carrying its text. No state
 * is kept here: listeners and window settings belong to the target.
 */
#include "platform/shell_operations.h"

#include "platform/permission_check.h"

namespace ostrel::platform {
namespace {

OperationOutcome answer(nlohmann::json value) { return value; }
OperationOutcome refuse(const std::string& text) { return failure(text); }

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Null when `args` is not an object or lacks the key, so handlers treat both alike. A member
// holding JSON null still gives a pointer. The pointer looks into `args` and must not outlive it.
const nlohmann::json* member(const nlohmann::json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

OperationOutcome invalid(const std::string& key, const std::string& why) {
  return refuse("Invalid arguments for " + key + ": " + why);
}

OperationOutcome set_theme(const std::string& key, const nlohmann::json& args, ShellOperationTarget& target) {
  const nlohmann::json* theme = member(args, "theme");
  std::optional<config::WindowTheme> wanted;
  // A missing or null theme leaves `wanted` empty, and the target is called with no theme chosen.
  // Other values, numbers included, compare unequal to both names and are refused.
  if (theme && !theme->is_null()) {
    if (*theme == "light") {
      wanted = config::WindowTheme::kLight;
    } else if (*theme == "dark") {
      wanted = config::WindowTheme::kDark;
    } else {
      return invalid(key, "theme must be \"light\", \"dark\" or null");
    }
  }
  if (!target.set_window_theme(wanted)) return refuse("Could not set the window theme");
  return answer(nullptr);
}

OperationOutcome set_background(const std::string& key, const nlohmann::json& args,
                                ShellOperationTarget& target) {
  const nlohmann::json* color = member(args, "color");
  std::optional<config::Rgba> rgba;
  // A value that is no string is not parsed, so a missing member, a wrong type and a malformed
  // text all end in the same refusal.
  if (color && color->is_string()) rgba = parse_hex_color(color->get<std::string>());
  if (!rgba) return invalid(key, "color must be a text \"#rrggbb\"");
  if (!target.set_window_background(*rgba)) return refuse("Could not set the background colour");
  return answer(nullptr);
}

OperationOutcome listen(const std::string& key, const nlohmann::json& args, ShellOperationTarget& target) {
  const nlohmann::json* event = member(args, "event");
  if (!event || !event->is_string() || event->get_ref<const std::string&>().empty()) {
    return invalid(key, "event must be a non-empty text");
  }
  // The answer is the listener id, which the page gives back as eventId to unlisten.
  return answer(target.add_listener(event->get<std::string>()));
}

OperationOutcome unlisten(const std::string& key, const nlohmann::json& args, ShellOperationTarget& target) {
  const nlohmann::json* event = member(args, "event");
  const nlohmann::json* id = member(args, "eventId");
  // The sign is tested on a signed read because the id is passed on as unsigned: -1 would
  // otherwise become a huge id. A fraction such as 1.5 fails the integer test.
  const bool id_ok = id && id->is_number_integer() && id->get<std::int64_t>() >= 0;
  if (!event || !event->is_string() || !id_ok) {
    return invalid(key, "event must be a text and eventId a listener id");
  }
  target.remove_listener(event->get<std::string>(), id->get<std::uint64_t>());
  return answer(nullptr);
}

}  // namespace

// A length of 7 or 9 leaves whole digit pairs after the '#', so text[i + 1] stays in range and at
// most four channels are written. "#ff8000" gives 255, 128 and 0, with alpha left at 0xFF.
std::optional<config::Rgba> parse_hex_color(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::uint8_t channels[4] = {0, 0, 0, 0xFF};
  for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    auto high = hex_digit(text[i]);
    auto low = hex_digit(text[i + 1]);
    if (!high || !low) return std::nullopt;
    channels[c] = static_cast<std::uint8_t>(*high * 16 + *low);
  }
  return config::Rgba{channels[0], channels[1], channels[2], channels[3]};
}

OperationOutcome run_shell_operation(const std::string& key, const nlohmann::json& args,
                                     const CallOrigin& origin, ShellOperationTarget& target) {
  // Asked before the key is matched, so without a grant known and unknown operations get the same
  // kind of refusal.
  if (!operation_permitted(key, origin.window_label, origin.page_url)) {
    return refuse(key + " not allowed on window \"" + origin.window_label + "\"");
  }
  if (key == "plugin:app|version") return answer(target.app_version());
  if (key == "plugin:event|listen") return listen(key, args, target);
  if (key == "plugin:event|unlisten") return unlisten(key, args, target);
  if (key == "plugin:window|set_theme") return set_theme(key, args, target);
  if (key == "plugin:window|set_background_color") return set_background(key, args, target);
  if (key == "plugin:updater|check" || key == "plugin:updater|download_and_install") {
    return refuse("Updates are not available in this build");
  }
  // Reached by keys the table grants but no branch above handles.
  return refuse(key + " is not available in this application");
}

}  // namespace ostrel::platform
