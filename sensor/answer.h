#pragma once
// What every sensor call returns: the value the sensor answered, or the kind
// of failure with the text the window's status line shows for it.

#include <cstdint>
#include <string>
#include <utility>

#include "link/line_failure.h"

// The value of an order that answers nothing but its acknowledgement.
struct Done {};

template <class T>
struct Answer {
  T value{};
  LineFailure failure = LineFailure::None;
  // The status line's text for this outcome (szStatus), success or failure.
  std::string text;
  // The sensor's error number when failure is ErrorReply, else 0.
  int errorReply = 0;

  explicit operator bool() const { return failure == LineFailure::None; }
};

// A failed answer of another type with the same failure; text replaces the
// failure's text when given.
template <class T, class U>
Answer<T> FailureOf(const Answer<U>& from, std::string text = {}) {
  Answer<T> answer;
  answer.failure = from.failure;
  answer.errorReply = from.errorReply;
  answer.text = text.empty() ? from.text : std::move(text);
  return answer;
}
