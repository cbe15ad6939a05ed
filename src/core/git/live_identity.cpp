/*
 * Reads the global git configuration into an answer and finds the stored profile that fits it.
 * Both directions walk the table kGitFields, whose rows name the git key, the profile member and
 * the live member through member pointers. Name, address and key select candidates; the remaining
 * plain and editor fields then decide between profiles that share an identity.
 */
#include "core/git/live_identity.h"

#include "core/git/editor_command.h"
#include "core/git/ssh_command.h"
#include "core/model/profile_fields.h"
#include "core/rules/home.h"
#include "core/text/trim.h"

namespace ostrel::git {
namespace {

// Stored and live key paths both pass through here, so a home-relative spelling and the full path
// compare equal.
std::string expanded_key(std::string_view key_path) { return rules::expand_home(text::trim(key_path)); }

// The view points into the field, so the profile must outlive it. Unset and blank fields both give
// an empty view.
std::string_view trimmed(const std::optional<std::string>& field) {
  return field ? text::trim(*field) : std::string_view();
}

// Values that activation leaves alone when they are empty count only when set.
bool agrees_when_set(const std::optional<std::string>& field, const std::string& live) {
  std::string_view value = trimmed(field);
  return value.empty() || value == live;
}

// The identity and the key are matched already; signing is not compared.
// A value an empty text unsets has to agree even when empty.
bool refinement_holds(const model::Profile& p, const model::ActiveProfileAnswer& live) {
  for (const model::ProfileFieldRow& field : model::kGitFields) {
    if (field.git != model::GitForm::plain && field.git != model::GitForm::editor) continue;
    const model::ProfileMember& m = field.member;
    if (m.kind == model::FieldKind::flag) {
      // A flag the profile leaves unset agrees with either live state.
      if (p.*m.flag && *(p.*m.flag) != live.*field.live.flag) return false;
    } else if (field.when_empty == model::WhenEmpty::unsets) {
      // With an empty profile field and a live value of "vim" this rejects the profile, where
      // agrees_when_set would accept it.
      if (trimmed(p.*m.optional_text) != live.*field.live.text) return false;
    } else if (!agrees_when_set(p.*m.optional_text, live.*field.live.text)) {
      return false;
    }
  }
  return true;
}

}  // namespace

model::ActiveProfileAnswer live_answer_from_config(const GitConfigMap& config) {
  auto get = [&config](std::string_view key) { return config_map_get(config, key); };
  model::ActiveProfileAnswer live;
  for (const model::ProfileFieldRow& field : model::kGitFields) {
    std::string value = get(field.git_key);
    if (field.live.flag) {
      // Only the exact text "true" counts, so an unset key, read as empty, gives false.
      live.*field.live.flag = value == "true";
      continue;
    }
    std::string& text = live.*field.live.text;
    switch (field.git) {
      case model::GitForm::editor: text = editor_from_config_value(value); break;
      case model::GitForm::ssh_command: text = ssh_key_from_command(value); break;
      case model::GitForm::signing_mode:
        if (value != "true") {
          text = "off";
        } else {
          // The row's own key only switches signing on; gpg.format picks the kind, and anything
          // but "ssh", unset included, reads as "gpg".
          text = get("gpg.format") == "ssh" ? "ssh" : "gpg";
        }
        break;
      default: text = std::move(value); break;
    }
  }
  return live;
}

model::ActiveProfileAnswer read_live_git_config(process::ProcessRunner& runner) {
  return live_answer_from_config(read_global_git_config(runner));
}

// live_key must already be expanded, as only the profile's side is expanded here. A profile
// without a key takes part with an empty path.
std::optional<size_t> next_identity_match(std::span<const model::Profile> remaining, const model::ActiveProfileAnswer& live,
                                          std::string_view live_key) {
  for (size_t i = 0; i < remaining.size(); ++i) {
    const model::Profile& p = remaining[i];
    if (text::trim(p.name) == live.name && text::trim(p.email) == live.email &&
        expanded_key(p.ssh_key.value_or(std::string())) == live_key) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<model::Profile> find_matching_profile(const std::vector<model::Profile>& profiles, const model::ActiveProfileAnswer& live) {
  // Without a live name there is no identity to match, so not even a profile with a blank name is
  // returned.
  if (live.name.empty()) return std::nullopt;
  std::string live_key = expanded_key(live.ssh_key);
  std::optional<size_t> first;
  std::span<const model::Profile> rest(profiles);
  size_t offset = 0;
  while (auto found = next_identity_match(rest, live, live_key)) {
    // The found index counts from the start of rest. With matches at 1 and 4, the first call gives
    // 1 and offset becomes 2; the second gives 2, which is index 4.
    size_t index = offset + *found;
    if (!first) first = index;
    if (refinement_holds(profiles[index], live)) return profiles[index];
    offset = index + 1;
    rest = std::span<const model::Profile>(profiles).subspan(offset);
  }
  if (first) return profiles[*first];
  return std::nullopt;
}

}  // namespace ostrel::git
