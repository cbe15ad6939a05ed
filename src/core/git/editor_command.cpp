#include "core/git/editor_command.h"

namespace ostrel::git {
namespace {

struct EditorCommand {
  std::string_view name;
  std::string_view command;
};

constexpr EditorCommand kEditorCommands[] = {
    {"code", "code --wait"},
    {"atom", "atom --wait"},
    {"subl", "subl -n -w"},
    {"sublime", "subl -n -w"},
    {"notepad++", "notepad++ -multiInst -notabbar -nosession -noPlugin"},
};

}  // namespace

std::string editor_config_value(std::string_view editor) {
  for (const EditorCommand& e : kEditorCommands) {
    if (e.name == editor) return std::string(e.command);
  }
  return std::string(editor);
}

std::string editor_from_config_value(std::string_view value) {
  // The first name listed for a command wins, so "subl" comes back before "sublime".
  for (const EditorCommand& e : kEditorCommands) {
    if (e.command == value) return std::string(e.name);
  }
  return std::string(value);
}

}  // namespace ostrel::git
