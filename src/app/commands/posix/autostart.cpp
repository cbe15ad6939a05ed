#include "app/commands/autostart.h"

#include <array>
#include <system_error>
#include <utility>
#include <vector>

#include "core/env/folders.h"
#include "core/store/atomic_file.h"
#include "core/store/stored_file.h"

namespace ostrel::commands {
namespace {

constexpr const char* kOldEntryNames[] = {"ostrel-new", "Ostrel"};
constexpr const char* kCurrentName = "com.tandrevik.ostrel";
constexpr const char* kGroup = "[Desktop Entry]";
// An entry is a few lines; the bound only keeps a runaway file out of memory.
constexpr std::size_t kMaxEntryBytes = 1 << 20;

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

// Blanks around "=" are not part of a key or a value.
std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

using KeyValues = std::array<std::pair<const char*, std::string>, 4>;

// The keys whose values this program decides.
KeyValues own_keys(const std::string& exec_line) {
  return {{{"Type", "Application"}, {"Name", "Ostrel"}, {"Exec", exec_line}, {"Terminal", "false"}}};
}

std::string fresh_entry(const std::string& exec_line) {
  std::string entry = std::string(kGroup) + "\n";
  for (const auto& [key, value] : own_keys(exec_line)) entry += std::string(key) + "=" + value + "\n";
  return entry + "X-GNOME-Autostart-enabled=true\n";
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

std::filesystem::path autostart_dir() {
  Result<std::filesystem::path> config = env::config_home();
  return config.ok() ? config.value() / "autostart" : std::filesystem::path();
}

std::string autostart_exec_line(const std::filesystem::path& executable) {
  return escape_exec_value(quote_exec_argument(executable.string()) + " --background");
}

std::string updated_autostart_entry(std::string_view existing, const std::string& exec_line) {
  std::vector<std::string> lines = lines_of(existing);
  std::size_t begin = 0;
  while (begin < lines.size() && trim_blanks(lines[begin]) != kGroup) ++begin;
  if (begin == lines.size()) return fresh_entry(exec_line);
  std::size_t end = begin + 1;
  while (end < lines.size() && !trim_blanks(lines[end]).starts_with('[')) ++end;

  KeyValues own = own_keys(exec_line);
  std::array<bool, own.size()> present{};
  for (std::size_t i = begin + 1; i < end; ++i) {
    const std::size_t equals = lines[i].find('=');
    if (equals == std::string::npos || trim_blanks(lines[i]).starts_with('#')) continue;
    const std::string_view key = trim_blanks(std::string_view(lines[i]).substr(0, equals));
    for (std::size_t k = 0; k < own.size(); ++k) {
      if (key != own[k].first) continue;
      present[k] = true;
      if (trim_blanks(std::string_view(lines[i]).substr(equals + 1)) != own[k].second) {
        lines[i] = std::string(own[k].first) + "=" + own[k].second;
      }
    }
  }
  // Missing keys go after the group's last line, before the blank lines that end it.
  std::size_t at = end;
  while (at > begin + 1 && trim_blanks(lines[at - 1]).empty()) --at;
  for (std::size_t k = own.size(); k-- > 0;) {
    if (!present[k]) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(own[k].first) + "=" + own[k].second);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

Status apply_launch_at_login(AppHandle app, bool on) {
  std::filesystem::path dir = autostart_dir();
  if (dir.empty()) return failure("Could not open Run registry key: no home folder");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return failure("Could not open Run registry key: " + ec.message());

  for (const char* name : kOldEntryNames) std::filesystem::remove(dir / (std::string(name) + ".desktop"), ec);
  const std::filesystem::path entry = dir / (std::string(kCurrentName) + ".desktop");
  if (!on) {
    std::filesystem::remove(entry, ec);
    return {};
  }

  Result<std::filesystem::path> exe = app.platform.executable_path();
  if (!exe.ok()) return failure("Could not resolve exe path: " + exe.error());

  // The entry is rewritten only when what it says would change: keys the
  // user or the desktop added (Hidden=true from its own startup tool, say)
  // and the file itself are kept otherwise.
  const std::string exec_line = autostart_exec_line(exe.value());
  Result<std::string> existing = store::read_stored_file(entry, kMaxEntryBytes, /*require_utf8=*/false);
  std::string wanted = existing.ok() ? updated_autostart_entry(existing.value(), exec_line) : fresh_entry(exec_line);
  if (existing.ok() && wanted == existing.value()) return {};
  if (Status written = store::write_atomic(entry, std::move(wanted)); !written) {
    return failure("Failed to write Run registry value: " + written.error());
  }
  return {};
}

}  // namespace ostrel::commands
