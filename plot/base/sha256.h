// The SHA-256 digest (FIPS 180-4) of a byte stream, fed in pieces of any
// size, so that a file of any length is digested without holding it whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plot {

class Sha256 {
 public:
  Sha256();
  // Cannot fail.
  void Add(std::string_view bytes);
  // The digest as 64 lower-case hexadecimal digits; the object is spent
  // afterwards (Add and Hex again give no meaningful digest).
  //   "" -> "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
  //   "abc" -> "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
  std::string Hex();

 private:
  void Block(const unsigned char* block);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t length_ = 0;  // bytes added
};

// Sha256 of `bytes` in one call.
std::string Sha256Hex(std::string_view bytes);

}  // namespace plot
