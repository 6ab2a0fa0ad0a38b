// The files a run reads and writes told apart as the system tells them, not
// by the spelling of their names: "./x" and "x", a link and its target, two
// hard links of one file are one file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "textio/os/platform.h"

namespace plot {

// The FILEs of a run by identity, each found once, so that every picture of
// a run of thousands is checked against all of them in one look-up.
class FileIdentities {
 public:
  // Those of `paths` that cannot be found are left out. Cannot fail.
  explicit FileIdentities(const std::vector<std::string>& paths);

  // The index in `paths` of the first that is the file `path`; none when
  // none is, or `path` is not there.
  //   {"a.txt", "b.txt"}: "./b.txt" -> 1;  "new.svg" -> none
  std::optional<std::size_t> Find(const std::string& path) const;

 private:
  struct Hash {
    std::size_t operator()(const textio::os::FileIdentity& identity) const;
  };
  std::unordered_map<textio::os::FileIdentity, std::size_t, Hash> index_;
};

// An output file as it is now: its identity when it is there; else its path
// made absolute and canonical as far as it exists, its letters in lower
// case (two new names in other case are one file on Windows and macOS).
struct OutputFile {
  std::optional<textio::os::FileIdentity> identity;
  std::string canonical;
  bool operator==(const OutputFile&) const = default;
};

// Two outputs are one file when their OutputFile are equal: both there and
// the same file, or both not there yet under one name. Cannot fail.
//   "./x.out" and "x.out" -> equal;  "d/s.svg" and "d/../d/S.svg" -> equal
OutputFile OutputFileOf(const std::string& path);

}  // namespace plot
