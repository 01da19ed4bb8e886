// A temporary host folder for tests that touch files, removed afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class HostFolder {
 public:
  HostFolder();
  ~HostFolder();
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string At(std::string_view relative) const;
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDirectory(std::string_view relative) const;
  // The names in a folder below this one, sorted ("" for the folder itself).
  std::vector<std::string> Names(std::string_view relative = "") const;

 private:
  std::string path_;
};
