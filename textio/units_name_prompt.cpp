#include "textio/units_name_prompt.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/decimal_text.h"
#include "textio/os/platform.h"

namespace textio::units {

namespace {

constexpr std::size_t kNameReplyCapacity = 260;

}  // namespace

std::string AskForMissingName(std::int32_t unit) {
  std::string reply;
  os::Handle input = os::GetStandardHandle(os::StandardStream::kInput);
  if (input == os::kInvalidHandle) {
    os::AskFileNameInDialog(unit, "varn." + std::string(DecimalText(unit).view()), &reply);
    return reply;
  }
  std::string prompt = "QUELMAR I/O LIBRARY - file name needed for OPEN(UNIT=";
  prompt += DecimalText(unit).view();
  prompt += "? ";
  std::uint32_t ignored = 0;
  os::Write(os::GetStandardHandle(os::StandardStream::kOutput), prompt.data(), prompt.size(), &ignored);
  // Straight from the handle: bytes waiting in the console connection's
  // chunk are not part of the reply.
  char typed[kNameReplyCapacity];
  std::int64_t count = os::Read(input, typed, sizeof typed, &ignored);
  if (count <= 0) return reply;
  std::string_view bytes(typed, static_cast<std::size_t>(count));
  // A terminal ends the line with CR LF on one system and LF alone on
  // another; neither belongs to the name.
  reply.assign(bytes.substr(0, bytes.find_first_of("\r\n")));
  return reply;
}

}  // namespace textio::units
