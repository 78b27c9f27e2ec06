#pragma once
// Where Sparkplug B messages go: "spBv1.0/GROUP/KIND/NODE" for the node
// (this program), "spBv1.0/GROUP/KIND/NODE/DEVICE" for its device (the
// sensor, named by its serial number).

#include <cstdint>
#include <string>

inline constexpr const char* kSparkplugNamespace = "spBv1.0";

// run --sparkplug GROUP[/NODE]; an empty node: "velmar-vudad-<serial number>".
struct SparkplugIds {
  std::string group;
  std::string node;

  bool operator==(const SparkplugIds&) const = default;
};

// "GROUP" or "GROUP/NODE" into ids; empty, or why the text names none.
std::string ParseSparkplugIds(const std::string& text, SparkplugIds& ids);
// Why a group, node or device id cannot stand in a topic; empty when it can.
std::string SparkplugIdProblem(const std::string& id);

std::string SparkplugNodeId(const SparkplugIds& ids, std::uint16_t serialNumber);
std::string SparkplugDeviceId(std::uint16_t serialNumber);

// "spBv1.0/GROUP/NBIRTH/NODE"; with a device, ".../NODE/DEVICE".
std::string SparkplugTopic(const std::string& group, const char* kind, const std::string& node,
                           const std::string& device = {});
