//===-- textio/os/posix.cpp - POSIX implementation of the platform layer --===//
//
// Only generic POSIX code here: no Linux-only calls, nothing that needs
// another system's headers; one piece of advice on large blocks is given
// where the system defines it (MADV_HUGEPAGE), and nowhere else.
//
//===----------------------------------------------------------------------===//

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "textio/os/platform.h"

namespace textio::os {

namespace {

// errno onto the error numbering of the report texts.
std::uint32_t ErrorCodeOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case ETXTBSY:
    case EBUSY:
      return 32;
    case EINVAL:
      return 87;
    case EEXIST:
      return 80;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return 112;
    case ENAMETOOLONG:
      return 206;
    case EPIPE:
      return 232;
    case EIO:
      return 1117;
    case ELOOP:
      return 1921;
    default:
      return 4;  // The system cannot open the file.
  }
}

int DescriptorOf(Handle handle) { return static_cast<int>(handle); }

// A write to a closed pipe must come back as EPIPE, to be reported; the
// default action of SIGPIPE would end the process without a word.
void IgnoreBrokenPipeOnce() {
  static const bool ignored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

Handle OpenWithFlags(const char* name, int flags, std::uint32_t* error) {
  int descriptor;
  do {
    descriptor = open(name, flags, 0666);
  } while (descriptor == -1 && errno == EINTR);
  if (descriptor == -1) {
    *error = ErrorCodeOf(errno);
    return kInvalidHandle;
  }
  return descriptor;
}

}  // namespace

Handle GetStandardHandle(StandardStream stream) {
  int descriptor = stream == StandardStream::kInput ? 0 : stream == StandardStream::kOutput ? 1 : 2;
  if (fcntl(descriptor, F_GETFD) == -1) return kInvalidHandle;
  return descriptor;
}

Probed Probe(const char* name) {
  // O_NONBLOCK: the probe of a FIFO must not wait for a writer; for every
  // other kind of file it changes nothing.
  std::uint32_t ignored = 0;
  Handle handle = OpenWithFlags(name, O_RDONLY | O_NONBLOCK, &ignored);
  if (handle == kInvalidHandle) return Probed::kNothing;
  // A directory counts as a file: the open for reading and writing then
  // refuses it (EISDIR, "Access Denied."), as every other system does.
  struct stat status;
  bool stream = fstat(DescriptorOf(handle), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
  close(DescriptorOf(handle));
  return stream ? Probed::kStream : Probed::kFile;
}

Handle OpenReadWrite(const char* name, bool exists, std::uint32_t* error) {
  // Never O_TRUNC: a file the probe could not read may still exist.
  int flags = exists ? O_RDWR : (O_RDWR | O_CREAT);
  return OpenWithFlags(name, flags, error);
}

Handle OpenForReading(const char* name, std::uint32_t* error) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer, for ever
  // if none comes. Cleared afterwards, so that reads wait for the data of a
  // writer that is there, and see the end once the last writer has gone.
  Handle handle = OpenWithFlags(name, O_RDONLY | O_NONBLOCK, error);
  if (handle == kInvalidHandle) return handle;
  int flags = fcntl(DescriptorOf(handle), F_GETFL);
  if (flags == -1 || fcntl(DescriptorOf(handle), F_SETFL, flags & ~O_NONBLOCK) == -1) {
    *error = ErrorCodeOf(errno);
    close(DescriptorOf(handle));
    return kInvalidHandle;
  }
  return handle;
}

Handle CreateNewFile(const char* name, std::uint32_t* error) {
  static const bool ignored = [] {
    signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
  return OpenWithFlags(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, error);
}

bool GetFileIdentity(const char* name, FileIdentity* identity) {
  struct stat status;
  if (stat(name, &status) != 0) return false;
  identity->volume = static_cast<std::uint64_t>(status.st_dev);
  identity->index = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

void FailWritesPastFileSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

bool ReplaceFile(const char* from, const char* to, std::uint32_t* error) {
  if (rename(from, to) != 0) {
    *error = ErrorCodeOf(errno);
    return false;
  }
  return true;
}

bool RemoveFile(const char* name) { return unlink(name) == 0; }

bool IsDiskFile(Handle handle) {
  struct stat status;
  if (fstat(DescriptorOf(handle), &status) != 0) return false;
  return S_ISREG(status.st_mode);
}

std::uint64_t FileSize(Handle handle) {
  struct stat status;
  if (fstat(DescriptorOf(handle), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::int64_t Read(Handle handle, void* buffer, std::size_t capacity, std::uint32_t* error) {
  ssize_t count;
  do {
    count = read(DescriptorOf(handle), buffer, capacity);
  } while (count == -1 && errno == EINTR);
  if (count == -1) {
    *error = ErrorCodeOf(errno);
    return -1;
  }
  return count;
}

std::int64_t ReadAt(Handle handle, std::uint64_t offset, void* buffer, std::size_t capacity, std::uint32_t* error) {
  ssize_t count;
  do {
    count = pread(DescriptorOf(handle), buffer, capacity, static_cast<off_t>(offset));
  } while (count == -1 && errno == EINTR);
  if (count == -1) {
    *error = ErrorCodeOf(errno);
    return -1;
  }
  return count;
}

bool Write(Handle handle, const void* bytes, std::size_t size, std::uint32_t* error) {
  IgnoreBrokenPipeOnce();
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    ssize_t count = write(DescriptorOf(handle), next, size);
    if (count == -1) {
      if (errno == EINTR) continue;
      *error = ErrorCodeOf(errno);
      return false;
    }
    next += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool Close(Handle handle, std::uint32_t* error) {
  if (close(DescriptorOf(handle)) != 0 && errno != EINTR) {
    *error = ErrorCodeOf(errno);
    return false;
  }
  return true;
}

bool GetEnvironmentVariable(const char* name, std::string* value) {
  const char* text = getenv(name);
  if (text == nullptr) return false;
  value->assign(text);
  return true;
}

namespace {

// Blocks of this size and more (the dialogue's arrays of a long file) are
// backed by 2 MiB pages where the system offers them on request: a run of
// 10^7 lines then takes some 80 page faults for its arrays instead of
// 40,000. calloc has not touched such a block (it comes fresh from the
// system, zero-filled), so the advice applies to its first use; a system
// that refuses it leaves the small pages.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::size_t kLargeBlock = 8 * kLargePage;

void AdviseLargePages(void* block, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t start = (first + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (first + size) & ~(kLargePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace

void* AllocateStorage(std::size_t size) {
  void* block = calloc(size == 0 ? 1 : size, 1);
  if (block != nullptr && size >= kLargeBlock) AdviseLargePages(block, size);
  return block;
}

void* ReallocateStorage(void* block, std::size_t size) { return realloc(block, size == 0 ? 1 : size); }

void FreeStorage(void* block) { free(block); }

bool AskFileNameInDialog(std::int32_t, const std::string&, std::string*) { return false; }

void ExitProcess(int status) { _exit(status); }

}  // namespace textio::os
