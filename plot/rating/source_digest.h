// The SHA-256 of a FILE's bytes, which the rating file keeps so that the
// gaugings a rating was made from can be told again.
#pragma once

#include <string>

#include "plot/base/expected.h"

namespace plot {

// The digest of the file `path` as it is now, read again from its first
// byte in pieces. Fails with the reader's reason, and on a FIFO, pipe or
// device, whose bytes were read once and are gone: "cannot be read a
// second time for its digest".
Expected<std::string> SourceDigest(const std::string& path);

}  // namespace plot
