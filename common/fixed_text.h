#pragma once
// A text of fixed capacity that can never overflow: whatever is assigned or
// appended beyond N - 1 characters is cut off, and the buffer always ends in
// a zero byte. Used for the program's fixed-size texts (status line, version
// texts, host name, paths), which also keep their historical sizes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedText {
  static_assert(N >= 1, "room for the terminating zero is needed");

public:
  FixedText() = default;
  FixedText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose

  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  static constexpr std::size_t capacity() { return N - 1; }

  void assign(std::string_view text) {
    length_ = 0;
    append(text);
  }

  void append(std::string_view text) {
    const std::size_t room = capacity() - length_;
    const std::size_t count = std::min(room, text.size());
    std::copy_n(text.data(), count, buf_.data() + length_);
    length_ += count;
    buf_[length_] = '\0';
  }

  FixedText& operator+=(std::string_view text) {
    append(text);
    return *this;
  }

  void clear() { assign({}); }
  [[nodiscard]] bool empty() const { return length_ == 0; }
  [[nodiscard]] std::size_t size() const { return length_; }
  [[nodiscard]] std::string_view view() const { return {buf_.data(), length_}; }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  [[nodiscard]] const char* c_str() const { return buf_.data(); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose

  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

private:
  std::array<char, N> buf_{};
  std::size_t length_ = 0;
};
