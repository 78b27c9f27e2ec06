#pragma once
// Where records are published: the plant's MQTT broker, the topics under
// which each sensor's records and status go, and how the client logs in.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::uint16_t kMqttPort = 1883;
inline constexpr std::uint16_t kMqttTlsPort = 8883;
inline constexpr const char* kDefaultTopicPrefix = "velmar";
// Records held while the broker cannot be reached; the oldest give way.
inline constexpr std::size_t kDefaultQueueRecords = 10000;

struct BrokerSettings {
  std::string host;
  std::uint16_t port = kMqttPort;
  std::string prefix = kDefaultTopicPrefix;
  int qos = 0;            // 0 or 1, for records and status alike
  std::string clientId;   // empty: "velmar-vudad-<serial number>"
  std::string username;   // empty: no login
  std::string password;   // read from a file, never from the command line
  std::string tlsCaFile;  // not empty: TLS, the broker's certificate checked against it
  std::size_t queueRecords = kDefaultQueueRecords;

  bool operator==(const BrokerSettings&) const = default;
};

// "PREFIX/<serial number>/record" and "PREFIX/<serial number>/status".
std::string RecordTopic(const std::string& prefix, std::uint16_t serialNumber);
std::string StatusTopic(const std::string& prefix, std::uint16_t serialNumber);
// Why a topic prefix cannot carry records, in words; empty when it can.
// Wildcards ('+', '#') name many topics and a leading '$' the broker's own;
// every topic the prefix makes must be UTF-8 and fit MQTT's 65535 bytes,
// for any serial number.
std::string TopicPrefixProblem(const std::string& prefix);
// "HOST", "HOST:PORT" or "[IPv6 address]:PORT" into host and port (port left
// as it is when not given); false for a text that is none of these.
bool SplitBrokerAddress(const std::string& text, std::string& host, std::uint16_t& port);

// The broker in words, for messages: "MQTT broker 127.0.0.1 port 1883".
std::string BrokerName(const BrokerSettings& settings);
