#include "plot/rating/source_digest.h"

#include <memory>
#include <vector>

#include "plot/base/sha256.h"
#include "plot/input/byte_source.h"

namespace plot {

Expected<std::string> SourceDigest(const std::string& path) {
  Expected<std::unique_ptr<ByteSource>> source = OpenByteSource(path);
  if (!source) return std::move(source).failure();
  // Only a file with a size is one whose bytes are still there to read.
  if (!(*source)->Size()) return Failure{0, "cannot be read a second time for its digest"};
  Sha256 sha;
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    Expected<std::size_t> read = (*source)->Read(buffer.data(), buffer.size());
    if (!read) return std::move(read).failure();
    if (*read == 0) break;
    sha.Add(std::string_view(buffer.data(), *read));
  }
  return sha.Hex();
}

}  // namespace plot
