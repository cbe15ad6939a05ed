/*
 * Pins the configuration compiled into the program: the content security policy, the main window,
 * the icon size and the updater settings. The values are compared literally, so a deliberate
 * change to one has to be made here as well. Two different failures of producing the configuration
 * are also told apart, since start-up reacts to them differently.
 */
#include "app/config/built_in_config.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "app/config/content_security_policy.h"

namespace ostrel::config {
namespace {

TEST(BuiltInConfigTest, ContentSecurityPolicyText) {
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "img-src 'self' data: blob:; connect-src 'self' ipc: ostrel-ipc://localhost https:");
}

TEST(BuiltInConfigTest, ProducedWithWhatTheShellReads) {
  Result<BuiltInConfig> result = produce_built_in_config();
  // Stops the test on failure, because value() below needs a successful result.
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_FALSE(config_thread_failed(result));
  const BuiltInConfig& c = result.value();
  EXPECT_EQ(c.version, "1.1.1");
  EXPECT_EQ(c.identifier, "com.tandrevik.ostrel");

  ASSERT_EQ(c.windows.size(), 1u);
  const MainWindowSettings& w = c.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "Ostrel");
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(w.width, 1000);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.min_width, 720);
  EXPECT_EQ(w.min_height, 520);
  // Flags are checked as a group, so a failure shows that one is wrong but not which.
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_FALSE(w.skip_taskbar || w.fullscreen || w.maximized || w.transparent || w.always_on_top);
  EXPECT_EQ(w.background_color, (Rgba{0xEE, 0xF1, 0xF4, 0xFF}));
  // No theme is fixed for the window.
  EXPECT_FALSE(w.theme.has_value());

  EXPECT_EQ(c.default_window_icon.width, 32u);
  EXPECT_EQ(c.default_window_icon.height, 32u);
  // 32 x 32 pixels of 4 bytes each make 4096.
  EXPECT_EQ(c.default_window_icon.pixels.size(), 4096u);
}

// Start-up aborts only when no thread could be made; a failed build exits instead.
TEST(BuiltInConfigTest, OnlyTheThreadFailureCountsAsOne) {
  // The third case ends with the thread error's text but is still a build failure, so searching
  // the message for that text would be wrong.
  const struct {
    std::string error;
    bool thread_failed;
  } cases[] = {
      {std::string(kConfigThreadError), true},
      {std::string(kConfigBuildError), false},
      {std::string(kConfigBuildError) + ": " + std::string(kConfigThreadError), false},
  };
  for (const auto& c : cases) {
    const Result<BuiltInConfig> produced = failure(c.error);
    EXPECT_EQ(config_thread_failed(produced), c.thread_failed) << c.error;
  }
}

TEST(BuiltInConfigTest, UpdaterSettingsHaveTheirFixedForm) {
  const UpdaterSettings u = updater_settings();
  ASSERT_EQ(u.endpoints.size(), 1u);
  EXPECT_TRUE(u.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(u.endpoints[0].ends_with("/ostrel/latest.json"));
  EXPECT_EQ(u.install_mode, "passive");

  // The key decodes to a minisign public-key file: comment line, key line.
  ASSERT_EQ(u.pubkey.size(), 152u);
  // sodium_init() returns 0 the first time and 1 when already initialised; just a negative value
  // is a failure.
  ASSERT_GE(sodium_init(), 0);
  // Base64 decoding shrinks the text, 152 characters to at most 114 bytes, so a buffer of the
  // encoded size is enough.
  std::string decoded(u.pubkey.size(), '\0');
  std::size_t len = 0;
  // With no ignored characters and no end pointer, a stray character or trailing text makes
  // decoding fail.
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), u.pubkey.c_str(),
                              u.pubkey.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  decoded.resize(len);
  const auto newline = decoded.find('\n');
  ASSERT_NE(newline, std::string::npos);
  EXPECT_TRUE(decoded.starts_with("untrusted comment: minisign public key ")) << decoded;
  const std::string key_line = decoded.substr(newline + 1);
  // The 42 bytes are a 2-byte algorithm tag, an 8-byte key id and a 32-byte key. They encode to 42
  // / 3 * 4 = 56 characters, and the line feed makes 57.
  EXPECT_EQ(key_line.size(), 57u);  // "RW" + base64 of 42 bytes, then a line feed
  EXPECT_TRUE(key_line.starts_with("RW"));
  EXPECT_TRUE(key_line.ends_with("\n"));
}

}  // namespace
}  // namespace ostrel::config
