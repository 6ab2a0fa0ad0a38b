// The private folder one run of the program works in.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "case_file.h"

namespace e2e {

// What a folder entry holds after the run.
struct Found {
  bool is_directory = false;
  std::optional<std::string> bytes;  // files only; none when the file cannot be read
};

class Sandbox {
 public:
  // Makes a fresh, empty folder in the system's temporary directory.
  // Throws std::runtime_error when it cannot.
  Sandbox();
  // Removes the folder with everything in it, whatever modes the run left.
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Creates the entries in order (a file's folder must come before it),
  // with their exact bytes, then applies the modes. Throws std::runtime_error
  // naming the entry that could not be made.
  void Populate(const std::vector<Entry>& entries);

  // Gives the folder and everything in it to the user `uid`:`gid`, so that
  // a program run as that user meets the modes of the case, not root's.
  // Throws std::runtime_error when it cannot.
  void HandOver(unsigned uid, unsigned gid);

  // Every entry below the folder, by path relative to it ('/' separated),
  // sorted: List() of a folder holding dane.txt and the empty folder sub
  // -> {"dane.txt": file, "sub": directory}.
  std::map<std::string, Found> List() const;

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
