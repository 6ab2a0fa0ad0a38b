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

// The texts of the error codes that the platform layers produce, in the
// wording the program has always shown.
constexpr std::pair<std::uint32_t, std::string_view> kSystemTexts[] = {
    {0, "NO_ERROR"},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access Denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {19, "The media is write protected."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {53, "The network path was not found."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {123, "The file name, directory name, or volume label is not syntactically correct."},
    {161, "The specified path is invalid."},
    {206, "The filename or extension is too long."},
    {232, "The pipe is being closed."},
    {233, "No process is on the other end of the pipe."},
    {267, "The directory name is invalid."},
    {1117, "The request could not be performed because of an I/O device error."},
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
