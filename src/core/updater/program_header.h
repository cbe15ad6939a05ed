#pragma once
// What a program file's first bytes say about the machine it is built for,
// read the same way for a download and for the running program: a signed
// build for another machine must not take the program's place, where it
// could never start.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::updater {

// Enough of a file for every header field read below.
inline constexpr std::size_t kProgramHeadBytes = 4096;

// The first `count` bytes of `file`, fewer when it is shorter; none when it
// cannot be read.
std::optional<std::string> read_file_head(const std::filesystem::path& file, std::size_t count = kProgramHeadBytes);

// The running program's own file.
std::filesystem::path running_program();

// What an ELF header says a program needs.
struct ElfTarget {
  std::uint8_t word_size = 0;   // EI_CLASS: 32 or 64 bits
  std::uint8_t byte_order = 0;  // EI_DATA
  std::uint16_t machine = 0;    // e_machine, read in that byte order
  bool operator==(const ElfTarget&) const = default;
};

// None when `head` does not start with a whole ELF identification and
// e_machine.
std::optional<ElfTarget> elf_target(std::string_view head);

// The machine field of a PE image: "MZ", and at the offset the DOS header
// names, "PE\0\0" and the field; none otherwise.
std::optional<std::uint16_t> pe_machine(std::string_view head);

// True when `file` is an ELF program, or a PE image, for the machine that
// the running program is built for.
bool elf_for_this_machine(const std::filesystem::path& file);
bool pe_for_this_machine(const std::filesystem::path& file);

}  // namespace ostrel::updater
