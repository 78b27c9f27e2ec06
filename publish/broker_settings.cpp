/*
 * Builds the record and status topics from a prefix, checks that a prefix can carry them, and
 * splits or words a broker's address. The functions share no state. The prefix check measures a
 * topic made by RecordTopic, so its limit follows that format.
 */
#include "publish/broker_settings.h"

#include <mosquitto.h>

#include <charconv>
#include <limits>

namespace {

// The longest text a topic name may have in MQTT.
constexpr std::size_t kLongestTopic = 65535;

}  // namespace

std::string RecordTopic(const std::string& prefix, std::uint16_t serialNumber) {
  return prefix + "/" + std::to_string(serialNumber) + "/record";
}

std::string StatusTopic(const std::string& prefix, std::uint16_t serialNumber) {
  return prefix + "/" + std::to_string(serialNumber) + "/status";
}

std::string TopicPrefixProblem(const std::string& prefix) {
  if (prefix.find_first_of("+#") != std::string::npos) {
    return "'+' and '#' are wildcards, not part of a topic";
  }
  if (prefix.starts_with('$')) return "topics beginning with '$' are the broker's own";
  // Both topics are as long; the widest serial number makes the longest.
  const std::size_t longest = RecordTopic(prefix, std::numeric_limits<std::uint16_t>::max()).size();
  // "/65535/record" adds 13 bytes, so a prefix of 65522 bytes still fits.
  if (longest > kLongestTopic) {
    return "its topics would be up to " + std::to_string(longest) +
           " bytes long, and MQTT takes at most " + std::to_string(kLongestTopic);
  }
  // The length check above bounds the size, so the cast to int cannot overflow.
  if (mosquitto_validate_utf8(prefix.data(), static_cast<int>(prefix.size())) != MOSQ_ERR_SUCCESS) {
    return "a topic must be UTF-8 text without control characters";
  }
  return {};
}

std::string BrokerName(const BrokerSettings& settings) {
  return "MQTT broker " + settings.host + " port " + std::to_string(settings.port);
}

// host and port are written only on success; after false the caller's values stand.
bool SplitBrokerAddress(const std::string& text, std::string& host, std::uint16_t& port) {
  std::string name = text;
  std::string portText;
  if (name.starts_with('[')) {
    const auto close = name.find(']');
    if (close == std::string::npos) return false;
    if (close + 1 < name.size()) {
      if (name[close + 1] != ':') return false;
      portText = name.substr(close + 2);
    }
    // "[::1]:1884" has its bracket at 4, which gives "::1" and "1884".
    name = name.substr(1, close - 1);
  } else if (const auto colon = name.find(':');
             colon != std::string::npos && name.find(':', colon + 1) == std::string::npos) {
    // Reached only with exactly one colon; a bare IPv6 address such as "::1" has more and stays
    // whole as the host.
    portText = name.substr(colon + 1);
    name.resize(colon);
  }
  if (name.empty() || name.find_first_of(" \t") != std::string::npos) return false;
  std::uint16_t number = port;
  if (!portText.empty()) {
    const auto [end, ec] =
        std::from_chars(portText.data(), portText.data() + portText.size(), number);
    // Rejects a number too large for 16 bits (65536), trailing characters ("1883x") and port 0.
    if (ec != std::errc() || end != portText.data() + portText.size() || number == 0) return false;
  }
  host = name;
  port = number;
  return true;
}
