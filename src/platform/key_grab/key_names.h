#pragma once
// A parsed accelerator in the form a GTK accelerator string takes
// ("<Control><Alt><Shift>g"): the modifiers, then the X key symbol name.

#include <optional>
#include <string>
#include <string_view>

#include "core/rules/accelerator.h"

namespace ostrel::key_grab {

// The X key symbol name of a key code ("KeyG" -> "g", "Enter" -> "Return",
// "NumpadAdd" -> "KP_Add"); nullopt for a code the parser never yields.
std::optional<std::string> keysym_name(std::string_view code);

// "<Control><Alt><Shift><Super>" as set, then the key symbol name.
std::optional<std::string> gtk_accelerator_text(const rules::Accelerator& accelerator);

}  // namespace ostrel::key_grab
