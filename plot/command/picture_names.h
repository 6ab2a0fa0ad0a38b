// The picture of each FILE in --svg-dir DIR: DIR/<name of FILE without its
// folder and extension>.svg. The name is taken from the file's own name only,
// so no FILE can place its picture outside DIR, and it is made a name that
// every platform can create.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plot {

// The picture's file name (no folder) for the observation file `file`:
// folders (after / or \) and the last extension dropped; the characters
// that Windows refuses in names (< > : " | ? *) and control bytes made "_";
// a name of dots only, or none, "station"; a device name of Windows (CON,
// NUL, COM0 to COM9, LPT0 to LPT9, ...) given a "_". Cannot fail.
//   "data/Biala.csv" -> "Biala.svg";  "..\\x.y.txt" -> "x.y.svg";  "a:b?" -> "a_b_.svg"
//   ".." -> "station.svg";  "nul.txt" -> "nul_.svg";  ".wisla" -> ".wisla.svg"
std::string PictureName(std::string_view file);

// The path of the picture in `folder`:  "out", "data/Biala.csv" -> "out/Biala.svg"
std::string PicturePath(std::string_view folder, std::string_view file);

// The first two of `files` whose pictures would have the same name (letters
// compared without case, as Windows and macOS compare them), as indexes
// into `files`; none when every name is its own.
//   {"a/d.txt", "b/D.csv"} -> {0, 1}
std::optional<std::pair<std::size_t, std::size_t>> SamePictureName(const std::vector<std::string>& files);

}  // namespace plot
