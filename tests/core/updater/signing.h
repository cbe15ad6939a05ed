/*
 * Builds a key pair and writes it and its signatures as minisign texts, so tests can sign whatever
 * bytes they choose. The constructor fills the key id and both keys; the public key file and each
 * signature then carry that same id, by which a verifier can tell a wrong key from changed data.
 */
#pragma once
// Makes minisign keys and signatures with libsodium, so the tests hold their own key pair.

#include <sodium.h>

#include <string>

namespace ostrel::testing {

struct MinisignKey {
  unsigned char key_id[8];
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];

  MinisignKey() {
    // sodium_init returns 1 when it has already run, so a second key in one process is fine; only
    // a negative result is a failure.
    if (sodium_init() < 0) abort();
    randombytes_buf(key_id, sizeof key_id);
    crypto_sign_keypair(pk, sk);
  }

  static std::string b64(const unsigned char* data, size_t n) {
    std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the closing NUL. The 42 bytes of a public key give 57, of which 56
    // are text.
    out.resize(out.size() - 1);
    return out;
  }

  std::string public_key_file() const {
    unsigned char raw[2 + 8 + crypto_sign_PUBLICKEYBYTES] = {'E', 'd'};
    memcpy(raw + 2, key_id, 8);
    memcpy(raw + 10, pk, sizeof pk);
    return "untrusted comment: minisign public key\n" + b64(raw, sizeof raw) + "\n";
  }

  // A signature file; `algorithm` "ED" signs the BLAKE2b-512 digest, "Ed" the data itself.
  // The default trusted comment names 1.2.0, the version the tests offer.
  std::string sign(const std::string& data, const std::string& trusted = "timestamp:1 file:ostrel version:1.2.0",
                   const char* algorithm = "ED") const {
    unsigned char raw[2 + 8 + crypto_sign_BYTES] = {static_cast<unsigned char>(algorithm[0]),
                                                    static_cast<unsigned char>(algorithm[1])};
    memcpy(raw + 2, key_id, 8);
    // Only the second letter picks the branch, while both letters are written into the file.
    if (algorithm[1] == 'D') {
      unsigned char digest[crypto_generichash_BYTES_MAX];
      crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      crypto_sign_detached(raw + 10, nullptr, digest, sizeof digest, sk);
    } else {
      crypto_sign_detached(raw + 10, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk);
    }
    // The global signature covers the 64 signature bytes followed by the trusted comment, which
    // ties that comment to this one signature.
    std::string global_input(reinterpret_cast<const char*>(raw + 10), crypto_sign_BYTES);
    global_input += trusted;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                         global_input.size(), sk);
    return "untrusted comment: signature\n" + b64(raw, sizeof raw) + "\ntrusted comment: " + trusted + "\n" +
           b64(global, sizeof global) + "\n";
  }
};

}  // namespace ostrel::testing
