#include "textio/messages.h"

#include <utility>

namespace textio {

namespace {

constexpr std::pair<int, std::string_view> kMessages[] = {
    {4, "Buffer allocation failed"},
    {13, "Attempt to read past end of file"},
    {14, "Bad file specification"},
    {16, "Illegal character in numeric input"},
    {29, "Unconnected or illegal unit specified"},
    {45, "Cannot DEALLOCATE disassociated pointer or unallocated array"},
    {47, "An allocatable array has already been allocated"},
};

// The texts of every error code that the program's system calls can give in
// practice (opening, reading, writing and closing a file, a pipe, a console
// or a network path), in the wording the program has always shown. Sorted by
// code.
constexpr std::pair<std::uint32_t, std::string_view> kSystemTexts[] = {
    {0, "NO_ERROR"},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access Denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {12, "The access code is invalid."},
    {14, "Not enough storage is available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {19, "The media is write protected."},
    {20, "The system cannot find the device specified."},
    {21, "The device is not ready."},
    {23, "Data error (cyclic redundancy check)."},
    {25, "The drive cannot locate a specific area or track on the disk."},
    {26, "The specified disk or diskette cannot be accessed."},
    {27, "The drive cannot find the sector requested."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33,
     "The process cannot access the file because another process has locked a portion of the "
     "file."},
    {36, "Too many files opened for sharing."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The network request is not supported."},
    {51, "The remote computer is not available."},
    {53, "The network path was not found."},
    {54, "The network is busy."},
    {55, "The specified network resource or device is no longer available."},
    {57, "A network adapter hardware error occurred."},
    {58, "The specified server cannot perform the requested operation."},
    {59, "An unexpected network error occurred."},
    {64, "The specified network name is no longer available."},
    {65, "Network access is denied."},
    {66, "The network resource type is not correct."},
    {67, "The network name cannot be found."},
    {80, "The file exists."},
    {82, "The directory or file cannot be created."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {110, "The system cannot open the device or file specified."},
    {111, "The file name is too long."},
    {112, "There is not enough space on the disk."},
    {121, "The semaphore timeout period has expired."},
    {123, "The file name, directory name, or volume label is not syntactically correct."},
    {148, "The path specified cannot be used at this time."},
    {161, "The specified path is invalid."},
    {206, "The filename or extension is too long."},
    {230, "The pipe state is invalid."},
    {231, "All pipe instances are busy."},
    {232, "The pipe is being closed."},
    {233, "No process is on the other end of the pipe."},
    {234, "More data is available."},
    {267, "The directory name is invalid."},
    {995,
     "The I/O operation has been aborted because of either a thread exit or an application "
     "request."},
    {998, "Invalid access to memory location."},
    {1006,
     "The volume for a file has been externally altered so that the opened file is no longer "
     "valid."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1224, "The requested operation cannot be performed on a file with a user-mapped section open."},
    {1450, "Insufficient system resources exist to complete the requested service."},
    {1453, "Insufficient quota to complete the requested service."},
    {1920, "The file cannot be accessed by the system."},
    {1921, "The name of the file cannot be resolved by the system."},
};

}  // namespace

std::string_view MessageText(int index) {
  for (const auto& [number, text] : kMessages) {
    if (number == index) return text;
  }
  return {};
}

std::string_view SystemErrorText(std::uint32_t code) {
  for (const auto& [number, text] : kSystemTexts) {
    if (number == code) return text;
  }
  return "Unknown error.";
}

}  // namespace textio
