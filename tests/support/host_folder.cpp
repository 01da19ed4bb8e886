/*
 * Makes a uniquely named directory under the system's temporary folder and removes it with all its
 * contents on destruction. The other methods take paths relative to it and pass them through At.
 */
#include "support/host_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

HostFolder::HostFolder() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("lacunier-test-" + std::to_string(rd()));
    // create_directory returns false when the name is already taken, and the loop then draws
    // another number; other failures throw.
    if (fs::create_directory(p)) {
      path_ = p.string();
      return;
    }
  }
}

HostFolder::~HostFolder() {
  // The calls below report through ec, since an exception must not leave a destructor.
  std::error_code ec;
  // Give back write permission that a test may have taken away, so that
  // everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The permission is added before the iterator advances, which is when it enters this
    // directory.
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string HostFolder::At(std::string_view relative) const {
  return relative.empty() ? path_ : path_ + "/" + std::string(relative);
}

void HostFolder::Write(std::string_view relative, std::string_view bytes) const {
  std::ofstream out(At(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string HostFolder::Read(std::string_view relative) const {
  std::ifstream in(At(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HostFolder::Exists(std::string_view relative) const {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(At(relative), ec));
}

void HostFolder::MakeDirectory(std::string_view relative) const { fs::create_directories(At(relative)); }

std::vector<std::string> HostFolder::Names(std::string_view relative) const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(At(relative))) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}
