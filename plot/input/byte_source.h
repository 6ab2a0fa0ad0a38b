// Where the bytes of an input file come from, read piece by piece so that
// no reader needs the whole file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plot/base/expected.h"

namespace plot {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Up to `capacity` bytes into `buffer`: the count, 0 at the end of the
  // data; a failure with the system's reason ("cannot read: ...").
  virtual Expected<std::size_t> Read(char* buffer, std::size_t capacity) = 0;

  // Back to the first byte, for a second pass; false when the source cannot
  // go back (a FIFO, a device), which then is read once.
  virtual bool Rewind() { return false; }

  // The size of a source that threads may read at once by offset (a disk
  // file, bytes in memory); nullopt for any other.
  virtual std::optional<std::uint64_t> Size() { return std::nullopt; }

  // Up to `capacity` bytes from byte `offset` on, for a source with a
  // Size(); safe on several threads at once and independent of Read. The
  // count, 0 at or past the end; a failure for a source without a Size()
  // or when the system's read fails (the caller then reads the source by
  // Read, whose failure is the one reported).
  virtual Expected<std::size_t> ReadAt(std::uint64_t /*offset*/, char* /*buffer*/, std::size_t /*capacity*/) {
    return Failure{0, "cannot read by offset"};
  }
};

// Bytes already in memory, which outlive the source.
class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::string_view bytes) : bytes_(bytes) {}
  Expected<std::size_t> Read(char* buffer, std::size_t capacity) override;
  bool Rewind() override;
  std::optional<std::uint64_t> Size() override { return bytes_.size(); }
  Expected<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) override;

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
};

// Opens `path` for reading only; the file is never changed. A FIFO, pipe or
// device is opened without waiting for a writer: with none, or once the
// last writer has gone, its data end as a file's do. Fails with line 0 and
// the reason ("is a folder, not a file", "cannot open: No such file or
// directory").
Expected<std::unique_ptr<ByteSource>> OpenByteSource(const std::string& path);

}  // namespace plot
