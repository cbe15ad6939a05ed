#pragma once
// The fields of a profile, in member order, with what each one is in the
// stored record, the activation input, the live answer and the global Git
// configuration. Reading, writing, activating and reading back all walk this
// list, so a new Git value is a member in the records and one row here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/answers.h"
#include "core/model/profile.h"
#include "core/model/update_profile_input.h"

namespace ostrel::model {

// How a field is held in a Profile.
enum class FieldKind : std::uint8_t {
  text,           // required
  optional_text,  // absent or a text
  flag,           // absent or a boolean
  list,           // absent or a list of texts
};

// How a value is written to and read back from the global configuration.
enum class GitForm : std::uint8_t {
  identity,      // set on its own, ahead of the entries
  plain,         // the trimmed text, or "true" / "false"
  editor,        // an editor name standing for its command
  ssh_command,   // a key path inside the SSH command
  signing_mode,  // stands for the whole signing group, written from the mode and the key
  signing_key,   // written by the signing group
};

// What an empty text (or an absent flag) does to its key at activation.
enum class WhenEmpty : std::uint8_t { keeps, unsets };

struct ProfileMember {
  FieldKind kind;
  std::string Profile::*text = nullptr;
  std::optional<std::string> Profile::*optional_text = nullptr;
  std::optional<bool> Profile::*flag = nullptr;
  std::optional<std::vector<std::string>> Profile::*list = nullptr;

  constexpr ProfileMember(std::string Profile::*m) : kind(FieldKind::text), text(m) {}
  constexpr ProfileMember(std::optional<std::string> Profile::*m) : kind(FieldKind::optional_text), optional_text(m) {}
  constexpr ProfileMember(std::optional<bool> Profile::*m) : kind(FieldKind::flag), flag(m) {}
  constexpr ProfileMember(std::optional<std::vector<std::string>> Profile::*m) : kind(FieldKind::list), list(m) {}
};

// A text member of the input and the answer, or (for a flag) a flag member of each.
struct InputMember {
  std::string UpdateProfileInput::*text = nullptr;
  std::optional<bool> UpdateProfileInput::*flag = nullptr;

  constexpr InputMember() = default;
  constexpr InputMember(std::string UpdateProfileInput::*m) : text(m) {}
  constexpr InputMember(std::optional<bool> UpdateProfileInput::*m) : flag(m) {}
};

struct LiveMember {
  std::string ActiveProfileAnswer::*text = nullptr;
  bool ActiveProfileAnswer::*flag = nullptr;

  constexpr LiveMember() = default;
  constexpr LiveMember(std::string ActiveProfileAnswer::*m) : text(m) {}
  constexpr LiveMember(bool ActiveProfileAnswer::*m) : flag(m) {}
};

struct ProfileFieldRow {
  std::string_view key;  // the JSON key
  ProfileMember member;
  InputMember input = {};
  LiveMember live = {};
  std::string_view git_key = {};
  GitForm git = GitForm::plain;
  WhenEmpty when_empty = WhenEmpty::keeps;

  constexpr bool is_git() const { return !git_key.empty(); }
};

// A row without a Git key is the record's alone. The activation writes the
// entries in this order, the signing group last.
inline constexpr ProfileFieldRow kProfileFields[] = {
    {"id", &Profile::id},
    {"name", &Profile::name, &UpdateProfileInput::name, &ActiveProfileAnswer::name, "user.name", GitForm::identity},
    {"email", &Profile::email, &UpdateProfileInput::email, &ActiveProfileAnswer::email, "user.email",
     GitForm::identity},
    {"description", &Profile::description},
    {"editor", &Profile::editor, &UpdateProfileInput::editor, &ActiveProfileAnswer::editor, "core.editor",
     GitForm::editor, WhenEmpty::unsets},
    {"pullRebase", &Profile::pull_rebase, &UpdateProfileInput::pull_rebase, &ActiveProfileAnswer::pull_rebase,
     "pull.rebase"},
    {"autocrlf", &Profile::autocrlf, &UpdateProfileInput::autocrlf, &ActiveProfileAnswer::autocrlf, "core.autocrlf"},
    {"defaultBranch", &Profile::default_branch, &UpdateProfileInput::default_branch,
     &ActiveProfileAnswer::default_branch, "init.defaultBranch"},
    {"pushDefault", &Profile::push_default, &UpdateProfileInput::push_default, &ActiveProfileAnswer::push_default,
     "push.default", GitForm::plain, WhenEmpty::unsets},
    {"colorUi", &Profile::color_ui, &UpdateProfileInput::color_ui, &ActiveProfileAnswer::color_ui, "color.ui"},
    {"sshKey", &Profile::ssh_key, &UpdateProfileInput::ssh_key, &ActiveProfileAnswer::ssh_key, "core.sshCommand",
     GitForm::ssh_command, WhenEmpty::unsets},
    {"signingMode", &Profile::signing_mode, &UpdateProfileInput::signing_mode, &ActiveProfileAnswer::signing_mode,
     "commit.gpgsign", GitForm::signing_mode},
    {"signingKey", &Profile::signing_key, &UpdateProfileInput::signing_key, &ActiveProfileAnswer::signing_key,
     "user.signingkey", GitForm::signing_key},
    {"directories", &Profile::directories},
};

static_assert(std::size(kProfileFields) == kProfileFieldCount);

namespace profile_fields_detail {

// A Git value has its member in the input and the answer, a flag for a flag
// and a text otherwise; the record's other fields have neither.
constexpr bool row_agrees(const ProfileFieldRow& row) {
  const InputMember& in = row.input;
  const LiveMember& live = row.live;
  if (!row.is_git()) return !in.text && !in.flag && !live.text && !live.flag;
  switch (row.member.kind) {
    case FieldKind::flag: return in.flag && !in.text && live.flag && !live.text;
    case FieldKind::text:
    case FieldKind::optional_text: return in.text && !in.flag && live.text && !live.flag;
    case FieldKind::list: return false;
  }
  return false;
}

}  // namespace profile_fields_detail

static_assert([] {
  for (const ProfileFieldRow& row : kProfileFields) {
    if (!profile_fields_detail::row_agrees(row)) return false;
  }
  return true;
}());

inline constexpr std::size_t kGitFieldCount = [] {
  std::size_t n = 0;
  for (const ProfileFieldRow& row : kProfileFields) n += row.is_git() ? 1 : 0;
  return n;
}();

namespace profile_fields_detail {

inline constexpr std::array<std::size_t, kGitFieldCount> kGitRowIndices = [] {
  std::array<std::size_t, kGitFieldCount> rows{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    if (kProfileFields[i].is_git()) rows[n++] = i;
  }
  return rows;
}();

template <std::size_t... I>
constexpr std::array<ProfileFieldRow, sizeof...(I)> git_rows(std::index_sequence<I...>) {
  return {kProfileFields[kGitRowIndices[I]]...};
}

}  // namespace profile_fields_detail

// The rows of the Git values, in order: the members of the activation input
// (its array form by position) and of the live answer.
inline constexpr std::array<ProfileFieldRow, kGitFieldCount> kGitFields =
    profile_fields_detail::git_rows(std::make_index_sequence<kGitFieldCount>());

// The leading required texts; an array form shorter than this fails.
inline constexpr std::size_t kRequiredProfileFields = [] {
  std::size_t n = 0;
  while (n < kProfileFieldCount && kProfileFields[n].member.kind == FieldKind::text) ++n;
  return n;
}();

// Calls visit(key, value) for each member `p` holds, in member order; the
// value is a text, a boolean or a list of texts.
template <class Visit>
void for_each_present_field(const Profile& p, Visit&& visit) {
  for (const ProfileFieldRow& row : kProfileFields) {
    const ProfileMember& m = row.member;
    switch (m.kind) {
      case FieldKind::text: visit(row.key, p.*m.text); break;
      case FieldKind::optional_text:
        if (const auto& text = p.*m.optional_text) visit(row.key, *text);
        break;
      case FieldKind::flag:
        if (const auto& flag = p.*m.flag) visit(row.key, *flag);
        break;
      case FieldKind::list:
        if (const auto& list = p.*m.list) visit(row.key, *list);
        break;
    }
  }
}

// "struct <name> with <count> elements", what a short array form is measured against.
std::string struct_length_expectation(std::string_view name, std::size_t count);

}  // namespace ostrel::model
