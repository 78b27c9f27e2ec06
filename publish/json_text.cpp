/*
 * Appends members to a text kept without its outer braces; each adder calls Name first for the
 * comma and key.
 */
#include "publish/json_text.h"

#include <array>
#include <cstdio>

void JsonObject::Name(std::string_view name) {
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
  // Text() supplies the braces; the nested object is copied, so later additions to it do not show
  // here.
  text_ += object.Text();
  return *this;
}
