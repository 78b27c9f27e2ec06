/*
 * Reads fault rules from text, keeps them in a list and bends a reply frame the way they say.
 * ParseFaultRule makes a rule, FaultList::Add stores it, Take merges the rules that hit an order
 * into one ActiveFaults, and ShapeFrame turns that and the frame into a list of timed send steps.
 * The table kKinds drives the parser, the help text and Describe alike. Counts and random
 * generators live in the stored rules, so every call of Take may use some of them up.
 */
#include "sim/faults.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

namespace sim {
namespace {

constexpr int kMaxDelayMs = 60'000;
// The largest 32-bit int, because ToInt below parses into an int.
constexpr int kMaxSeed = 2'147'483'647;
constexpr int kMaxGarbage = 4096;
constexpr std::size_t kMaxChunks = 16;

// The fields after the kind are its name, the value's name, the value's inclusive limits, the
// options and the meaning. An empty value name tells the parser to expect no value. For chunks the
// limits apply to each size, not to their sum.
constexpr std::array<FaultKindInfo, 12> kKinds = {{
    {FaultKind::kDrop, "drop", "", 0, 0, "", "no reply"},
    {FaultKind::kDelay, "delay", "MS", 0, kMaxDelayMs, "", "the reply MS milliseconds late"},
    {FaultKind::kCorruptHeader, "corrupt-header", "", 0, 0, "", "a wrong header check byte"},
    {FaultKind::kCorruptData, "corrupt-data", "", 0, 0, "",
     "a wrong data check byte, the header still valid"},
    {FaultKind::kError, "error", "ARG", 0, 0xFFFF, "",
     "an error reply with argument ARG instead of the answer"},
    {FaultKind::kChunks, "chunks", "SIZES", 1, kMaxGarbage, "[pause MS]",
     "the reply in pieces of the comma-separated SIZES (such as 3,20; at most 16), then the "
     "rest, MS apart (default 20)"},
    {FaultKind::kBytewise, "bytewise", "", 0, 0, "[pause MS]",
     "the reply one byte at a time, MS apart (default 2)"},
    {FaultKind::kLength, "length", "N", 0, 0xFFFF, "",
     "a header that announces N data bytes, its check byte still valid"},
    {FaultKind::kGarbage, "garbage", "N", 1, kMaxGarbage, "", "N bytes of noise before the reply"},
    {FaultKind::kPad, "pad", "N", 1, kMaxGarbage, "",
     "N more data bytes behind the record, still a valid frame"},
    {FaultKind::kClose, "close", "", 0, 0, "", "hang up instead of replying"},
    {FaultKind::kRelabel, "relabel", "ORDER", 0, 0xFF, "",
     "the reply under order ORDER, still a valid frame"},
}};

// Decimal only, and the whole text must be the number: "0x10" stops at the x and is refused.
std::optional<int> ToInt(std::string_view text, int lo, int hi) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
    return std::nullopt;
  }
  return v;
}

// A percentage above 0 and at most 100, such as "1" or "0.25".
std::optional<double> ToPercent(std::string_view text) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Written as a negated range so that NaN, which from_chars can read, is refused as well.
  if (ec != std::errc() || end != text.data() + text.size() || !(v > 0.0 && v <= 100.0)) {
    return std::nullopt;
  }
  return v;
}

// Runs of blanks give no empty words. The results are views into text and must not outlive it.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
      ++i;
    }
    if (i > start) {
      words.push_back(text.substr(start, i - start));
    }
  }
  return words;
}

bool ParseChunks(std::string_view text, const FaultKindInfo& kind, std::vector<int>& chunks) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const auto size = ToInt(text.substr(0, comma), kind.lo, kind.hi);
    // Checked before the push, so a 17th size makes the whole rule fail instead of being dropped
    // silently.
    if (!size || chunks.size() == kMaxChunks) {
      return false;
    }
    chunks.push_back(*size);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return !chunks.empty();
}

bool ParseValue(FaultRule& rule, const FaultKindInfo& kind, std::string_view text) {
  if (rule.kind == FaultKind::kChunks) {
    return ParseChunks(text, kind, rule.chunks);
  }
  const std::optional<int> v = ToInt(text, kind.lo, kind.hi);
  // The 0 stored on failure is never used, since ParseFaultRule then discards the rule.
  rule.value = v.value_or(0);
  return v.has_value();
}

const FaultKindInfo& InfoOf(FaultKind kind) {
  // The result is dereferenced without a check, so each FaultKind needs its row in kKinds.
  return *std::find_if(kKinds.begin(), kKinds.end(),
                       [&](const FaultKindInfo& k) { return k.kind == kind; });
}

}  // namespace

std::span<const FaultKindInfo> FaultKinds() {
  return kKinds;
}

// Gives "chunks SIZES [pause MS]" for a kind with both parts and just "drop" for one with neither.
std::string FaultSynopsis(const FaultKindInfo& kind) {
  std::string text(kind.name);
  for (const std::string_view part : {kind.value, kind.options}) {
    if (!part.empty()) {
      text += ' ';
      text += part;
    }
  }
  return text;
}

std::string FaultKindNames() {
  std::string names;
  for (const FaultKindInfo& kind : kKinds) {
    names += (names.empty() ? "" : ", ") + std::string(kind.name);
  }
  return names;
}

// The first word is the kind, the next its value if it takes one, and the rest are options in any
// order: "delay 500 count 2 order 3". An option given twice keeps the later value. The error text
// is written only when nullopt is returned.
std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string& error) {
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) {
    error = "fault kind missing";
    return std::nullopt;
  }
  const auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                                 [&](const FaultKindInfo& k) { return k.name == words[0]; });
  if (kind == kKinds.end()) {
    error = "unknown fault kind '" + std::string(words[0]) + "'; kinds: " + FaultKindNames();
    return std::nullopt;
  }
  FaultRule rule;
  rule.kind = kind->kind;
  // Set before the options are read, so that "pause" can replace the default.
  if (rule.kind == FaultKind::kChunks) {
    rule.pause_ms = 20;
  } else if (rule.kind == FaultKind::kBytewise) {
    rule.pause_ms = 2;
  }
  // Remembers that "count" or "always" was given. Whether the rule is random, and so needs a
  // different default, is certain only after the last option.
  bool counted = false;
  std::size_t i = 1;
  if (!kind->value.empty()) {
    if (i >= words.size() || !ParseValue(rule, *kind, words[i])) {
      error = "bad or missing value for '" + std::string(kind->name) + "'";
      return std::nullopt;
    }
    ++i;
  }
  for (; i < words.size(); ++i) {
    const std::string_view key = words[i];
    if (key == "always") {
      rule.count = 0;
      counted = true;
      continue;
    }
    const bool has_value = i + 1 < words.size();
    // Handled apart from the options below because its value is a fraction, not an int.
    if (key == "random" && has_value) {
      const auto percent = ToPercent(words[i + 1]);
      if (!percent) {
        error = "bad option 'random'";
        return std::nullopt;
      }
      rule.percent = *percent;
      ++i;
      continue;
    }
    // Stays empty for an unknown option, a missing value, a value out of range, or "pause" on a
    // kind that has no pauses. All of these end in the one error below, so the fallback values
    // never reach a caller.
    std::optional<int> v;
    if (key == "count" && has_value) {
      v = ToInt(words[i + 1], 1, 1'000'000);
      rule.count = v.value_or(1);
      counted = true;
    } else if (key == "seed" && has_value) {
      v = ToInt(words[i + 1], 0, kMaxSeed);
      rule.seed = static_cast<std::uint32_t>(v.value_or(0));
    } else if (key == "order" && has_value) {
      v = ToInt(words[i + 1], 0, 255);
      rule.order = v.value_or(-1);
    } else if (key == "pause" && has_value &&
               (rule.kind == FaultKind::kChunks || rule.kind == FaultKind::kBytewise)) {
      v = ToInt(words[i + 1], 0, kMaxDelayMs);
      rule.pause_ms = v.value_or(0);
    }
    if (!v) {
      error = "bad option '" + std::string(key) + "'";
      return std::nullopt;
    }
    ++i;
  }
  if (rule.percent > 0.0) {
    // A random rule goes on hitting until cleared, unless a count says otherwise.
    if (!counted) rule.count = 0;
    // Done after the loop because "seed" may follow "random". Each rule has its own generator, so
    // the same seed gives the same draws whatever other rules exist.
    rule.draw.seed(rule.seed);
  }
  return rule;
}

// Writes the rule in the parser's own order of words, with the defaults filled in: "chunks 3,20"
// comes back with "pause 20". The count is what is left, since Take counts it down. The "injected"
// tally is not an option the parser knows.
std::string Describe(const FaultRule& rule) {
  const FaultKindInfo& kind = InfoOf(rule.kind);
  std::ostringstream out;
  out << kind.name;
  if (rule.kind == FaultKind::kChunks) {
    for (std::size_t i = 0; i < rule.chunks.size(); ++i) {
      out << (i == 0 ? " " : ",") << rule.chunks[i];
    }
  } else if (!kind.value.empty()) {
    out << ' ' << rule.value;
  }
  if (rule.kind == FaultKind::kChunks || rule.kind == FaultKind::kBytewise) {
    out << " pause " << rule.pause_ms;
  }
  if (rule.order >= 0) {
    out << " order " << rule.order;
  }
  if (rule.percent > 0.0) {
    out << " random " << rule.percent << " seed " << rule.seed;
  }
  if (rule.count == 0) {
    out << " always";
  } else {
    out << " count " << rule.count;
  }
  if (rule.percent > 0.0) {
    out << " injected " << rule.injected;
  }
  return out.str();
}

bool FaultList::Add(FaultRule rule) {
  if (rules_.size() >= kMaxRules) {
    return false;
  }
  rules_.push_back(std::move(rule));
  return true;
}

// Rules apply in the order they were added. Delays, garbage and padding add up, so delays of 100
// and 200 make 300 ms; for the other kinds with a value the last rule that hits wins.
ActiveFaults FaultList::Take(int order) {
  ActiveFaults f;
  for (FaultRule& rule : rules_) {
    if (rule.order >= 0 && rule.order != order) {
      continue;
    }
    // Drawn only after the order matched, so replies to other orders don't advance the generator
    // and shift the sequence of hits. A percentage of 25 becomes a probability of 0.25.
    if (rule.percent > 0.0 && !std::bernoulli_distribution(rule.percent / 100.0)(rule.draw)) {
      continue;
    }
    ++rule.injected;
    switch (rule.kind) {
      case FaultKind::kDrop:
        f.drop = true;
        break;
      case FaultKind::kDelay:
        f.delay_ms += rule.value;
        break;
      case FaultKind::kCorruptHeader:
        f.corrupt_header = true;
        break;
      case FaultKind::kCorruptData:
        f.corrupt_data = true;
        break;
      case FaultKind::kError:
        f.error = static_cast<std::uint16_t>(rule.value);
        break;
      case FaultKind::kChunks:
        f.chunks = rule.chunks;
        f.pause_ms = rule.pause_ms;
        break;
      case FaultKind::kBytewise:
        f.bytewise = true;
        // Shares the pause with chunks: if both kinds hit, the later rule's pause holds, and
        // ShapeFrame sends byte by byte.
        f.pause_ms = rule.pause_ms;
        break;
      case FaultKind::kLength:
        f.length = static_cast<std::uint16_t>(rule.value);
        break;
      case FaultKind::kGarbage:
        f.garbage += rule.value;
        break;
      case FaultKind::kPad:
        f.pad += rule.value;
        break;
      case FaultKind::kClose:
        f.close = true;
        break;
      case FaultKind::kRelabel:
        f.relabel = static_cast<std::uint8_t>(rule.value);
        break;
    }
    // A count of 2 goes to 1 on the first hit and through 0 to -1 on the second. The extra mark is
    // needed because 0 already means "always".
    if (rule.count > 0 && --rule.count == 0) {
      rule.count = -1;  // used up; removed below ("always" rules keep their 0)
    }
  }
  // Erasing inside the loop above would invalidate its iterators.
  std::erase_if(rules_, [](const FaultRule& r) { return r.count < 0; });
  return f;
}

// A drop outranks a close, and both outrank every change to the frame. The error fault plays no
// part here.
SendPlan ShapeFrame(Bytes frame, const ActiveFaults& f, int baud_after) {
  if (f.drop) {
    // Even without a reply a baud rate of 0 or more has to get through, so it travels in a step
    // without bytes. Otherwise the plan is empty.
    if (baud_after < 0) {
      return {};
    }
    SendStep step;
    step.baud_after = baud_after;
    return {step};
  }
  if (f.close) {
    SendStep step;
    step.delay_ms = f.delay_ms;
    step.close_after = true;
    step.baud_after = baud_after;
    return {step};
  }
  // The changes below write header bytes 1 to 7, so a shorter frame is sent as it is. Their order
  // matters: padding sets the true length and would overwrite a false one, and the header check
  // byte is spoiled last because resealing would repair it.
  if (frame.size() >= kHeaderSize) {
    if (f.pad > 0) {
      // What a newer firmware might send: the record, then more, all of it checked.
      const std::size_t room =
          kHeaderSize + kMaxFrameData - std::min(frame.size(), kHeaderSize + kMaxFrameData);
      for (std::size_t i = 0; i < std::min<std::size_t>(static_cast<std::size_t>(f.pad), room);
           ++i) {
        // A fixed pattern (7, 36, 65 and so on), so the same rule gives the same bytes each time.
        frame.push_back(static_cast<std::uint8_t>((i * 29 + 7) & 0xFF));
      }
      const auto length = static_cast<std::uint16_t>(frame.size() - kHeaderSize);
      // Low byte first: a length of 300, 0x012C, is stored as 0x2C, 0x01.
      frame[4] = static_cast<std::uint8_t>(length & 0xFF);
      frame[5] = static_cast<std::uint8_t>(length >> 8);
      frame[6] = Crc8(std::span<const std::uint8_t>(frame).subspan(kHeaderSize));
      ResealHeader(frame);
    }
    if (f.relabel) {
      frame[1] = *f.relabel;
      ResealHeader(frame);
    }
    if (f.length) {
      frame[4] = static_cast<std::uint8_t>(*f.length & 0xFF);
      frame[5] = static_cast<std::uint8_t>(*f.length >> 8);
      ResealHeader(frame);
    }
    if (f.corrupt_data) {
      // Flipping all bits is certain to change the byte. The reseal then makes the header valid
      // again, so only the data check fails.
      frame[6] ^= 0xFF;
      ResealHeader(frame);
    }
    if (f.corrupt_header) {
      frame[7] ^= 0xFF;
    }
  }
  Bytes out;
  out.reserve(static_cast<std::size_t>(f.garbage) + frame.size());
  for (int i = 0; i < f.garbage; ++i) {
    // Noise without the start byte, so a receiver that hunts for 0x55 finds the frame.
    const auto b = static_cast<std::uint8_t>((i * 73 + 41) & 0xFF);
    // The pattern does reach the start byte: i = 204 gives 14933, whose low byte is 0x55.
    out.push_back(b == kStartByte ? 0x54 : b);
  }
  out.insert(out.end(), frame.begin(), frame.end());

  std::vector<std::size_t> sizes;
  std::size_t left = out.size();
  if (f.bytewise) {
    sizes.assign(left, 1);
  } else {
    for (int c : f.chunks) {
      // Sizes count from the start of the noise, not of the frame, and are cut to what is left. A
      // reply of 30 bytes with chunks 3,20 goes out as 3, 20 and 7.
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(c), left);
      if (n == 0) {
        break;
      }
      sizes.push_back(n);
      left -= n;
    }
    // Adds the rest behind the last chunk or, without chunks, the whole reply as one piece.
    if (left > 0 || sizes.empty()) {
      sizes.push_back(left);
    }
  }
  SendPlan plan;
  std::size_t at = 0;
  for (std::size_t n : sizes) {
    SendStep step;
    // The delay comes once, before the first piece; the pause separates the others. A delay of 100
    // and a pause of 20 over three pieces wait 100, 20 and 20 ms.
    step.delay_ms = plan.empty() ? f.delay_ms : f.pause_ms;
    step.bytes.assign(out.begin() + static_cast<std::ptrdiff_t>(at),
                      out.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    plan.push_back(std::move(step));
  }
  // Only the last step carries the new rate, so it comes with the end of the reply and not between
  // its pieces.
  plan.back().baud_after = baud_after;
  return plan;
}

}  // namespace sim
