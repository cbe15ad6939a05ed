/*
 * Reads the target machine out of ELF and PE headers and compares a file's with that of the
 * running program. A comparison loads the heads of both files and applies the same parser to them,
 * so no expected machine is named in the code.
 */
#include "core/updater/program_header.h"

#include <fstream>

namespace ostrel::updater {

namespace fs = std::filesystem;

namespace {

std::uint16_t little_endian_16(std::string_view bytes, std::size_t at) {
  // The casts to unsigned char keep bytes of 0x80 and up from being sign-extended. Callers check
  // the bounds first.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t little_endian_32(std::string_view bytes, std::size_t at) {
  return little_endian_16(bytes, at) | static_cast<std::uint32_t>(little_endian_16(bytes, at + 2)) << 16;
}

// Both files read, and the running program's header read as `read` reads it.
template <class Read>
bool matches_running_program(const fs::path& file, Read read) {
  const std::optional<std::string> offered = read_file_head(file);
  const std::optional<std::string> running = read_file_head(running_program());
  if (!offered || !running) return false;
  // A running header that cannot be parsed matches nothing, so two unrecognised headers never
  // count as equal.
  const auto wanted = read(*running);
  return wanted && read(*offered) == wanted;
}

}  // namespace

std::optional<std::string> read_file_head(const fs::path& file, std::size_t count) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  // A file shorter than `count` sets only the eof and fail bits, which are no error here; gcount
  // gives its real length.
  if (in.bad()) return std::nullopt;
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

std::optional<ElfTarget> elf_target(std::string_view head) {
  constexpr std::size_t kClass = 4, kData = 5, kMachine = 18;
  if (head.size() < kMachine + 2 || !head.starts_with("\x7f" "ELF")) return std::nullopt;
  ElfTarget target;
  target.word_size = static_cast<std::uint8_t>(head[kClass]);
  target.byte_order = static_cast<std::uint8_t>(head[kData]);
  const bool little = target.byte_order == 1;
  if ((target.word_size != 1 && target.word_size != 2) || (!little && target.byte_order != 2)) return std::nullopt;
  const std::uint16_t read = little_endian_16(head, kMachine);
  // Big-endian bytes 00 15 are read as 0x1500 and swapped to 0x0015.
  target.machine = little ? read : static_cast<std::uint16_t>(read >> 8 | read << 8);
  return target;
}

std::optional<std::uint16_t> pe_machine(std::string_view head) {
  constexpr std::size_t kNewHeaderOffset = 0x3C;
  if (head.size() < kNewHeaderOffset + 4 || !head.starts_with("MZ")) return std::nullopt;
  const std::uint32_t at = little_endian_32(head, kNewHeaderOffset);
  // The first test keeps the subtraction from wrapping. Six bytes are the signature and the
  // machine field: in a 4096-byte head, offset 4090 passes and 4091 fails.
  if (at > head.size() || head.size() - at < 6 || head.substr(at, 4) != std::string_view("PE\0\0", 4)) {
    return std::nullopt;
  }
  return little_endian_16(head, at + 4);
}

bool elf_for_this_machine(const fs::path& file) { return matches_running_program(file, elf_target); }

bool pe_for_this_machine(const fs::path& file) { return matches_running_program(file, pe_machine); }

}  // namespace ostrel::updater
