#include "app/commands/autostart.h"

#include <cstdlib>
#include <system_error>

#include "core/rules/home.h"
#include "core/store/atomic_file.h"

namespace ostrel::commands {
namespace {

constexpr const char* kEntryNames[] = {"ostrel-new", "Ostrel", "com.tandrevik.ostrel"};
constexpr const char* kCurrentName = "com.tandrevik.ostrel";

std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// One argument inside double quotes, as the Exec key's quoting rules require.
std::string quote_exec_argument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The string-value escapes of a desktop file, and "%" kept from field codes.
std::string escape_exec_value(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '%': out += "%%"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::filesystem::path autostart_dir() {
  std::string config = env_or_empty("XDG_CONFIG_HOME");
  // Relative values are invalid by the base-directory rules and are ignored.
  if (config.empty() || config.front() != '/') {
    auto home = rules::home_folder();
    if (!home) return {};
    config = *home + "/.config";
  }
  return std::filesystem::path(config) / "autostart";
}

std::string autostart_exec_line(const std::filesystem::path& executable) {
  return escape_exec_value(quote_exec_argument(executable.string()) + " --background");
}

Status apply_launch_at_login(AppHandle app, bool on) {
  app.platform.disable_autostart_service();

  std::filesystem::path dir = autostart_dir();
  if (dir.empty()) return failure("Could not open Run registry key: no home folder");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return failure("Could not open Run registry key: " + ec.message());

  for (const char* name : kEntryNames) {
    std::filesystem::remove(dir / (std::string(name) + ".desktop"), ec);
  }
  if (!on) return {};

  Result<std::filesystem::path> exe = app.platform.executable_path();
  if (!exe.ok()) return failure("Could not resolve exe path: " + exe.error());

  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Ostrel\n"
      "Exec=" + autostart_exec_line(exe.value()) + "\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  if (Status written = store::write_atomic(dir / (std::string(kCurrentName) + ".desktop"), std::move(entry)); !written) {
    return failure("Failed to write Run registry value: " + written.error());
  }
  return {};
}

}  // namespace ostrel::commands
