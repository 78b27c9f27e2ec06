/*
 * Converts between the values a program uses and the text an INI store keeps. IniEscape and
 * IniUnescape are a pair: a string escaped by the first comes back unchanged from the second,
 * while the second also accepts escapes the first does not write. IniParseInt stands apart and
 * tells blank, integer and malformed text from each other.
 */
#include "files/ini_value.h"

#include <limits>

#include "files/ini_store_data.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// -1 marks a character that is not a hexadecimal digit, since 0 is a valid digit value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  const char lower = IniLower(c);
  if (lower >= 'a' && lower <= 'f') {
    return lower - 'a' + 10;
  }
  return -1;
}

}  // namespace

std::string IniEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and count as below 32; the
    // unsigned code lets them pass through unchanged.
    const auto code = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Zero is escaped like the other control characters, so that every
        // written file stays plain text.
        if (code < 32 || code == 127) {
          // Two digits, high half first: code 27 gives 1 and 11, written as \x1b.
          out += "\\x";
          out += kHexDigits[code >> 4];
          out += kHexDigits[code & 0x0f];
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string IniUnescape(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != '\\' || i + 1 == escaped.size()) {
      out += c;  // a lone backslash at the very end stays what it is
      continue;
    }
    const char next = escaped[++i];
    switch (next) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Each position is checked against the end first, so text that stops after \x or after one
        // digit counts as having no digit there.
        const int high = i + 1 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
        const int low = i + 2 < escaped.size() ? HexValue(escaped[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
          out += static_cast<char>(high * 16 + low);
          i += 2;
        } else {
          // Without two digits only the backslash is dropped, and the following characters are
          // read as usual: \xg1 becomes xg1.
          out += next;
        }
        break;
      }
      default:
        out += next;
    }
  }
  return out;
}

IniIntParse IniParseInt(std::string_view text, std::int32_t* value) {
  text = IniTrim(text);
  if (text.empty()) {
    return IniIntParse::kBlank;
  }
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with no digits after it is malformed, not blank.
  if (text.empty()) {
    return IniIntParse::kNotInteger;
  }
  // Accumulate as a negative number: the 32-bit range reaches one further
  // below zero than above it.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return IniIntParse::kNotInteger;
    }
    // Checking after each digit keeps the 64-bit number far from overflow, however many digits
    // follow. For "12" it goes 0, -1, -12.
    number = number * 10 - (c - '0');
    if (number < kLowest) {
      return IniIntParse::kNotInteger;
    }
  }
  // 2147483648 passes the loop as the lowest 32-bit value, but without a minus sign it is one too
  // large and is refused here.
  if (!negative) {
    number = -number;
    if (number > std::numeric_limits<std::int32_t>::max()) {
      return IniIntParse::kNotInteger;
    }
  }
  *value = static_cast<std::int32_t>(number);
  return IniIntParse::kInteger;
}
