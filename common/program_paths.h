#pragma once
// The program's own directory and joining a directory with a file name: the
// two path helpers every layer may use, the wire's port map included.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The directory that holds the program.
inline std::string GetProjectDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// Joins a directory and a file name with exactly one separator.
inline std::string MakePathname(std::string_view dir, std::string_view fileName) {
  std::string path(dir);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string_view name = fileName;
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (path.empty()) return std::string(name);
  if (path != "/") path += '/';
  path += name;
  return path;
}
