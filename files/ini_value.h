#pragma once
// The text of INI values: escaping of strings and the integer grammar.

#include <cstdint>
#include <string>
#include <string_view>

// Backslash, double quote, tab, line feed and carriage return become \\ \" \t
// \n \r; the other control characters (0 to 31 and 127) become \xhh.
std::string IniEscape(std::string_view text);

// Undoes IniEscape: \n \r \t, \x with two hexadecimal digits of either case,
// and a backslash before any other character stands for that character.
std::string IniUnescape(std::string_view escaped);

enum class IniIntParse { kBlank, kInteger, kNotInteger };

// Blanks, at most one sign directly before the digits, decimal digits, then
// blanks only, within the 32-bit range. value is set for kInteger only.
IniIntParse IniParseInt(std::string_view text, std::int32_t* value);
