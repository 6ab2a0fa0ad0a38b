//===-- textio/os/win32.cpp - Win32 implementation of the platform layer --===//
//
// Only Win32 code here: KERNEL32 for files, standard handles, the heap and
// the process, comdlg32 for the save dialog. The system's error codes are
// already in the numbering of the report texts and pass through unchanged.
//
//===----------------------------------------------------------------------===//

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commdlg.h>

// <windows.h> turns these names into GetEnvironmentVariableA/W and
// ReplaceFileA/W, which would rename the layer's own functions in this file
// only.
#undef GetEnvironmentVariable
#undef ReplaceFile

#include <cstddef>
#include <cstring>
#include <utility>

#include "textio/decimal_text.h"
#include "textio/os/platform.h"

namespace textio::os {

namespace {

// What ReadFile and WriteFile answer for a missing standard stream (a NULL
// handle): ERROR_INVALID_HANDLE. kInvalidHandle itself must never reach
// them, since INVALID_HANDLE_VALUE also stands for the current process.
constexpr std::uint32_t kInvalidHandleError = 6;

// A write that the system reports as done with no byte taken would loop
// for ever; it is refused as the device not taking data
// (ERROR_WRITE_FAULT).
constexpr std::uint32_t kWriteFaultError = 29;

// The largest transfer one ReadFile or WriteFile can be asked for.
constexpr std::size_t kMaxTransfer = 0xFFFFFFFFu;

// The dialog's file buffer: the longest path of the ANSI calls (MAX_PATH).
constexpr std::size_t kDialogNameCapacity = 260;

// The structure of the dialog's first release ends with lpTemplateName; the
// fields added later follow it. Computed here because the system header's
// own constant for it is not a constant expression in every toolchain.
constexpr DWORD kFirstReleaseDialogSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);
static_assert(sizeof(void*) != 4 || kFirstReleaseDialogSize == 76,
              "the dialog's first-release structure is 76 bytes in a 32-bit process");

HANDLE NativeOf(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Handle HandleOf(HANDLE native) { return reinterpret_cast<Handle>(native); }

// CreateFileA with the sharing, attributes and template of every open here.
Handle Create(const char* name, DWORD access, DWORD disposition, std::uint32_t* error) {
  HANDLE native = ::CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, 0, nullptr);
  if (native == INVALID_HANDLE_VALUE) {
    *error = ::GetLastError();
    return kInvalidHandle;
  }
  return HandleOf(native);
}

}  // namespace

Handle GetStandardHandle(StandardStream stream) {
  DWORD which = stream == StandardStream::kInput    ? STD_INPUT_HANDLE
                : stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE
                                                    : STD_ERROR_HANDLE;
  // NULL: a process started without that stream (a GUI parent, or a
  // detached process); INVALID_HANDLE_VALUE: the query itself failed.
  HANDLE native = ::GetStdHandle(which);
  if (native == nullptr || native == INVALID_HANDLE_VALUE) return kInvalidHandle;
  return HandleOf(native);
}

Probed Probe(const char* name) {
  std::uint32_t ignored = 0;
  Handle handle = Create(name, GENERIC_READ, OPEN_EXISTING, &ignored);
  if (handle == kInvalidHandle) return Probed::kNothing;
  // A named pipe or a device: FILE_TYPE_DISK is a file, and so is whatever
  // the system cannot tell (FILE_TYPE_UNKNOWN).
  DWORD type = ::GetFileType(NativeOf(handle));
  ::CloseHandle(NativeOf(handle));
  return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR ? Probed::kStream : Probed::kFile;
}

Handle OpenReadWrite(const char* name, bool exists, std::uint32_t* error) {
  // OPEN_ALWAYS, never CREATE_ALWAYS, for a file the probe did not find: the
  // probe also fails for a file that exists but cannot be read right now,
  // and CREATE_ALWAYS would empty it. OPEN_ALWAYS creates a missing file
  // empty and leaves an existing one as it is.
  return Create(name, GENERIC_READ | GENERIC_WRITE, exists ? OPEN_EXISTING : OPEN_ALWAYS, error);
}

Handle OpenForReading(const char* name, std::uint32_t* error) {
  return Create(name, GENERIC_READ, OPEN_EXISTING, error);
}

Handle CreateNewFile(const char* name, std::uint32_t* error) {
  // CREATE_NEW fails for any existing name, reparse points included.
  return Create(name, GENERIC_WRITE, CREATE_NEW, error);
}

bool GetFileIdentity(const char* name, FileIdentity* identity) {
  // No access asked for and every sharing allowed: the file's attributes
  // can be read even while another process holds it open; a folder needs
  // FILE_FLAG_BACKUP_SEMANTICS to be opened at all.
  HANDLE native = ::CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (native == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = ::GetFileInformationByHandle(native, &information) != 0;
  ::CloseHandle(native);
  if (!known) return false;
  identity->volume = information.dwVolumeSerialNumber;
  identity->index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

void FailWritesPastFileSizeLimit() {}

bool ReplaceFile(const char* from, const char* to, std::uint32_t* error) {
  if (!::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = ::GetLastError();
    return false;
  }
  return true;
}

bool RemoveFile(const char* name) { return ::DeleteFileA(name) != 0; }

bool IsDiskFile(Handle handle) { return ::GetFileType(NativeOf(handle)) == FILE_TYPE_DISK; }

std::uint64_t FileSize(Handle handle) {
  DWORD high = 0;
  ::SetLastError(NO_ERROR);
  DWORD low = ::GetFileSize(NativeOf(handle), &high);
  // INVALID_FILE_SIZE is also a valid low half; only the error tells.
  if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return 0;
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::int64_t Read(Handle handle, void* buffer, std::size_t capacity, std::uint32_t* error) {
  if (handle == kInvalidHandle) {
    *error = kInvalidHandleError;
    return -1;
  }
  DWORD wanted = static_cast<DWORD>(capacity < kMaxTransfer ? capacity : kMaxTransfer);
  DWORD delivered = 0;
  // A pipe whose writer has gone fails here (ERROR_BROKEN_PIPE) where a
  // file or a console delivers 0 bytes; the caller decides what that means.
  if (!::ReadFile(NativeOf(handle), buffer, wanted, &delivered, nullptr)) {
    *error = ::GetLastError();
    return -1;
  }
  return delivered;
}

std::int64_t ReadAt(Handle handle, std::uint64_t offset, void* buffer, std::size_t capacity, std::uint32_t* error) {
  DWORD wanted = static_cast<DWORD>(capacity < kMaxTransfer ? capacity : kMaxTransfer);
  DWORD delivered = 0;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  if (!::ReadFile(NativeOf(handle), buffer, wanted, &delivered, &at)) {
    // A synchronous read from the end on says so by failing.
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    *error = code;
    return -1;
  }
  return delivered;
}

bool Write(Handle handle, const void* bytes, std::size_t size, std::uint32_t* error) {
  if (handle == kInvalidHandle) {
    *error = kInvalidHandleError;
    return false;
  }
  // A closed pipe fails the WriteFile (ERROR_NO_DATA); there is no signal.
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    DWORD wanted = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
    DWORD written = 0;
    if (!::WriteFile(NativeOf(handle), next, wanted, &written, nullptr)) {
      *error = ::GetLastError();
      return false;
    }
    if (written == 0) {
      *error = kWriteFaultError;
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

bool Close(Handle handle, std::uint32_t* error) {
  if (!::CloseHandle(NativeOf(handle))) {
    *error = ::GetLastError();
    return false;
  }
  return true;
}

bool GetEnvironmentVariable(const char* name, std::string* value) {
  // The first call asks for the size with its NUL: 0 only for an unset
  // variable, 1 for a set but empty one.
  DWORD size = ::GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return false;
  std::string text(size, '\0');
  DWORD length = ::GetEnvironmentVariableA(name, text.data(), size);
  // Nothing else changes the environment of this single-threaded process,
  // so the value cannot have grown between the two calls.
  text.resize(length < size ? length : 0);
  *value = std::move(text);
  return true;
}

void* AllocateStorage(std::size_t size) { return ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, size); }

void* ReallocateStorage(void* block, std::size_t size) {
  // HeapReAlloc has no meaning for a null block, unlike realloc.
  if (block == nullptr) return ::HeapAlloc(::GetProcessHeap(), 0, size);
  return ::HeapReAlloc(::GetProcessHeap(), 0, block, size);
}

void FreeStorage(void* block) {
  if (block != nullptr) ::HeapFree(::GetProcessHeap(), 0, block);
}

bool AskFileNameInDialog(std::int32_t unit, const std::string& default_name, std::string* name) {
  // Each text ends with a NUL; the literal's own NUL ends the list.
  static constexpr char kFilter[] =
      "Data Files (*.dat)\0*.dat\0"
      "Text Files (*.txt)\0*.txt\0"
      "All Files (*.*)\0*.*\0";
  char file[kDialogNameCapacity] = {};
  std::size_t preset = default_name.size();
  if (preset > sizeof file - 1) preset = sizeof file - 1;
  std::memcpy(file, default_name.data(), preset);
  std::string title = "Create file on QUELMAR UNIT " + std::string(DecimalText(unit).view());

  // The structure of the dialog's first release, without the fields added
  // later (76 bytes in a 32-bit process): every field that it has is set
  // below, and the dialog looks at no other.
  OPENFILENAMEA dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.lStructSize = kFirstReleaseDialogSize;
  dialog.hwndOwner = nullptr;
  dialog.hInstance = nullptr;
  dialog.lpstrFilter = kFilter;
  dialog.lpstrCustomFilter = nullptr;
  dialog.nMaxCustFilter = 0;
  dialog.nFilterIndex = 0;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrFileTitle = nullptr;
  dialog.nMaxFileTitle = 0;
  dialog.lpstrInitialDir = nullptr;
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = 0;
  dialog.lpstrDefExt = "dat";
  dialog.lCustData = 0;
  dialog.lpfnHook = nullptr;
  dialog.lpTemplateName = nullptr;
  if (!::GetSaveFileNameA(&dialog)) return false;

  file[sizeof file - 1] = '\0';
  name->assign(file);
  return true;
}

void ExitProcess(int status) {
  // -1 becomes 0xFFFFFFFF, all 32 bits set.
  ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace textio::os
