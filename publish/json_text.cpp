/*
 * Members gather as text without the outer braces, which Text adds on demand, so an object can be
 * nested or extended at any time. Names and texts both go through JsonString for quoting; a name
 * added twice appears twice.
 */
#include "publish/json_text.h"

#include <array>
#include <cstdio>

void JsonObject::Name(std::string_view name) {
  // Empty text means this is the first member, so only later ones get a comma: "a":1 and then
  // ,"b":2.
  if (!text_.empty()) text_ += ',';
  text_ += JsonString(name);
  text_ += ':';
}

JsonObject& JsonObject::Add(std::string_view name, std::int64_t value) {
  Name(name);
  text_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view name, std::string_view text) {
  Name(name);
  text_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::AddBool(std::string_view name, bool value) {
  Name(name);
  text_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Add(std::string_view name, const JsonObject& object) {
  Name(name);
  // The nested object goes in as it reads now; members added to it later do not show up here.
  text_ += object.Text();
  return *this;
}

std::string JsonString(std::string_view text) {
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
          // Sensor texts are bytes, not UTF-8: anything outside ASCII is
          // given by its code, so the line stays valid JSON.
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
