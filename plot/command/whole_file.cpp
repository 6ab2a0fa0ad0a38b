#include "plot/command/whole_file.h"

#include <cstdint>

#include "textio/messages.h"
#include "textio/os/platform.h"

namespace plot {

namespace {

// Names already taken (by another run, or left by one that was killed) are
// skipped; past this many something else is wrong.
constexpr int kTemporaryNames = 100;

// The code of "The file exists.": the name is taken, try the next.
constexpr std::uint32_t kExists = 80;

Failure Fail(std::uint32_t code) { return {0, std::string(textio::SystemErrorText(code))}; }

// Writes every byte and closes the handle, closed also after a failed write;
// false with the error of the first step that failed.
bool WriteAndClose(textio::os::Handle handle, std::string_view bytes, std::uint32_t* error) {
  const bool written = textio::os::Write(handle, bytes.data(), bytes.size(), error);
  std::uint32_t close_error = 0;
  const bool closed = textio::os::Close(handle, &close_error);
  if (written && !closed) *error = close_error;
  return written && closed;
}

// A device, FIFO or pipe (/dev/stdout, a viewer's named pipe) takes the bytes
// where it is: a file renamed over it would replace the device itself (as
// root, even /dev/null), and its folder is seldom one to write in.
Expected<void> WriteToStream(const std::string& path, std::string_view bytes) {
  namespace os = textio::os;
  std::uint32_t error = 0;
  const os::Handle handle = os::OpenReadWrite(path.c_str(), true, &error);
  if (handle == os::kInvalidHandle) return Fail(error);
  if (!WriteAndClose(handle, bytes, &error)) return Fail(error);
  return {};
}

}  // namespace

Expected<void> WriteWholeFile(const std::string& path, std::string_view bytes, AtAStream at_a_stream) {
  namespace os = textio::os;
  if (at_a_stream == AtAStream::kWriteInto && os::Probe(path.c_str()) == os::Probed::kStream) {
    return WriteToStream(path, bytes);
  }
  std::string temporary;
  os::Handle handle = os::kInvalidHandle;
  std::uint32_t error = 0;
  for (int n = 0; n < kTemporaryNames && handle == os::kInvalidHandle; ++n) {
    temporary = path;
    temporary += ".tmp";
    temporary += std::to_string(n);
    handle = os::CreateNewFile(temporary.c_str(), &error);
    if (handle == os::kInvalidHandle && error != kExists) return Fail(error);
  }
  if (handle == os::kInvalidHandle) return Fail(error);
  if (!WriteAndClose(handle, bytes, &error) || !os::ReplaceFile(temporary.c_str(), path.c_str(), &error)) {
    os::RemoveFile(temporary.c_str());
    return Fail(error);
  }
  return {};
}

}  // namespace plot
