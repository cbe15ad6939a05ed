// Runs the tests, or serves as the child program of the process tests:
//   --print-args ARG...  writes each argument, as CommandLineToArgvW splits
//                        the command line, on a line of its own to standard
//                        output, their count to standard error; exits with 7
//   --print-folder       writes its working folder
//   --count-stdin        writes how many bytes standard input held
//   --flood N            writes N bytes to standard output and to standard error

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/base/win/wide_text.h"

namespace {

void write_to(DWORD which, const std::string& text) {
  DWORD n = 0;
  ::WriteFile(::GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
}

int child(int argc, char** argv) {
  std::string mode = argv[1];
  if (mode == "--print-args") {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 2; i < count; ++i) write_to(STD_OUTPUT_HANDLE, ostrel::from_wide(wide[i]) + "\n");
    write_to(STD_ERROR_HANDLE, std::to_string(count - 2) + "\n");
    ::LocalFree(wide);
    return 7;
  }
  if (mode == "--print-folder") {
    write_to(STD_OUTPUT_HANDLE, ostrel::from_wide(std::filesystem::current_path().wstring()));
    return 0;
  }
  if (mode == "--count-stdin") {
    char buffer[4096];
    DWORD n = 0;
    size_t total = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) && n > 0) total += n;
    write_to(STD_OUTPUT_HANDLE, std::to_string(total));
    return 0;
  }
  if (mode == "--flood" && argc >= 3) {
    size_t left = std::stoul(argv[2]);
    std::string block(4096, 'x');
    while (left > 0) {
      size_t n = std::min(left, block.size());
      write_to(STD_OUTPUT_HANDLE, block.substr(0, n));
      write_to(STD_ERROR_HANDLE, std::string(n, 'y'));
      left -= n;
    }
    return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0 && std::strncmp(argv[1], "--gtest", 7) != 0) {
    return child(argc, argv);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
