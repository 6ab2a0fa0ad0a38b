/*
 * Chains opening and reading on one thread, without warnings; a failed open returns before any
 * read.
 */
#include "plot/input/for_tests.h"

#include <memory>
#include <utility>

#include "plot/input/byte_source.h"

namespace plot {

Expected<Gaugings> LoadObservationFile(const std::string& path) {
  Expected<std::unique_ptr<ByteSource>> source = OpenByteSource(path);
  if (!source) return std::move(source).failure();
  return ReadObservationSource(**source);
}

}  // namespace plot
