// The operating-system interface of the text I/O layer.
//
// Every call the program makes to the operating system goes through the
// functions below, so that a port to another system is one new
// implementation file chosen by the build (posix.cpp, win32.cpp) and nothing
// else. The processor is textio/os/processor.h's. Error codes are always
// reported in the numbering of the system error texts of textio/messages.h
// (the classic console-system numbering: 3 = path not found, 5 = access
// denied, ...); each implementation maps its native codes onto it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace textio::os {

// An open file or standard stream. Opaque outside the platform file.
using Handle = std::intptr_t;
inline constexpr Handle kInvalidHandle = -1;

enum class StandardStream { kInput, kOutput, kError };

// The process's handle for `stream`, fetched anew at every call. Returns
// kInvalidHandle when the process has no usable stream of that kind (on
// POSIX: the descriptor is not open).
Handle GetStandardHandle(StandardStream stream);

// What the existence probe found under a name.
enum class Probed {
  kNothing,  // nothing that can be opened for reading right now
  kFile,     // a file (or a directory, which the open then refuses)
  kStream,   // a FIFO, pipe, socket or device: its data end when its writer is done
};

// Opens `name` for reading and closes it at once, to tell what it is. Any
// failure (missing file, no permission, malformed name) answers kNothing;
// nothing is reported. Never waits for the writer of a FIFO.
Probed Probe(const char* name);

// Opens `name` for reading and writing. When `exists` is false the file is
// created empty if missing; an existing file is never truncated. On failure
// returns kInvalidHandle and stores the error code in *error.
Handle OpenReadWrite(const char* name, bool exists, std::uint32_t* error);

// Opens the existing stream `name` for reading only: were the unit a writer
// of its own FIFO, a read past the data would wait for ever. Does not wait
// for a writer either: a FIFO that nobody has open for writing reads as at
// its end. On failure returns kInvalidHandle and stores the error code in
// *error.
Handle OpenForReading(const char* name, std::uint32_t* error);

// Creates the file `name` for writing only. Fails, with the error code in
// *error (80 for a name that exists), when anything of that name is there
// already, a link included, which is never followed. A write past the
// process's limit on file size then fails like a full disk instead of ending
// the process.
Handle CreateNewFile(const char* name, std::uint32_t* error);

// What tells one file from every other on the machine: the same for every
// name of the file (another spelling of its path, a link, a hard link).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;  // the file's number on its volume
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `name` refers to, a link followed, in
// *identity. Returns false, *identity untouched, when there is no such file
// or the system will not tell (no permission to look into its folder, a
// device that has no number).
bool GetFileIdentity(const char* name, FileIdentity* identity);

// From now on a write past the process's limit on file size (POSIX's
// RLIMIT_FSIZE, `ulimit -f`) fails like a full disk, on every handle,
// instead of ending the process without a word. Windows has no such limit.
void FailWritesPastFileSizeLimit();

// Renames the file `from` to `to`, replacing a file `to` in the same step, so
// that `to` is always either the old file or the new one. On failure returns
// false, stores the error code in *error, and both files are as they were.
bool ReplaceFile(const char* from, const char* to, std::uint32_t* error);

// Removes the file `name`. Returns false when it could not.
bool RemoveFile(const char* name);

// True when `handle` is a regular disk file (the only kind with a size).
bool IsDiskFile(Handle handle);

// The current size in bytes of the disk file `handle`; 0 when the size
// cannot be had.
std::uint64_t FileSize(Handle handle);

// Reads at most `capacity` bytes. Returns the count delivered, 0 at the end
// of the data; on failure returns -1 and stores the error code in *error.
std::int64_t Read(Handle handle, void* buffer, std::size_t capacity, std::uint32_t* error);

// Reads at most `capacity` bytes from byte `offset` of the disk file `handle`
// on, leaving the position of Read as it is, so that several threads may
// read one file at once. Returns the count delivered, 0 at or past the end;
// on failure returns -1 and stores the error code in *error.
std::int64_t ReadAt(Handle handle, std::uint64_t offset, void* buffer, std::size_t capacity, std::uint32_t* error);

// Writes all `size` bytes with one system call (more only when the system
// accepts a part). On failure returns false and stores the error code in
// *error. A closed pipe is reported as a failure, never a signal.
bool Write(Handle handle, const void* bytes, std::size_t size, std::uint32_t* error);

// Closes a handle from OpenReadWrite or OpenForReading. On failure returns false and stores
// the error code in *error.
bool Close(Handle handle, std::uint32_t* error);

// The value of environment variable `name` in *value. Returns false, with
// *value untouched, when the variable is not set.
bool GetEnvironmentVariable(const char* name, std::string* value);

// Storage from the process heap. AllocateStorage returns zero-filled memory,
// or nullptr when none is left (also for a size the heap cannot serve).
// ReallocateStorage keeps the contents up to the smaller size and returns
// nullptr on failure, leaving the old block valid. FreeStorage accepts
// nullptr.
void* AllocateStorage(std::size_t size);
void* ReallocateStorage(void* block, std::size_t size);
void FreeStorage(void* block);

// Asks the user for the name of the file to connect to `unit` in the
// system's save dialog, with `default_name` preset. Returns false when the
// dialog was cancelled, failed, or the platform has none (POSIX).
bool AskFileNameInDialog(std::int32_t unit, const std::string& default_name, std::string* name);

// Ends the process at once with `status` (-1 is seen as 255 on POSIX). No
// buffers are flushed and no exit handlers run.
[[noreturn]] void ExitProcess(int status);

}  // namespace textio::os
