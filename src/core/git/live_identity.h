#pragma once
// The live global identity read back into profile terms, and the stored
// profile it belongs to.
//
// Thread-safety: no shared state; a reading runs git once and blocks.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/git/git_config.h"
#include "core/model/answers.h"
#include "core/model/profile.h"

namespace ostrel::git {

// The value fields from one listing of the global configuration (included
// files followed, so the identity Git will use);
// unset keys read as "", pullRebase false and signingMode "off". Never fails.
model::ActiveProfileAnswer read_live_git_config(process::ProcessRunner& runner = process::system_process_runner());

// The live answer built from a listing already read (what read_live_git_config does after git).
model::ActiveProfileAnswer live_answer_from_config(const GitConfigMap& config);

// Index (into `remaining`) of the first profile whose trimmed name and
// e-mail address equal the live ones and whose key path, trimmed and
// home-expanded, equals `live_key`; nullopt when none does.
std::optional<size_t> next_identity_match(std::span<const model::Profile> remaining, const model::ActiveProfileAnswer& live,
                                          std::string_view live_key);

// The stored profile the live identity belongs to: among the identity
// matches, the first whose editor, push default and set optional values
// agree with the live ones, else the first identity match.
std::optional<model::Profile> find_matching_profile(const std::vector<model::Profile>& profiles, const model::ActiveProfileAnswer& live);

}  // namespace ostrel::git
