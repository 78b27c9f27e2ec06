#include "files/settings_cloud.h"

#include <cstdint>
#include <string_view>

#include "evidence/record_cloud.h"

namespace {

constexpr std::string_view kCloud = "CLOUD";
constexpr std::string_view kSize = "Size";

}  // namespace

std::size_t& CloudSizeSetting() {
  static std::size_t size = DEFAULT_CLOUD_SIZE;
  return size;
}

void ReadCloudSettings(const IniText& store) {
  std::int32_t size = 0;
  const bool given = Ini_GetInt(store, kCloud, kSize, &size) > 0 && size >= 1 &&
                     static_cast<std::size_t>(size) <= kMaxCloudSize;
  CloudSizeSetting() = given ? static_cast<std::size_t>(size) : DEFAULT_CLOUD_SIZE;
}

void PutCloudSettings(const IniText& store) {
  if (CloudSizeSetting() == DEFAULT_CLOUD_SIZE) return;
  Ini_PutInt(store, kCloud, kSize, static_cast<int>(CloudSizeSetting()));
}
