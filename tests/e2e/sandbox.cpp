#include "sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace e2e {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FailWithErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A run may leave folders without write or search permission; removal needs both.
void OpenUpForRemoval(const fs::path& root) {
  std::error_code ignored;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

}  // namespace

Sandbox::Sandbox() {
  std::string pattern = (fs::temp_directory_path() / "qhfit-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) FailWithErrno("cannot make a folder from " + pattern);
  path_ = pattern;
}

Sandbox::~Sandbox() {
  OpenUpForRemoval(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void Sandbox::Populate(const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    fs::path path = path_ / entry.path;
    if (entry.is_directory) {
      if (mkdir(path.c_str(), 0755) != 0) FailWithErrno("cannot make folder " + entry.path);
    } else {
      WriteFile(path, entry.bytes);
    }
  }
  // Modes last, so that a read-only folder can still be filled first.
  for (const Entry& entry : entries) {
    if (entry.mode && chmod((path_ / entry.path).c_str(), *entry.mode) != 0)
      FailWithErrno("cannot set the mode of " + entry.path);
  }
}

void Sandbox::HandOver(unsigned uid, unsigned gid) {
  auto give = [&](const fs::path& path) {
    if (lchown(path.c_str(), uid, gid) != 0) FailWithErrno("cannot hand over " + path.string());
  };
  give(path_);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) give(entry.path());
}

std::map<std::string, Found> Sandbox::List() const {
  std::map<std::string, Found> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    Found entry;
    entry.is_directory = it->is_directory() && !it->is_symlink();
    if (!entry.is_directory) entry.bytes = ReadFile(it->path());
    found.emplace(it->path().lexically_relative(path_).generic_string(), std::move(entry));
  }
  return found;
}

}  // namespace e2e
