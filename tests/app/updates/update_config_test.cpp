/*
 * Checks that the updater's configuration is made in two steps: the built-in settings are turned
 * into a config without looking at the environment, and a separate call then lays the automation
 * variables over it. Each row sets or unsets three variables, builds the config, compares it with
 * the built-in values, applies the overrides and compares again. The channel override does not
 * live in the config and is asked for on its own.
 */
#include "app/updates/update_config.h"

#include <gtest/gtest.h>

#include "app/updates/update_overrides.h"
#include "support/temp_home.h"

namespace ostrel::updates {
namespace {

using testing::ScopedEnv;

TEST(UpdateConfig, TheBuiltInValuesHoldAndOnlyTheOverridesReadTheVariables) {
  config::UpdaterSettings built_in;
  built_in.endpoints = {"https://updates.example.org/ostrel/latest.json"};
  built_in.pubkey = "QlVJTFQtSU4=";
  struct Case {
    const char* name;
    const char* endpoint;  // nullptr: unset
    const char* pubkey;
    const char* channel;
    std::string want_endpoint;
    std::string want_pubkey;
    std::optional<std::string> want_channel;
  } cases[] = {
      {"overrides take them", "http://127.0.0.1:1/ostrel/latest.json", "VEVTVA==", "http://127.0.0.1:1/channel.json",
       "http://127.0.0.1:1/ostrel/latest.json", "VEVTVA==", "http://127.0.0.1:1/channel.json"},
      {"empty values keep the built-in ones", "", "", "", built_in.endpoints[0], built_in.pubkey, std::nullopt},
      {"without variables", nullptr, nullptr, nullptr, built_in.endpoints[0], built_in.pubkey, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument unsets the variable, which keeps "set but empty" and "not set" apart as
    // two rows. Both must leave the built-in values in place.
    ScopedEnv endpoint(kAutomationEndpointVariable, c.endpoint ? c.endpoint : "", c.endpoint == nullptr);
    ScopedEnv pubkey(kAutomationPubkeyVariable, c.pubkey ? c.pubkey : "", c.pubkey == nullptr);
    ScopedEnv channel(kAutomationChannelVariable, c.channel ? c.channel : "", c.channel == nullptr);
    // Runs while the variables are already set, so the checks up to the next call would fail if it
    // read them.
    updater::UpdaterConfig config = update_config(built_in, "1.1.1", "/opt/ostrel/ostrel");
    EXPECT_EQ(config.endpoint, built_in.endpoints[0]);
    EXPECT_EQ(config.public_key, built_in.pubkey);
    EXPECT_EQ(config.current_version, "1.1.1");
    EXPECT_EQ(config.target, "/opt/ostrel/ostrel");
    EXPECT_EQ(config.platform, "linux-x86_64");
    apply_update_overrides(config);
    EXPECT_EQ(config.endpoint, c.want_endpoint);
    EXPECT_EQ(config.public_key, c.want_pubkey);
    EXPECT_EQ(config.current_version, "1.1.1");
    EXPECT_EQ(update_channel_override(), c.want_channel);
  }
}

}  // namespace
}  // namespace ostrel::updates
