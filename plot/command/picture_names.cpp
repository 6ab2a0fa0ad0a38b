/*
 * Turns the names of observation files into names for their pictures and finds two that would
 * collide. PictureName cuts the name down, replaces refused characters, then handles stems that
 * are empty or only dots, and device names. PicturePath and SamePictureName both build on it, so
 * the collision check sees the same names that are written.
 */
#include "plot/command/picture_names.h"

#include <map>

#include "plot/base/ascii_text.h"

namespace plot {

namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

// Windows opens a device for these names, whatever the extension; the
// digits of a port are 0 to 9 and the superscripts 1 to 3, in UTF-8 or in the
// Windows code page the name reaches the system in.
bool IsDeviceName(std::string_view stem) {
  const std::string name = Lowered(stem.substr(0, stem.find('.')));
  if (name == "con" || name == "prn" || name == "aux" || name == "nul" || name == "conin$" || name == "conout$") {
    return true;
  }
  if (name.compare(0, 3, "com") != 0 && name.compare(0, 3, "lpt") != 0) return false;
  // The comparisons above guarantee three characters here, so substr cannot throw. "com" leaves an
  // empty digit and "com10" leaves two characters, so neither is a device.
  const std::string_view digit = std::string_view(name).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xB9" || digit == "\xB2" ||
         digit == "\xB3" || digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string PictureName(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string stem;
  for (char c : name) {
    const bool refused = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                         std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
    stem += refused ? '_' : c;
  }
  // An empty stem gives npos too. For "..", the cut at the last dot leaves ".", which also ends up
  // here.
  if (stem.find_first_not_of('.') == std::string::npos) stem = "station";
  if (IsDeviceName(stem)) stem += '_';
  return stem + ".svg";
}

std::string PicturePath(std::string_view folder, std::string_view file) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + PictureName(file);
}

std::optional<std::pair<std::size_t, std::size_t>> SamePictureName(const std::vector<std::string>& files) {
  std::map<std::string, std::size_t> first_with;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // When the lowered name is taken, emplace changes nothing and at points to the earlier file's
    // entry.
    const auto [at, added] = first_with.emplace(Lowered(PictureName(files[i])), i);
    if (!added) return std::make_pair(at->second, i);
  }
  return std::nullopt;
}

}  // namespace plot
