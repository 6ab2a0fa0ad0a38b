// The texts of failure reports: the layer's own message table and the
// operating-system error texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// What a failure carries to the report: 10000 + n for entry n of the layer's
// message table, any other value an operating-system error code.
using FailureCode = std::int32_t;

inline constexpr FailureCode kMessageBase = 10000;
inline constexpr int kMessageCount = 75;

// The entries of the message table that this program can reach.
enum class Message : int {
  kBufferAllocationFailed = 4,
  kReadPastEndOfFile = 13,
  kBadFileSpecification = 14,
  kIllegalCharacterInNumericInput = 16,
  kUnconnectedOrIllegalUnit = 29,
  kDeallocateUnallocated = 45,
  kAlreadyAllocated = 47,
};

constexpr FailureCode MessageCode(Message message) { return kMessageBase + static_cast<int>(message); }

// True for the codes 10000 to 10075, which name layer messages.
constexpr bool IsLayerMessage(FailureCode code) { return code >= kMessageBase && code <= kMessageBase + kMessageCount; }

// Entry `index` of the message table. MessageText(13) ->
// "Attempt to read past end of file". Entries the program cannot reach give
// an empty text.
std::string_view MessageText(int index);

// The operating-system text for error `code`. SystemErrorText(5) ->
// "Access Denied.". A code without a stored text gives "Unknown error.".
std::string_view SystemErrorText(std::uint32_t code);

}  // namespace textio
