#include "publish/sparkplug_topics.h"

#include "publish/broker_settings.h"

namespace {

// An id is one level of a topic; kept short enough that every topic of the
// node fits MQTT's limit with room to spare.
constexpr std::size_t kLongestId = 1024;

}  // namespace

std::string SparkplugIdProblem(const std::string& id) {
  if (id.empty()) return "an id may not be empty";
  if (id.size() > kLongestId) return "an id is at most " + std::to_string(kLongestId) + " bytes";
  if (id.find_first_of("+#/") != std::string::npos) {
    return "an id may not hold '+', '#' or '/'";
  }
  // The prefix check of the JSON topics knows UTF-8 and the broker's own '$'.
  if (std::string problem = TopicPrefixProblem(id); !problem.empty()) return problem;
  return {};
}

std::string ParseSparkplugIds(const std::string& text, SparkplugIds& ids) {
  const std::size_t slash = text.find('/');
  ids.group = text.substr(0, slash);
  ids.node = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  if (std::string problem = SparkplugIdProblem(ids.group); !problem.empty()) {
    return "the group: " + problem;
  }
  if (slash != std::string::npos) {
    if (std::string problem = SparkplugIdProblem(ids.node); !problem.empty()) {
      return "the node: " + problem;
    }
  }
  return {};
}

std::string SparkplugNodeId(const SparkplugIds& ids, std::uint16_t serialNumber) {
  return ids.node.empty() ? "velmar-vudad-" + std::to_string(serialNumber) : ids.node;
}

std::string SparkplugDeviceId(std::uint16_t serialNumber) {
  return std::to_string(serialNumber);
}

std::string SparkplugTopic(const std::string& group, const char* kind, const std::string& node,
                           const std::string& device) {
  std::string topic = std::string(kSparkplugNamespace) + "/" + group + "/" + kind + "/" + node;
  if (!device.empty()) topic += "/" + device;
  return topic;
}
