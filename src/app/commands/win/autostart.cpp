// Start at login through the per-user "Run" registry value.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/commands/autostart.h"
#include "core/base/win/wide_text.h"

namespace ostrel::commands {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The values that are deleted before a new one is written. kCurrentName has to be among them, or
// switching the setting off would leave its entry in place.
constexpr const wchar_t* kValueNames[] = {L"ostrel-new", L"Ostrel", L"com.tandrevik.ostrel"};
constexpr const wchar_t* kCurrentName = L"com.tandrevik.ostrel";
// KEY_READ (0x20019) covers the queries; KEY_SET_VALUE (0x0002) covers both writing and deleting
// values.
constexpr REGSAM kAccess = KEY_READ | KEY_SET_VALUE;
static_assert(kAccess == 0x2001B);

// Owns an open registry key and closes it at the end of the scope, on every return path. Copying
// is off because two owners would close the same handle twice.
class Key {
 public:
  explicit Key(HKEY key) : key_(key) {}
  ~Key() { ::RegCloseKey(key_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

// The REG_SZ value `name`, or nullopt when it is missing or of another type.
std::optional<std::wstring> string_value(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD size = 0;
  // Without a buffer the call only reports the type and the size in bytes.
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  // One character more than reported, as a stored string need not end in a null. "ab" stored with
  // its null is 6 bytes: the buffer holds 4 characters, the read brings 3, and the loop below
  // drops the null.
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  // The value may change between the two calls, so the type is checked again; one that has
  // outgrown the buffer makes this call fail and counts as missing.
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  data.resize(size / sizeof(wchar_t));
  while (!data.empty() && data.back() == L'\0') data.pop_back();
  return data;
}

}  // namespace

Status apply_launch_at_login(AppHandle app, bool on) {
  HKEY opened = nullptr;
  LSTATUS rc = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr,
                                 &opened, nullptr);
  if (rc != ERROR_SUCCESS) return failure("Could not open Run registry key: " + windows_error_text(static_cast<DWORD>(rc)));
  Key key(opened);

  std::optional<std::wstring> wanted;
  // A placeholder: with `on` false it is never read, because the function returns before testing
  // it.
  Result<std::filesystem::path> exe = failure("");
  if (on) {
    exe = app.platform.executable_path();
    // The quotes keep a path with spaces in one piece, apart from the argument that follows.
    if (exe.ok()) wanted = L"\"" + exe.value().native() + L"\" --background";
  }
  // A value that already says what it should is left alone.
  const bool current = wanted && string_value(key.get(), kCurrentName) == wanted;

  // A missing value is not a failure worth reporting.
  for (const wchar_t* name : kValueNames) {
    if (!(current && std::wstring_view(name) == kCurrentName)) ::RegDeleteValueW(key.get(), name);
  }
  if (!on) return {};
  if (!exe.ok()) return failure("Could not resolve exe path: " + exe.error());
  if (current) return {};

  // The size is in bytes and includes the closing null: 10 characters are passed as 22 bytes.
  rc = ::RegSetValueExW(key.get(), kCurrentName, 0, REG_SZ, reinterpret_cast<const BYTE*>(wanted->c_str()),
                        static_cast<DWORD>((wanted->size() + 1) * sizeof(wchar_t)));
  if (rc != ERROR_SUCCESS) {
    return failure("Failed to write Run registry value: " + windows_error_text(static_cast<DWORD>(rc)));
  }
  return {};
}

}  // namespace ostrel::commands
