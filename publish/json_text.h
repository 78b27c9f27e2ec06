#pragma once
// JSON text built a member at a time, on one line: what the command line
// prints and what goes to a plant's message broker are made of it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/json_string.h"

// A JSON object built a member at a time, on one line.
class JsonObject {
 public:
  JsonObject& Add(std::string_view name, std::int64_t value);
  JsonObject& Add(std::string_view name, std::string_view text);
  JsonObject& AddBool(std::string_view name, bool value);
  JsonObject& Add(std::string_view name, const JsonObject& object);
  template <typename T>
  JsonObject& AddArray(std::string_view name, std::span<const T> values) {
    Name(name);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text_ += ',';
      text_ += std::to_string(values[i]);
    }
    text_ += ']';
    return *this;
  }
  // "{...}" without a line end.
  [[nodiscard]] std::string Text() const { return "{" + text_ + "}"; }

 private:
  void Name(std::string_view name);
  std::string text_;
};
