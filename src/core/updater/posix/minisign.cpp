/*
 * Checks a minisign signature over data held in memory or in a file. Both entry points hand a
 * digest callable to one shared routine, which parses the key, then the signature, compares key
 * ids, and only then asks for the digest. Two Ed25519 checks follow: one over the digest, one over
 * the signature plus the trusted comment. The comment is returned only after both hold; a failing
 * step ends the routine with an error message.
 */
#include "core/updater/minisign.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace ostrel::updater {

namespace {

constexpr size_t kKeyIdBytes = 8;

// Decodes standard base64, skipping blanks and line breaks. With no end pointer given, libsodium
// fails on trailing characters it cannot decode, so a partly valid text yields nothing. Four
// characters give at most three bytes, so a buffer as long as the input suffices.
std::optional<std::vector<unsigned char>> base64_decode(std::string_view text) {
  std::vector<unsigned char> out(text.size());
  size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

// Splits at "\n" and drops one "\r" before it, so CRLF files parse alike. A final newline adds no
// empty line: "a\r\nb\n" gives "a" and "b". The views point into the argument's text, which must
// outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A text may arrive as the file itself or wrapped once more in base64, as
// update manifests and build settings carry them.
std::string unwrap(std::string_view text) {
  if (starts_with(text, "untrusted comment:")) return std::string(text);
  // The decoded form counts only when it shows the comment header. A bare key line is valid base64
  // too, and must come back as it was.
  if (auto decoded = base64_decode(text)) {
    std::string s(decoded->begin(), decoded->end());
    if (starts_with(s, "untrusted comment:")) return s;
  }
  return std::string(text);
}

struct PublicKey {
  std::array<unsigned char, kKeyIdBytes> key_id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

std::optional<PublicKey> parse_public_key(std::string_view text) {
  std::string file = unwrap(text);
  std::vector<std::string_view> lines = lines_of(file);
  std::string_view key_line;
  if (lines.size() >= 2 && starts_with(lines[0], "untrusted comment:"))
    key_line = lines[1];
  else if (lines.size() == 1)
    key_line = lines[0];
  else
    return std::nullopt;
  auto raw = base64_decode(key_line);
  // Two algorithm bytes, eight of key id and 32 of key make 42 bytes in all.
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return std::nullopt;
  PublicKey pk;
  std::memcpy(pk.key_id.data(), raw->data() + 2, kKeyIdBytes);
  std::memcpy(pk.key.data(), raw->data() + 2 + kKeyIdBytes, crypto_sign_PUBLICKEYBYTES);
  return pk;
}

using Digest = std::array<unsigned char, crypto_generichash_BYTES_MAX>;

// The BLAKE2b-512 digest that prehashed ("ED") signatures sign.
Result<Digest> digest_of_file(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return failure("The downloaded update cannot be read: " + std::string(std::strerror(errno)));
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<unsigned char> buffer(1 << 16);
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) crypto_generichash_update(&state, buffer.data(), n);
  // fread returns 0 both at the end and on an error; without this check the digest of a partly
  // read file would be used.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return failure("The downloaded update cannot be read");
  Digest digest;
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

Result<std::string> verify(const std::function<Result<Digest>()>& digest_of_data, std::string_view signature_text,
                           std::string_view public_key_text) {
  // libsodium may be initialised repeatedly; only a negative result is a failure.
  if (sodium_init() < 0) return failure("Signature check unavailable: libsodium failed to initialise");
  auto pk = parse_public_key(public_key_text);
  if (!pk) return failure("The update public key is not a valid minisign key");

  std::string file = unwrap(signature_text);
  std::vector<std::string_view> lines = lines_of(file);
  if (lines.size() < 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], "trusted comment: "))
    return failure("The update signature is malformed");
  auto sig = base64_decode(lines[1]);
  auto global_sig = base64_decode(lines[3]);
  if (!sig || sig->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || !global_sig ||
      global_sig->size() != crypto_sign_BYTES)
    return failure("The update signature is malformed");
  // Keys are tagged "Ed" but prehashed signatures "ED"; a legacy "Ed" signature covers the file
  // itself, not its digest, and stops here.
  if ((*sig)[0] != 'E' || (*sig)[1] != 'D') return failure("The update signature uses an unsupported algorithm");
  // Matching ids prove nothing by themselves; the check spares hashing for a signature made with
  // another key and gives a clearer message.
  if (std::memcmp(sig->data() + 2, pk->key_id.data(), kKeyIdBytes) != 0)
    return failure("The update was signed with a different key");

  Result<Digest> digest = digest_of_data();
  if (!digest) return failure(std::move(digest).error());
  const unsigned char* signature = sig->data() + 2 + kKeyIdBytes;
  if (crypto_sign_verify_detached(signature, digest.value().data(), digest.value().size(), pk->key.data()) != 0)
    return failure("The update signature does not match the downloaded file");

  std::string_view trusted = lines[2].substr(std::strlen("trusted comment: "));
  // The global signature covers the 64 signature bytes, without the ten before them, followed by
  // the comment text without its prefix. This ties the comment to this signature, so one from
  // another release cannot be swapped in.
  std::vector<unsigned char> signed_comment(signature, signature + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), trusted.begin(), trusted.end());
  if (crypto_sign_verify_detached(global_sig->data(), signed_comment.data(), signed_comment.size(),
                                  pk->key.data()) != 0)
    return failure("The update signature's trusted comment does not verify");
  return std::string(trusted);
}

}  // namespace

Result<std::string> verify_minisign(std::string_view data, std::string_view signature_text,
                                    std::string_view public_key_text) {
  auto digest_of_data = [data]() -> Result<Digest> {
    Digest digest;
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    return digest;
  };
  return verify(digest_of_data, signature_text, public_key_text);
}

Result<std::string> verify_minisign_file(const std::filesystem::path& file, std::string_view signature_text,
                                         std::string_view public_key_text) {
  return verify([&file] { return digest_of_file(file); }, signature_text, public_key_text);
}

}  // namespace ostrel::updater
