/*
 * Runs one request on the line and turns the globals the exchange leaves behind (head, szReadBuf,
 * szStatus) into an Answer. The reply's data is a view of szReadBuf, not a copy, so a caller
 * decodes it before the next request.
 */
#include "sensor/ask.h"

#include "link/exchange.h"
#include "link/frame.h"
#include "link/request.h"
#include "link/status_text.h"

Answer<Reply> Ask(std::uint8_t order, std::uint16_t argument, std::span<const std::uint8_t> data,
                  std::size_t atLeast) {
  Answer<Reply> answer;
  if (Request(order, argument, data) != 1) {
    answer.failure = LastExchangeFailure();
    // A failure the exchange did not name (it never ran) is still a failure.
    if (answer.failure == LineFailure::None) answer.failure = LineFailure::Busy;
    answer.errorReply = LastErrorReply();
    answer.text = szStatus.str();
    return answer;
  }
  // With atLeast 0 this never holds, so a reply of any announced length passes.
  if (head.length < atLeast) {
    answer.failure = LineFailure::BadReply;
    answer.text = szStatus.str();
    return answer;
  }
  answer.value = Reply{head.order, head.argument, head.length,
                       std::span<const std::uint8_t>(szReadBuf).subspan(FRAME_HEADER_SIZE)};
  return answer;
}
