// Start at login through the per-user "Run" registry value.

#include <windows.h>

#include "app/commands/autostart.h"
#include "core/base/win/wide_text.h"

namespace ostrel::commands {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueNames[] = {L"ostrel-new", L"Ostrel", L"com.tandrevik.ostrel"};
constexpr const wchar_t* kCurrentName = L"com.tandrevik.ostrel";
constexpr REGSAM kAccess = KEY_READ | KEY_SET_VALUE;
static_assert(kAccess == 0x2001B);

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

}  // namespace

Status apply_launch_at_login(AppHandle app, bool on) {
  app.platform.disable_autostart_service();

  HKEY opened = nullptr;
  LSTATUS rc = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr,
                                 &opened, nullptr);
  if (rc != ERROR_SUCCESS) return failure("Could not open Run registry key: " + windows_error_text(static_cast<DWORD>(rc)));
  Key key(opened);

  // A missing value is not a failure worth reporting.
  for (const wchar_t* name : kValueNames) ::RegDeleteValueW(key.get(), name);
  if (!on) return {};

  Result<std::filesystem::path> exe = app.platform.executable_path();
  if (!exe.ok()) return failure("Could not resolve exe path: " + exe.error());

  std::wstring data = L"\"" + exe.value().native() + L"\" --background";
  rc = ::RegSetValueExW(key.get(), kCurrentName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  if (rc != ERROR_SUCCESS) {
    return failure("Failed to write Run registry value: " + windows_error_text(static_cast<DWORD>(rc)));
  }
  return {};
}

}  // namespace ostrel::commands
