#pragma once
// The rules every profile field obeys. Each rule trims its argument by
// Unicode White_Space (the caller's text is never changed), counts lengths in
// UTF-8 bytes, compares case-sensitively, and returns the first failing
// test's message. An empty trimmed text means "not set" and passes, except
// for validate_identity and validate_ssh_host. Thread-safe: no state.

#include <string_view>

#include "core/base/result.h"

namespace ostrel::rules {

// The host that the SSH test suggests by default; also named in the host rule's message.
inline constexpr std::string_view kDefaultSshTestHost = "github.com";

Status validate_identity(std::string_view name, std::string_view email);
Status validate_editor(std::string_view editor);
Status validate_autocrlf(std::string_view value);
Status validate_color_ui(std::string_view value);
Status validate_default_branch(std::string_view branch);
Status validate_push_default(std::string_view value);
// Yes for exactly the values validate_push_default accepts (the empty text included).
bool is_valid_push_default(std::string_view value);
Status validate_signing(std::string_view mode, std::string_view key);
Status validate_ssh_host(std::string_view host);

}  // namespace ostrel::rules
