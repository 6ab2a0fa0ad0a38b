// Output files that are either the old file or the whole new one: written
// to a file of their own beside the target, renamed over it only when every
// byte is out.
#pragma once

#include <string>
#include <string_view>

namespace plot {

// Writes `bytes` as the file `path`. The bytes go to a new file in the same
// folder (`path` + ".tmp" + a number, created afresh, never an existing
// one), which then replaces `path` in one rename. Returns false, with the
// system's reason in `reason` ("No space left on device."-like, one line),
// when any step fails: `path` is then as it was, and the new file is gone.
//   WriteWholeFile("out.svg", svg, reason) -> out.svg holds svg, or is unchanged
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace plot
