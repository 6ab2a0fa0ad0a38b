// Renders binary64 values in the dialogue's fields, for checks that compare
// another program's numbers with what the dialogue prints:
//   render_field f25.10 3FF8000000000000 g12.4 3FF0000000000000
// prints each field on its own line, between | marks. Status 2 for a
// malformed argument.
#include <bit>
#include <cstdint>
#include <iostream>
#include <string>

#include "textio/fields.h"

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string layout = argv[i];
    const double value = std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(argv[i + 1], nullptr, 16)));
    if (layout == "f25.10") {
      std::cout << '|' << textio::FormatFixed(value, 25, 10) << "|\n";
    } else if (layout == "g12.4") {
      std::cout << '|' << textio::FormatGeneral(value, 12, 4) << "|\n";
    } else {
      std::cerr << "render_field: unknown layout " << layout << "\n";
      return 2;
    }
  }
  return argc % 2 == 1 ? 0 : 2;
}
