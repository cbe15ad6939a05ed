#pragma once
// The command line that opens a link through cmd's start command, with the
// URL escaped so that cmd interprets none of its characters: it can neither
// end the command, add another one, redirect, nor expand a variable. Plain
// text work, built and tested everywhere; the Windows link opener runs it.

#include <string>
#include <string_view>

namespace ostrel::links {

// Each of ^ & | < > ( ) ! is preceded by a caret, which makes cmd take it
// literally. A "%" cannot be escaped on cmd's command line, so each is
// followed by "%cd:~,%", an empty piece of a variable that always exists:
// it expands to nothing and leaves no "%" that could open or close a
// variable name. Characters that would end start's argument or toggle cmd's
// quoting (white space, control characters and the double quote) are
// percent-encoded as a browser encodes them in a URL, their "%" written the
// same way. Every other byte, UTF-8 included, passes unchanged.
std::string escape_url_for_cmd(std::string_view url);

// cmd /C start "" <escaped URL>: the empty title keeps start from taking
// the URL for one.
std::string cmd_start_command_line(std::string_view url);

}  // namespace ostrel::links
