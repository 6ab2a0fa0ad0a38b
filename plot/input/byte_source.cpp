#include "plot/input/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "textio/messages.h"
#include "textio/os/platform.h"

namespace plot {

namespace {

std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : "unknown reason"; }

// A disk file through the C library, whose texts name its failures; the
// reads by offset through the platform layer, on a handle of their own
// (kInvalidHandle: none, and no Size()).
class DiskFileSource : public ByteSource {
 public:
  DiskFileSource(std::FILE* file, textio::os::Handle at) : file_(file), at_(at) {}
  ~DiskFileSource() override {
    std::fclose(file_);
    std::uint32_t ignored = 0;
    if (at_ != textio::os::kInvalidHandle) textio::os::Close(at_, &ignored);
  }

  Expected<std::size_t> Read(char* buffer, std::size_t capacity) override {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, capacity, file_);
    if (got == 0 && std::ferror(file_)) return Failure{0, "cannot read: " + SystemReason(errno)};
    return got;
  }

  bool Rewind() override { return std::fseek(file_, 0, SEEK_SET) == 0; }

  std::optional<std::uint64_t> Size() override {
    if (at_ == textio::os::kInvalidHandle || !textio::os::IsDiskFile(at_)) return std::nullopt;
    return textio::os::FileSize(at_);
  }

  Expected<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) override {
    std::uint32_t error = 0;
    const std::int64_t got = textio::os::ReadAt(at_, offset, buffer, capacity, &error);
    if (got < 0) return Failure{0, "cannot read: " + std::string(textio::SystemErrorText(error))};
    return static_cast<std::size_t>(got);
  }

 private:
  std::FILE* file_;
  textio::os::Handle at_;
};

// A FIFO, pipe or device through the platform layer, which opens it without
// waiting for a writer, as qhfit does.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(textio::os::Handle handle) : handle_(handle) {}
  ~StreamSource() override {
    std::uint32_t ignored = 0;
    textio::os::Close(handle_, &ignored);
  }

  Expected<std::size_t> Read(char* buffer, std::size_t capacity) override {
    std::uint32_t error = 0;
    const std::int64_t got = textio::os::Read(handle_, buffer, capacity, &error);
    if (got < 0) return Failure{0, "cannot read: " + std::string(textio::SystemErrorText(error))};
    return static_cast<std::size_t>(got);
  }

 private:
  textio::os::Handle handle_;
};

}  // namespace

Expected<std::size_t> SpanSource::Read(char* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, bytes_.size() - offset_);
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return count;
}

Expected<std::size_t> SpanSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) {
  if (offset >= bytes_.size()) return std::size_t{0};
  const std::size_t count = std::min<std::size_t>(capacity, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, count);
  return count;
}

bool SpanSource::Rewind() {
  offset_ = 0;
  return true;
}

Expected<std::unique_ptr<ByteSource>> OpenByteSource(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) return Failure{0, "is a folder, not a file"};
  // Anything that is there but not a disk file: the C library's open would
  // wait for the writer of a FIFO, for ever if none comes.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    std::uint32_t code = 0;
    const textio::os::Handle handle = textio::os::OpenForReading(path.c_str(), &code);
    if (handle == textio::os::kInvalidHandle) {
      return Failure{0, "cannot open: " + std::string(textio::SystemErrorText(code))};
    }
    return std::unique_ptr<ByteSource>(std::make_unique<StreamSource>(handle));
  }
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Failure{0, "cannot open: " + SystemReason(errno)};
  // A second handle, whose failure only costs the reads by offset.
  std::uint32_t ignored = 0;
  return std::unique_ptr<ByteSource>(
      std::make_unique<DiskFileSource>(file, textio::os::OpenForReading(path.c_str(), &ignored)));
}

}  // namespace plot
