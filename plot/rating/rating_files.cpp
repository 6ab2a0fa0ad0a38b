#include "plot/rating/rating_files.h"

#include <memory>
#include <vector>

#include "plot/base/sha256.h"
#include "plot/input/byte_source.h"

namespace plot {

namespace {

// Every byte of the file `path` to `take`, in pieces; `second_pass` refuses
// a source whose bytes may have gone with a first read.
template <typename Take>
Expected<void> ReadPieces(const std::string& path, bool second_pass, Take take) {
  Expected<std::unique_ptr<ByteSource>> source = OpenByteSource(path);
  if (!source) return std::move(source).failure();
  // Only a file with a size is one whose bytes are still there to read.
  if (second_pass && !(*source)->Size()) return Failure{0, "cannot be read a second time for its digest"};
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    Expected<std::size_t> read = (*source)->Read(buffer.data(), buffer.size());
    if (!read) return std::move(read).failure();
    if (*read == 0) return {};
    if (Expected<void> taken = take(std::string_view(buffer.data(), *read)); !taken) return taken;
  }
}

constexpr std::size_t kLargestRating = std::size_t{16} << 20;

}  // namespace

Expected<std::string> SourceDigest(const std::string& path) {
  Sha256 sha;
  const Expected<void> read = ReadPieces(path, true, [&](std::string_view piece) -> Expected<void> {
    sha.Add(piece);
    return {};
  });
  if (!read) return read.failure();
  return sha.Hex();
}

Expected<RatingFile> LoadRating(const std::string& path) {
  std::string text;
  const Expected<void> read = ReadPieces(path, false, [&](std::string_view piece) -> Expected<void> {
    text.append(piece);
    if (text.size() > kLargestRating) return Failure{0, "is larger than any rating file (16 MiB)"};
    return {};
  });
  if (!read) return read.failure();
  return ReadRating(text);
}

}  // namespace plot
