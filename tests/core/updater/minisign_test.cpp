/*
 * Checks signature verification against two makers of signatures: the test key pair, which can
 * produce wrong or changed files at will, and the installed minisign tool. Each test signs some
 * bytes, hands data, signature text and key text to the verifier, and looks at the result or at a
 * phrase of the error. The test with the tool is skipped where the tool is not installed.
 */
#include "core/updater/minisign.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"
#include "core/updater/signing.h"

namespace ostrel::updater {
namespace {

using ostrel::testing::MinisignKey;

TEST(Minisign, AcceptsOwnSignatureInEveryWrapping) {
  MinisignKey key;
  std::string data = "new executable bytes";
  std::string sig = key.sign(data);
  std::string pub = key.public_key_file();
  auto b64 = [](const std::string& s) {
    return MinisignKey::b64(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  };
  EXPECT_TRUE(verify_minisign(data, sig, pub).ok());
  EXPECT_TRUE(verify_minisign(data, b64(sig), b64(pub)).ok());
  // Cutting after the first newline drops the comment line, and pop_back drops the final newline,
  // so the bare base64 key is left.
  std::string key_line = pub.substr(pub.find('\n') + 1);
  key_line.pop_back();
  EXPECT_TRUE(verify_minisign(data, sig, key_line).ok());
}

TEST(Minisign, RefusesWhatDoesNotHold) {
  MinisignKey key, other;
  std::string data = "payload";
  std::string sig = key.sign(data);
  std::string tampered_comment = sig;
  // Both texts are 11 characters long, so the file keeps its shape and only words covered by the
  // second, global signature change.
  tampered_comment.replace(tampered_comment.find("file:ostrel"), 11, "file:evil!!");

  struct Case {
    const char* name;
    std::string data, sig, pub, expected;
  } cases[] = {
      {"tampered data", "payloaD", sig, key.public_key_file(), "does not match the downloaded file"},
      {"other key", data, sig, other.public_key_file(), "signed with a different key"},
      {"trusted comment changed", data, tampered_comment, key.public_key_file(), "trusted comment"},
      {"legacy algorithm", data, key.sign(data, "t", "Ed"), key.public_key_file(), "unsupported algorithm"},
      {"garbage signature", data, "hello", key.public_key_file(), "malformed"},
      {"garbage key", data, sig, "not a key", "not a valid minisign key"},
      {"truncated data", data.substr(0, 3), sig, key.public_key_file(), "does not match"},
  };
  for (const auto& c : cases) {
    auto verified = verify_minisign(c.data, c.sig, c.pub);
    ASSERT_FALSE(verified.ok()) << c.name;
    EXPECT_NE(verified.error().find(c.expected), std::string::npos) << c.name << ": " << verified.error();
  }
}

// The real minisign tool is the peer whose files the updater must read.
TEST(Minisign, VerifiesTheMinisignToolsOwnFiles) {
  using namespace ostrel::testing;
  if (shell_output("command -v minisign").empty()) GTEST_SKIP() << "minisign is not installed";
  TempDir dir;
  auto p = dir.path();
  write_file(p / "artifact", std::string(100000, 'x') + "end");
  int rc = 0;
  // With -W the key has no password, so neither command stops to ask for one.
  shell_output("cd " + p.string() + " && minisign -G -W -p key.pub -s key.sec >/dev/null 2>&1 && " +
                   "minisign -S -s key.sec -m artifact -x artifact.sig -t 'trusted words' >/dev/null 2>&1",
               &rc);
  ASSERT_EQ(rc, 0);
  std::string data = read_file(p / "artifact");
  EXPECT_TRUE(verify_minisign(data, read_file(p / "artifact.sig"), read_file(p / "key.pub")).ok());
  // One added byte must break a signature that has just been accepted.
  EXPECT_FALSE(verify_minisign(data + "!", read_file(p / "artifact.sig"), read_file(p / "key.pub")).ok());
}

}  // namespace
}  // namespace ostrel::updater
