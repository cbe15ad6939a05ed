// The Windows side of the updater's program check, and the sweep of an
// ended process's temporary files, with real files and a real child.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/base/win/wide_text.h"
#include "core/store/abandoned_temp_files.h"
#include "core/updater/install_package.h"
#include "wine_support.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// `program` with its PE machine field set to `machine`.
std::string with_machine(std::string program, std::uint16_t machine) {
  // The four bytes at 0x3C give the offset of the PE header, lowest byte first. Going through
  // unsigned char keeps a byte such as 0xF8 from turning negative and spoiling the higher bits;
  // the last one is widened first because shifting it by 24 could overflow an int.
  const std::uint32_t at = static_cast<unsigned char>(program[0x3C]) | static_cast<unsigned char>(program[0x3D]) << 8 |
                           static_cast<unsigned char>(program[0x3E]) << 16 |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(program[0x3F])) << 24;
  // The machine field follows the 4-byte signature, low byte first: 0xAA64 is stored as 64 AA.
  program[at + 4] = static_cast<char>(machine & 0xff);
  program[at + 5] = static_cast<char>(machine >> 8);
  return program;
}

TEST(WindowsProgramCheck, OnlyAnInstallerForThisMachinePasses) {
  wine::TempFolder folder;
  // A real program for the running machine stands in for the installer. This test must be built
  // for neither ARM64 nor 32-bit x86: with_machine() would then return an unchanged copy, and that
  // row would contradict the first.
  const std::string self = wine::read_all(wine::self_path());
  ASSERT_TRUE(self.starts_with("MZ"));
  const std::string msi = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4000, '\0');
  struct Case {
    const char* name;
    const char* file;
    std::string content;
    bool passes;
  } cases[] = {
      {"this program", "ostrel-setup.exe", self, true},
      {"an MSI package", "ostrel.msi", msi, true},
      {"this program for ARM64", "ostrel-setup.exe", with_machine(self, 0xAA64), false},
      {"this program for 32-bit x86", "ostrel-setup.exe", with_machine(self, 0x014C), false},
      {"MZ without a PE header", "ostrel-setup.exe", "MZ" + std::string(4000, '\0'), false},
      {"an MSI package named .exe", "ostrel-setup.exe", msi, false},
      {"a program named .msi", "ostrel.msi", self, false},
      {"empty", "ostrel-setup.exe", "", false},
  };
  // Content and the file name in the URL must agree: the same msi bytes pass as ostrel.msi and are
  // refused as ostrel-setup.exe.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / c.name;
    {
      // The inner block closes the stream, so the whole content is written before check_program
      // reads the file.
      std::ofstream out(file, std::ios::binary);
      out << c.content;
    }
    updater::UpdatePackage package;
    package.url = std::string("https://updates.example.org/ostrel/") + c.file;
    Status checked = updater::check_program(package, file);
    EXPECT_EQ(checked.ok(), c.passes) << (checked.ok() ? "" : checked.error());
    if (!c.passes && !checked.ok()) EXPECT_EQ(checked.error(), "The update is not an installer for this platform");
  }
}

// A child that has ended; its handle is held, so its id is not given to
// another process meanwhile.
class EndedChild {
 public:
  EndedChild() {
    // CreateProcessW may write into the command line, so it needs a mutable buffer; the quotes
    // keep a path with spaces in one piece.
    std::wstring line = L"\"" + to_wide(wine::self_path()) + L"\" --print-folder";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                         &info)) {
      ::CloseHandle(info.hThread);
      process_ = info.hProcess;
      pid_ = info.dwProcessId;
      ::WaitForSingleObject(process_, INFINITE);
    }
  }
  ~EndedChild() {
    if (process_) ::CloseHandle(process_);
  }
  // A copy would close the same handle a second time.
  EndedChild(const EndedChild&) = delete;
  EndedChild& operator=(const EndedChild&) = delete;
  unsigned long pid() const { return pid_; }

 private:
  HANDLE process_ = nullptr;
  // Stays 0 when the child could not be started; the test asserts on that before using the id.
  unsigned long pid_ = 0;
};

TEST(WindowsAbandonedTempFiles, TheFilesOfAnEndedProcessGoAndThisOnesStay) {
  wine::TempFolder folder;
  // Lives past the sweep: if a running process took over the id, the files named after it would
  // rightly stay.
  EndedChild child;
  ASSERT_NE(child.pid(), 0u);
  EXPECT_TRUE(store::process_has_ended(child.pid()));
  EXPECT_FALSE(store::process_has_ended(::GetCurrentProcessId()));
  const std::string gone = std::to_string(child.pid());
  const std::string own = std::to_string(::GetCurrentProcessId());
  fs::create_directories(folder.path() / "includes");
  // With own id 12 and ended id 34, .profiles.json.12.tmp stays because its process runs, and
  // .profiles.json.34.tmp.keep because it does not end in .tmp.
  const std::set<std::string> kept = {"includes", "profiles.json", ".profiles.json." + own + ".tmp",
                                      ".profiles.json." + gone + ".tmp.keep"};
  // The second name has a further number after the id and lies in a subfolder, so the sweep must
  // handle both.
  const std::set<std::string> removed = {".profiles.json." + gone + ".tmp", "includes/.work.gitconfig." + gone + ".1.tmp"};
  for (const auto& names : {kept, removed}) {
    for (const std::string& name : names) {
      // "includes" is the folder created above, not a file to write.
      if (name != "includes") std::ofstream(folder.path() / name) << "partial";
    }
  }
  store::remove_abandoned_temp_files(folder.path());
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
    // generic_string() gives forward slashes, as in the expected names.
    left.insert(entry.path().lexically_relative(folder.path()).generic_string());
  }
  // Equality also shows that the emptied "includes" folder is left in place.
  EXPECT_EQ(left, kept);
}

}  // namespace
}  // namespace ostrel
