// What the rating room reads from disk: the FILE again for its digest, and
// a rating file to apply.
#pragma once

#include <string>

#include "plot/base/expected.h"
#include "plot/rating/rating_file.h"

namespace plot {

// The SHA-256 of the file `path` as it is now, read again from its first
// byte in pieces, which the rating file keeps so that the gaugings a rating
// was made from can be told again. Fails with the reader's reason, and on a
// FIFO, pipe or device, whose bytes were read once and are gone: "cannot be
// read a second time for its digest".
Expected<std::string> SourceDigest(const std::string& path);

// ReadRating of the file `path`, read whole (a rating is small). Fails also
// with the reader's reason, and on a file above 16 MiB, far more than a
// rating of many periods and segments takes.
Expected<RatingFile> LoadRating(const std::string& path);

}  // namespace plot
