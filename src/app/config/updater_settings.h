#pragma once
// Where the updater looks for releases and the key every downloaded
// installer must be signed with. Both are build settings
// (OSTREL_UPDATER_ENDPOINT, OSTREL_UPDATER_PUBKEY): each installation needs
// its own update server and key pair.

#include <string>
#include <vector>

namespace ostrel::config {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // one HTTPS URL ending "/ostrel/latest.json"
  std::string pubkey;                  // base64 of a two-line minisign public-key file
  std::string install_mode = "passive";
};

UpdaterSettings updater_settings();

}  // namespace ostrel::config
