/*
 * Reads a recording of one of four kinds into a list of evidence records, telling the kind by how
 * the content begins and not by the file's name. ReadEvidenceFile loads the whole file and picks
 * one reader to fill the result. The two text forms of run gather their values in RunValues and
 * meet in RecordOf; the recorder and capture readers build an EvaluationRecord and work out the
 * arrival themselves. A bad line or frame is counted in skipped and reading goes on, while a
 * problem with the file as a whole ends it with an error.
 */
#include "files/evidence_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "files/capture_file.h"
#include "files/whole_file.h"
#include "link/captured_frame.h"
#include "link/frame.h"

namespace {

using Clock = std::chrono::system_clock;

// The first block of a pcapng file, as its first four bytes.
constexpr std::array<std::uint8_t, 4> kPcapngMagic = {0x0A, 0x0D, 0x0D, 0x0A};
// The recorder file's first header line begins so, and six lines make its header.
constexpr std::string_view kRecorderDate = "Date:\t";
constexpr int kRecorderHeaderLines = 6;

// The members and columns a record of run is read from.
enum Member : std::size_t { kHitVector, kFreq, kAmpl, kArea, kVlen, kExpt, kTime, kMembers };
// In the order of Member, whose values index this table and the CSV columns and number the bits of
// RunValues::found. The six words come before time, so that kTime is also their count.
constexpr std::array<std::string_view, kMembers> kMemberNames = {
    "hit_vector", "freq", "ampl", "area", "vlen", "expt", "time"};

std::optional<Member> MemberNamed(std::string_view name) {
  for (std::size_t m = 0; m < kMembers; ++m) {
    if (kMemberNames[m] == name) return static_cast<Member>(m);
  }
  return std::nullopt;
}

// The whole text must be digits: from_chars takes no blank or plus sign, for an unsigned type no
// minus either, and end must reach the text's end. So "12" gives 12, while "12a", "" and "65536"
// give nothing.
std::optional<std::uint16_t> Word(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Digits [at, at + n) of text as a number.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t n) {
  // The bound is checked here, so callers may ask for places beyond a short text; RecorderStart
  // does so before it looks at the sizes.
  if (at + n > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "2025-03-14T09:26:53.589Z", UTC to the millisecond, as run writes it.
std::optional<Clock::time_point> MillisecondTimeFromText(std::string_view text) {
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
    return std::nullopt;
  }
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  const auto milli = Digits(text, 20, 3);
  if (!year || !month || !day || !hour || !minute || !second || !milli) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // ok() turns down dates such as 30 February. Second 60 is let through, as in a leap second, and
  // carries over: 23:59:60 becomes 00:00:00 of the next day.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  return Clock::time_point(std::chrono::sys_days(date)) + std::chrono::hours(*hour) +
         std::chrono::minutes(*minute) + std::chrono::seconds(*second) +
         std::chrono::milliseconds(*milli);
}

// What a line of run gives: the words of the members, and the time's text.
struct RunValues {
  std::array<std::uint16_t, kTime> words{};
  // A view into the line or the parsed JSON, whichever gave it; that text must live until RecordOf
  // has run.
  std::string_view time;
  unsigned found = 0;  // a bit per member
  void Set(Member m) { found |= 1U << m; }
  // Seven members take bits 0 to 6, so a full set is 127. Setting a member twice changes nothing,
  // where a plain counter would be fooled.
  [[nodiscard]] bool Complete() const { return found == (1U << kMembers) - 1; }
};

// The common gate for JSON and CSV lines: a missing member or an unreadable time gives nothing,
// and the reader counts the line as skipped.
std::optional<EvidenceRecord> RecordOf(const RunValues& v) {
  if (!v.Complete()) return std::nullopt;
  const auto arrival = MillisecondTimeFromText(v.time);
  if (!arrival) return std::nullopt;
  EvaluationRecord r{};
  r.hitVector = v.words[kHitVector];
  r.freq = v.words[kFreq];
  r.ampl = v.words[kAmpl];
  r.area = v.words[kArea];
  r.vlen = v.words[kVlen];
  r.expt = v.words[kExpt];
  return EvidenceOf(r, *arrival);
}

// Run's JSON line as run writes it: an object of numbers, arrays of numbers
// and strings without escapes. Anything else (nothing but the result tells)
// is left to the general parser.
class JsonLineScanner {
 public:
  explicit JsonLineScanner(std::string_view line) : s_(line) {}

  // Nothing when the line is not of run's simple form.
  std::optional<RunValues> Scan() {
    RunValues v;
    Blank();
    if (!Take('{')) return std::nullopt;
    Blank();
    if (Take('}')) return End(v);
    for (;;) {
      const auto name = String();
      if (!name) return std::nullopt;
      Blank();
      if (!Take(':')) return std::nullopt;
      Blank();
      const auto member = MemberNamed(*name);
      // A member of unknown name still has its value scanned, to move past it; a known one that is
      // repeated keeps its last value.
      if (!Value(member, v)) return std::nullopt;
      Blank();
      if (Take('}')) return End(v);
      if (!Take(',')) return std::nullopt;
      Blank();
    }
  }

 private:
  std::optional<RunValues> End(const RunValues& v) {
    Blank();
    // Text left after the closing brace makes the scan fail, which leaves the general parser to
    // judge the line.
    return at_ == s_.size() ? std::optional(v) : std::nullopt;
  }

  void Blank() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r')) ++at_;
  }

  bool Take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  std::optional<std::string_view> String() {
    if (!Take('"')) return std::nullopt;
    const std::size_t begin = at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      if (s_[at_] == '\\') return std::nullopt;
      ++at_;
    }
    if (at_ == s_.size()) return std::nullopt;
    // The length uses at_ before its increment, which then steps over the closing quote. For
    // "freq" with begin 1, at_ stops at 5: four characters are returned and at_ becomes 6.
    return s_.substr(begin, at_++ - begin);
  }

  std::optional<std::string_view> Number() {
    const std::size_t begin = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    if (at_ == begin) return std::nullopt;
    return s_.substr(begin, at_ - begin);
  }

  bool Value(std::optional<Member> member, RunValues& v) {
    if (at_ >= s_.size()) return false;
    if (s_[at_] == '"') {
      const auto text = String();
      if (!text) return false;
      if (member == kTime) {
        v.time = *text;
        v.Set(kTime);
      }
      // A string passes for time or for an unknown member; for one of the six words it fails the
      // scan.
      return !member || member == kTime;
    }
    if (s_[at_] == '[') {
      ++at_;
      Blank();
      if (Take(']')) return !member;
      for (;;) {
        if (!Number()) return false;
        Blank();
        if (Take(']')) return !member;
        if (!Take(',')) return false;
        Blank();
      }
    }
    const auto number = Number();
    if (!number) return false;
    // A fraction or an exponent is not run's.
    if (at_ < s_.size() && (s_[at_] == '.' || s_[at_] == 'e' || s_[at_] == 'E')) return false;
    if (!member) return true;
    if (member == kTime) return false;
    const auto word = Word(*number);
    if (!word) return false;
    v.words[*member] = *word;
    v.Set(*member);
    return true;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

std::optional<EvidenceRecord> JsonLineRecord(std::string_view line) {
  // A finished scan is final: when RecordOf refuses its values, the general parser is not tried,
  // as the line was already understood.
  if (auto v = JsonLineScanner(line).Scan()) return RecordOf(*v);
  // Any other JSON text (blanks, escapes, members of a broker's payload) is
  // read by the general parser, slower but rare.
  const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
  // With exceptions off, bad JSON comes back as a discarded value rather than a throw, and so
  // costs one line instead of the whole file.
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  RunValues v;
  for (std::size_t m = 0; m < kMembers; ++m) {
    const auto it = json.find(kMemberNames[m]);
    if (it == json.end()) return std::nullopt;
    if (m == kTime) {
      if (!it->is_string()) return std::nullopt;
      // The view points into json, which lives to the end of this function, past the RecordOf
      // call.
      v.time = it->get_ref<const std::string&>();
    } else {
      // Compared at 64 bits before narrowing, as 65537 would otherwise become 1. Negative numbers
      // and fractions, even 12.0, are not unsigned numbers to the parser.
      if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xFFFF) return std::nullopt;
      v.words[m] = static_cast<std::uint16_t>(it->get<std::uint64_t>());
    }
    v.Set(static_cast<Member>(m));
  }
  return RecordOf(v);
}

// Calls each(line) for every line of text without its line end; the last
// piece is a line too when it holds anything.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  std::size_t at = 0;
  // A final line end adds no empty line: after it, at equals the size and the loop stops. "a\r\nb"
  // gives "a" and then "b".
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool whole = end != std::string_view::npos;
    if (!whole) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line, whole);
    at = whole ? end + 1 : end;
  }
}

std::string_view FirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The columns of run's CSV header that carry the record's members; nothing
// when one is missing.
std::optional<std::array<std::size_t, kMembers>> CsvColumns(std::string_view header) {
  std::array<std::size_t, kMembers> columns{};
  unsigned found = 0;
  std::size_t column = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = header.find(',', at);
    const std::string_view name = header.substr(at, comma - at);
    // The first column of a name wins. In a header that begins "id,freq,time", freq gets column 1
    // and time column 2.
    if (const auto m = MemberNamed(name); m && (found & (1U << *m)) == 0) {
      columns[*m] = column;
      found |= 1U << *m;
    }
    if (comma == std::string_view::npos) break;
    at = comma + 1;
    ++column;
  }
  if (found != (1U << kMembers) - 1) return std::nullopt;
  return columns;
}

std::optional<EvidenceRecord> CsvLineRecord(std::string_view line,
                                            const std::array<std::size_t, kMembers>& columns,
                                            std::size_t columnCount) {
  // The fields of the line, each once.
  std::array<std::string_view, 64> fields{};
  std::size_t n = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = line.find(',', at);
    // The check comes before the store, so 64 fields fit and a 65th makes the line unusable
    // instead of running past the array.
    if (n == fields.size()) return std::nullopt;
    fields[n++] = line.substr(at, comma - at);
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  // With more or fewer fields than the header, values may have shifted under the wrong names, so
  // the line is refused. This also keeps the indices in columns within the fields filled above.
  if (n != columnCount) return std::nullopt;
  RunValues v;
  for (std::size_t m = 0; m < kMembers; ++m) {
    const std::string_view field = fields[columns[m]];
    if (m == kTime) {
      v.time = field;
    } else {
      const auto word = Word(field);
      if (!word) return std::nullopt;
      v.words[m] = *word;
    }
    v.Set(static_cast<Member>(m));
  }
  return RecordOf(v);
}

void ReadJsonLines(std::string_view text, EvidenceFile& file) {
  file.kind = EvidenceFileKind::RunJsonLines;
  file.carries = {ALL_FEATURES, true};
  ForEachLine(text, [&](std::string_view line, bool) {
    if (line.empty()) return;
    if (auto record = JsonLineRecord(line)) {
      file.records.push_back(*record);
    } else {
      ++file.skipped;
    }
  });
}

void ReadCsv(std::string_view text, const std::array<std::size_t, kMembers>& columns,
             EvidenceFile& file) {
  file.kind = EvidenceFileKind::RunCsv;
  file.carries = {ALL_FEATURES, true};
  const std::string_view header = FirstLine(text);
  const std::size_t columnCount =
      static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
  bool first = true;
  ForEachLine(text, [&](std::string_view line, bool) {
    // The exchange drops the header line without counting it as skipped; blank lines are not
    // counted either.
    if (std::exchange(first, false) || line.empty()) return;
    if (auto record = CsvLineRecord(line, columns, columnCount)) {
      file.records.push_back(*record);
    } else {
      ++file.skipped;
    }
  });
}

// The value after the label of a recorder header line ("Date:\t03-01-2027").
std::string_view HeaderValue(std::string_view line) {
  const std::size_t tab = line.find('\t');
  return tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
}

// The recorder's start: its date (MM-DD-YYYY) and time (HH:MM:SS) in the
// local time of the machine that recorded, read as this machine's.
std::optional<Clock::time_point> RecorderStart(std::string_view date, std::string_view time) {
  const auto month = Digits(date, 0, 2);
  const auto day = Digits(date, 3, 2);
  const auto year = Digits(date, 6, 4);
  const auto hour = Digits(time, 0, 2);
  const auto minute = Digits(time, 3, 2);
  const auto second = Digits(time, 6, 2);
  if (date.size() != 10 || time.size() != 8 || !month || !day || !year || !hour || !minute ||
      !second) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = *year - 1900;
  local.tm_mon = *month - 1;
  local.tm_mday = *day;
  local.tm_hour = *hour;
  local.tm_min = *minute;
  local.tm_sec = *second;
  // A negative value has mktime work out whether daylight saving time held on that date, so the
  // hour is read as a wall clock showed it.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return Clock::from_time_t(t);
}

// A sample line: AMPL, FREQ, the sensor value, EXPT in whole milliseconds, AREA.
std::optional<EvaluationRecord> RecorderLine(std::string_view line) {
  std::array<std::uint16_t, 5> words{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::size_t tab = line.find('\t', at);
    // The tab must be missing after the fifth value and nowhere before: four values or six both
    // fail.
    if ((tab == std::string_view::npos) != (i + 1 == words.size())) return std::nullopt;
    const auto word = Word(line.substr(at, tab - at));
    if (!word) return std::nullopt;
    words[i] = *word;
    at = tab + 1;
  }
  // Whole milliseconds give no more than 65 of them in the record's microseconds.
  constexpr unsigned kMostMilliseconds = 0xFFFF / 1000;
  if (words[3] > kMostMilliseconds) return std::nullopt;
  EvaluationRecord r{};
  r.ampl = words[0];
  r.freq = words[1];
  r.level = words[2];
  // 65 milliseconds become 65000, which fits 16 bits; 66 would need 66000 and was refused above.
  r.expt = static_cast<std::uint16_t>(words[3] * 1000U);
  r.area = words[4];
  // The line has no hit vector, so this constant takes its place; fields not set here keep what
  // r{} gave them.
  r.hitVector = NO_ROW_MATCHED;
  return r;
}

bool ReadRecorderFile(std::string_view text, EvidenceFile& file, std::string& problem) {
  file.kind = EvidenceFileKind::RecorderFile;
  file.carries = {
      static_cast<FeatureSet>(Bit(Feature::Freq) | Bit(Feature::Ampl) | Bit(Feature::Area)), false};
  std::array<std::string_view, kRecorderHeaderLines> header{};
  int line = 0;
  Clock::time_point start{};
  bool started = false;  // the header gave the start
  double increment = 0.0;
  std::uint64_t sample = 0;
  ForEachLine(text, [&](std::string_view l, bool) {
    if (line < kRecorderHeaderLines) {
      header[static_cast<std::size_t>(line++)] = l;
      if (line == kRecorderHeaderLines) {
        const auto first = RecorderStart(HeaderValue(header[0]), HeaderValue(header[1]));
        const std::string_view inc = HeaderValue(header[2]);
        const auto [end, ec] = std::from_chars(inc.data(), inc.data() + inc.size(), increment);
        started = first && ec == std::errc() && end == inc.data() + inc.size() && increment >= 0.0;
        if (started) start = *first;
      }
      return;
    }
    // Without a start there is no arrival to give: the file is refused below.
    if (l.empty() || !started) return;
    // Taken before the line is parsed, so an unusable sample still uses up its place in time. With
    // an increment of 0.5, the third sample has index 2 and arrives 1 second after the start,
    // whether or not the second one could be read.
    const std::uint64_t index = sample++;
    const auto record = RecorderLine(l);
    if (!record) {
      ++file.skipped;
      return;
    }
    const auto offset = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(increment * static_cast<double>(index)));
    file.records.push_back(EvidenceOf(*record, start + offset));
  });
  if (!started) {
    problem = "a recorder file without its whole header (date, time, increment)";
    return false;
  }
  return true;
}

// A record in a captured frame: a good reply to ORD_RAW or a record the
// sensor sent by itself, 90 data bytes (or more, of which the first 90 count).
std::optional<EvaluationRecord> CapturedRecord(const CapturedFrame& frame) {
  const auto& b = frame.bytes;
  // From here on the header and RAW_SIZE data bytes are known to be present, so the fixed spans
  // and indexes below stay in bounds.
  if (b.size() < FRAME_HEADER_SIZE + RAW_SIZE) return std::nullopt;
  if (!HeaderBytesValid(std::span<const std::uint8_t>(b).first<FRAME_HEADER_SIZE>())) {
    return std::nullopt;
  }
  // The data length has its low byte first: b[4] of 90 and b[5] of 0 give 90, while b[5] of 1
  // would add 256.
  const std::size_t length = static_cast<std::size_t>(b[4] | (b[5] << 8));
  if (b[1] != ORD_RAW || length < RAW_SIZE || b.size() < FRAME_HEADER_SIZE + length) {
    return std::nullopt;
  }
  // The checksum runs over all length data bytes, not just the first RAW_SIZE, so it is compared
  // before the record is cut out.
  if (crc8Update(b, FRAME_HEADER_SIZE, length) != b[6]) return std::nullopt;
  return DecodeEvaluationRecord(
      std::span<const std::uint8_t>(b).subspan<FRAME_HEADER_SIZE, RAW_SIZE>());
}

bool ReadCaptureRecords(std::span<const std::uint8_t> bytes, EvidenceFile& file,
                        std::string& problem) {
  file.kind = EvidenceFileKind::Capture;
  file.carries = {ALL_FEATURES, true};
  const CaptureContents capture = ReadCaptureBytes(bytes);
  if (!capture.readable) {
    problem = capture.error;
    return false;
  }
  // Replies are told by the request before them: only those to ORD_RAW are
  // the records' (the identification and other orders are not counted).
  std::uint8_t lastOrder = 0;
  for (const CapturedFrame& frame : capture.frames) {
    switch (frame.kind) {
      case CapturedKind::Sent:
        lastOrder = frame.bytes.size() > 1 ? frame.bytes[1] : 0;
        continue;
      case CapturedKind::Received:
        // lastOrder holds until the next sent frame, so replies to another order are passed over
        // here without counting as skipped.
        if (lastOrder != ORD_RAW) continue;
        // A request for a record that got no good reply counts as one skipped record.
        if (frame.outcome != FrameOutcome::Answered) {
          ++file.skipped;
          continue;
        }
        break;
      case CapturedKind::ByItself:
        break;
      default:
        continue;
    }
    const auto record = CapturedRecord(frame);
    if (!record) {
      ++file.skipped;
      continue;
    }
    const auto arrival = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::microseconds(capture.header.startMicroseconds + frame.microseconds)));
    file.records.push_back(EvidenceOf(*record, arrival));
  }
  // A cut capture keeps the records read so far and adds one to skipped, so the loss still shows.
  if (capture.cut) ++file.skipped;
  return true;
}

}  // namespace

const char* EvidenceFileKindName(EvidenceFileKind kind) {
  switch (kind) {
    case EvidenceFileKind::RunJsonLines:
      return "run's JSON lines";
    case EvidenceFileKind::RunCsv:
      return "run's CSV";
    case EvidenceFileKind::Capture:
      return "a capture";
    case EvidenceFileKind::RecorderFile:
      return "a recorder file";
  }
  return "?";
}

EvidenceFileResult ReadEvidenceFile(const std::string& path) {
  EvidenceFileResult result;
  std::string bytes;
  // A negative result is an errno value with its sign turned, so -r is what strerror takes.
  if (const int r = ReadWholeFile(path, &bytes); r < 0) {
    result.error = "cannot open " + path + ": " + std::strerror(-r);
    return result;
  }
  const std::string_view text(bytes);
  const auto notRecords = [&](const std::string& why) {
    result.error = path + ": not a recording of records (" + why + ")";
    return result;
  };
  if (text.empty()) return notRecords("the file is empty");
  std::string problem;
  // Tested before the text forms, because the magic starts with 0x0A, a line feed: read as text,
  // such a file would have an empty first line. The size check keeps memcmp within a file shorter
  // than four bytes.
  if (text.size() >= kPcapngMagic.size() &&
      std::memcmp(text.data(), kPcapngMagic.data(), kPcapngMagic.size()) == 0) {
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!ReadCaptureRecords(data, result.file, problem)) {
      result.error = path + ": " + problem;
      return result;
    }
  } else if (text.starts_with(kRecorderDate)) {
    if (!ReadRecorderFile(text, result.file, problem)) return notRecords(problem);
  } else {
    const std::string_view first = FirstLine(text);
    const std::size_t lead = first.find_first_not_of(" \t");
    // Blanks before the brace are allowed, but a blank first line is not: it matches no form and
    // the file is refused.
    if (lead != std::string_view::npos && first[lead] == '{') {
      ReadJsonLines(text, result.file);
    } else if (const auto columns = CsvColumns(first)) {
      ReadCsv(text, *columns, result.file);
    } else {
      return notRecords("neither run's JSON lines or CSV, a capture nor a recorder file");
    }
  }
  // Reached once a reader has accepted the file's form; there may still be no records, with every
  // line skipped.
  result.ok = true;
  return result;
}
