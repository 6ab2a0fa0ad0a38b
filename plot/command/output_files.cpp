/*
 * Tells files apart by the identity the platform layer reports for a path. FileIdentities maps the
 * identities of its paths to their indexes once, when it is built, and is then only searched.
 * OutputFileOf fills the identity when there is one, and otherwise a lowered canonical path, so
 * equality compares like with like.
 */
#include "plot/command/output_files.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "plot/base/ascii_text.h"

namespace plot {

FileIdentities::FileIdentities(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    textio::os::FileIdentity identity;
    // emplace keeps an entry already there, so of two names for one file the lower index stays.
    if (textio::os::GetFileIdentity(paths[i].c_str(), &identity)) index_.emplace(identity, i);
  }
}

std::optional<std::size_t> FileIdentities::Find(const std::string& path) const {
  if (index_.empty()) return std::nullopt;
  textio::os::FileIdentity identity;
  if (!textio::os::GetFileIdentity(path.c_str(), &identity)) return std::nullopt;
  const auto found = index_.find(identity);
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

std::size_t FileIdentities::Hash::operator()(const textio::os::FileIdentity& identity) const {
  const std::hash<std::uint64_t> hash;
  return hash(identity.index) ^ (hash(identity.volume) * 0x9E3779B97F4A7C15u);
}

OutputFile OutputFileOf(const std::string& path) {
  OutputFile file;
  textio::os::FileIdentity identity;
  if (textio::os::GetFileIdentity(path.c_str(), &identity)) {
    file.identity = identity;
    return file;
  }
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::absolute(path, error);
  // Skipped once error is set, so that a failure of either step leaves the path as typed.
  if (!error) canonical = std::filesystem::weakly_canonical(canonical, error);
  file.canonical = error ? path : canonical.lexically_normal().generic_string();
  for (char& c : file.canonical) c = AsciiLower(c);
  return file;
}

}  // namespace plot
