#pragma once
// The rules every profile field obeys. Each rule trims its argument by
// Unicode White_Space (the caller's text is never changed), counts lengths in
// UTF-8 bytes, compares case-sensitively, and returns the first failing
// test's message. An empty trimmed text means "not set" and passes, except
// for validate_identity and validate_ssh_host. Thread-safe: no state.

#include <string_view>

#include "core/rules/rule_error.h"

namespace ostrel {

// The host that the SSH test suggests by default; also named in the host rule's message.
inline constexpr std::string_view kDefaultSshTestHost = "github.com";

RuleError validate_identity(std::string_view name, std::string_view email);
RuleError validate_editor(std::string_view editor);
RuleError validate_autocrlf(std::string_view value);
RuleError validate_color_ui(std::string_view value);
RuleError validate_default_branch(std::string_view branch);
RuleError validate_push_default(std::string_view value);
// Yes for exactly the values validate_push_default accepts (the empty text included).
bool is_valid_push_default(std::string_view value);
RuleError validate_signing(std::string_view mode, std::string_view key);
RuleError validate_ssh_host(std::string_view host);

}  // namespace ostrel
