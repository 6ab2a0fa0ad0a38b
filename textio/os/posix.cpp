//===-- textio/os/posix.cpp - POSIX implementation of the platform layer --===//
//
// Only generic POSIX code here: no Linux-only calls, nothing that needs
// another system's headers.
//
//===----------------------------------------------------------------------===//

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

Handle GetStandardHandle(StandardStream stream) {
  int descriptor = stream == StandardStream::kInput ? 0 : stream == StandardStream::kOutput ? 1 : 2;
  if (fcntl(descriptor, F_GETFD) == -1) return kInvalidHandle;
  return descriptor;
}

bool ProbeExists(const char* name) {
  // O_NONBLOCK: the probe of a FIFO must not wait for a writer; for every
  // other kind of file it changes nothing.
  int descriptor = open(name, O_RDONLY | O_NONBLOCK);
  if (descriptor == -1) return false;
  close(descriptor);
  return true;
}

Handle OpenReadWrite(const char* name, bool exists, std::uint32_t* error) {
  // Never O_TRUNC: a file the probe could not read may still exist.
  int flags = exists ? O_RDWR : (O_RDWR | O_CREAT);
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

void* AllocateStorage(std::size_t size) { return calloc(size == 0 ? 1 : size, 1); }

void* ReallocateStorage(void* block, std::size_t size) { return realloc(block, size == 0 ? 1 : size); }

void FreeStorage(void* block) { free(block); }

bool AskFileNameInDialog(std::int32_t, const std::string&, std::string*) { return false; }

void ExitProcess(int status) { _exit(status); }

}  // namespace textio::os
