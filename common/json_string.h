#pragma once
// A text as a JSON string, quotes included. The sensor's texts are bytes,
// not UTF-8: anything outside printable ASCII is given by its code, so the
// result is valid JSON whatever the bytes.

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

inline std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          std::array<char, 8> escaped{};
          std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
          out += escaped.data();
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}
