// The words of an enumeration's values, one table for each enumeration, so
// that every output spells a value the same way:
//   constexpr EnumWords<RatingNote> kNotes[] = {{RatingNote::kNoB, "b_not_determined", "no b"}, ...};
#pragma once

#include <cstddef>

namespace plot {

template <typename Enum>
struct EnumWords {
  Enum value;
  const char* name;  // in CSV and JSON
  const char* text;  // for people
};

// The row of `table` for `value`; its first row when it has none.
template <typename Enum, std::size_t N>
constexpr const EnumWords<Enum>& WordsOf(const EnumWords<Enum> (&table)[N], Enum value) {
  for (const EnumWords<Enum>& words : table) {
    if (words.value == value) return words;
  }
  return table[0];
}

}  // namespace plot
