// Output files that are either the old file or the whole new one: written
// to a file of their own beside the target, renamed over it only when every
// byte is out.
#pragma once

#include <string>
#include <string_view>

#include "plot/base/expected.h"

namespace plot {

// Writes `bytes` as the file `path`. The bytes go to a new file in the same
// folder (`path` + ".tmp" + a number, created afresh, never an existing
// one), which then replaces `path` in one rename. Fails with line 0 and the
// system's reason ("No space left on device."-like, one line) when any step
// fails: `path` is then as it was, and the new file is gone.
// With kWriteInto, a device, FIFO or pipe as `path` (/dev/stdout) is written
// directly instead: for a name the user typed, never for one made up from
// a FILE in a folder anybody may have planted a link in.
//   WriteWholeFile("out.svg", svg) -> out.svg holds svg, or is unchanged
//   WriteWholeFile("/dev/stdout", svg, AtAStream::kWriteInto) -> svg on standard output
enum class AtAStream { kReplace, kWriteInto };
Expected<void> WriteWholeFile(const std::string& path, std::string_view bytes,
                              AtAStream at_a_stream = AtAStream::kReplace);

}  // namespace plot
