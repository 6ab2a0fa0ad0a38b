#include "plot/input/for_tests.h"

#include <memory>

#include "plot/input/byte_source.h"

namespace plot {

bool LoadObservationFile(const std::string& path, Gaugings& gaugings, LoadProblem& problem) {
  std::string reason;
  const std::unique_ptr<ByteSource> source = OpenByteSource(path, &reason);
  if (!source) {
    problem = {0, reason};
    return false;
  }
  return ReadObservationSource(*source, gaugings, problem);
}

}  // namespace plot
