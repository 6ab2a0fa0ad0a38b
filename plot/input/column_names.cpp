/*
 * Recognises columns by their header names, whatever the case, accents, separators or bracketed
 * unit. SplitUnit takes the unit off and FoldedText reduces the rest to a plain key, which
 * QuantityOfName looks up in kNames. FieldOfName compares a typed name with the header through the
 * same folding, so both sides always meet in one form. The example texts come from kNames as well.
 */
#include "plot/input/column_names.h"

#include "plot/base/ascii_text.h"
#include "plot/base/text_encoding.h"

namespace plot {

namespace {

// The names of H and of Q, as NameKey gives them, one language a line and
// '|' between names. A new language is one line.
constexpr struct {
  const char* language;
  // The order matters in this list and the next: Example shows the first two names of each.
  const char* stage;
  const char* discharge;
  const char* uncertainty;  // of Q, each gauging's own
} kNames[] = {
    {"English", "h|w|stage|gauge height|gage height|level|water level|stage height", "q|discharge|flow|flow rate", "u|uncertainty|unc|q uncertainty|discharge uncertainty|uncertainty of q"},
    {"Polish", "stan|stan wody|poziom wody|wysokosc", "przeplyw|natezenie przeplywu", "niepewnosc|niepewnosc pomiaru"},
    {"Swedish", "vattenstand|niva", "vattenforing|flode", "osakerhet|matosakerhet"},
    {"Norwegian", "vannstand|vannhoyde", "vannforing", "usikkerhet"},
    {"Danish", "vandstand", "vandforing|afstromning", "usikkerhed"},
    {"Icelandic", "vatnshaed|vatnsstada", "rennsli", "ovissa"},
    {"German", "wasserstand|pegel|pegelstand", "abfluss|durchfluss", "unsicherheit|messunsicherheit"},
    {"French", "hauteur|hauteur d eau|niveau|cote", "debit", "incertitude"},
};

// The letters of Latin-1 from U+00C0 and of Latin Extended-A from U+0100
// without their accents, small; '*' where the character is no letter.
constexpr char kLatin1Letters[] = "aaaaaa*ceeeeiiiidnooooo*ouuuuyt*aaaaaa*ceeeeiiiidnooooo*ouuuuyty";
// Indexed by c - 0x100, so each letter's position is its code point; one added or removed shifts
// all that follow.
constexpr char kExtendedA[] =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// False for a character that has no plain form: it stays as it is.
bool AppendFolded(std::string& key, char32_t c) {
  if (c < 0x80) {
    char a = AsciiLower(static_cast<char>(c));
    if (a == '_' || a == '-' || a == '.' || a == '\t') a = ' ';
    // Blanks at the start or after another blank are dropped, so "Stan__wody" and "stan - wody"
    // both become "stan wody".
    if (a == ' ' && (key.empty() || key.back() == ' ')) return true;
    key += a;
    return true;
  }
  // Characters that fold to two letters are taken before the tables, which hold one letter for
  // each.
  if (c == 0xC6 || c == 0xE6) {
    key += "ae";
  } else if (c == 0xDE || c == 0xFE) {
    key += "th";
  } else if (c == 0xDF) {
    key += "ss";
  } else if (c == 0x152 || c == 0x153) {
    key += "oe";
  } else if (c == 0x132 || c == 0x133) {
    key += "ij";
  } else if (c >= 0xC0 && c <= 0xFF && kLatin1Letters[c - 0xC0] != '*') {
    key += kLatin1Letters[c - 0xC0];
  } else if (c >= 0x100 && c < 0x100 + sizeof kExtendedA - 1) {
    key += kExtendedA[c - 0x100];
  } else {
    return false;
  }
  return true;
}

// The whole text folded, unit and all.
std::string FoldedText(std::string_view text) {
  std::string key;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      // A byte that starts no sequence is kept as it is, and i still advances, so the loop ends on
      // any input.
      key += text[i++];
      continue;
    }
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    char32_t c = byte(0);
    // The bytes C3 B3 give (3 << 6) | 0x33 = 0xF3, which is o with an acute accent.
    if (length == 2) c = ((c & 0x1F) << 6) | (byte(1) & 0x3F);
    if (length == 3) c = ((c & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    if (length == 4) c = ((c & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    if (!AppendFolded(key, c)) key.append(text.substr(i, length));
    i += length;
  }
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

bool InList(const char* list, std::string_view key) {
  std::string_view names(list);
  while (!names.empty()) {
    const std::size_t bar = names.find('|');
    // Whole names are compared, so "stan" is not found inside "stan wody". For the last name bar
    // is npos and substr takes the rest.
    if (names.substr(0, bar) == key) return true;
    if (bar == std::string_view::npos) break;
    names.remove_prefix(bar + 1);
  }
  return false;
}

std::string Example(bool stage) {
  std::string text;
  for (const auto& language : kNames) {
    std::string_view names(stage ? language.stage : language.discharge);
    const std::size_t bar = names.find('|');
    // The end of the second name, or npos when the list has fewer than three, which takes the
    // whole list: "stan|stan wody|poziom wody" gives "stan/stan wody".
    const std::size_t second = bar == std::string_view::npos ? bar : names.find('|', bar + 1);
    if (!text.empty()) text += ", ";
    text += names.substr(0, second);
  }
  for (char& c : text) {
    if (c == '|') c = '/';
  }
  return text;
}

}  // namespace

NameAndUnit SplitUnit(std::string_view field) {
  field = TrimmedBlanks(field);
  if (field.size() >= 2 && (field.back() == ']' || field.back() == ')')) {
    const char open = field.back() == ']' ? '[' : '(';
    // The last opening bracket counts: "Q (total) [m3/s]" splits into "Q (total)" and "m3/s".
    // Without a matching one the field stays whole.
    const std::size_t at = field.rfind(open);
    if (at != std::string_view::npos) {
      return {TrimmedBlanks(field.substr(0, at)), TrimmedBlanks(field.substr(at + 1, field.size() - at - 2))};
    }
  }
  return {field, {}};
}

std::string NameKey(std::string_view name) { return FoldedText(SplitUnit(name).name); }

Quantity QuantityOfName(std::string_view name) {
  std::string key = NameKey(name);
  if (key.empty()) return Quantity::kNone;
  for (const auto& language : kNames) {
    if (InList(language.stage, key)) return Quantity::kStage;
    if (InList(language.discharge, key)) return Quantity::kDischarge;
  }
  // An uncertainty in percent is often written without brackets: "u %", "unc%".
  if (key.back() == '%') key.pop_back();
  while (!key.empty() && key.back() == ' ') key.pop_back();
  // Only uncertainties are looked up without the percent sign, so "q %" is not taken for a
  // discharge. The key may be empty by now, if the name was "%" alone.
  for (const auto& language : kNames) {
    if (!key.empty() && InList(language.uncertainty, key)) return Quantity::kUncertainty;
  }
  return Quantity::kNone;
}

std::size_t FieldOfName(const std::vector<std::string>& header, std::string_view typed, bool* several) {
  *several = false;
  const std::string whole = FoldedText(TrimmedBlanks(typed));
  const std::string key = NameKey(typed);
  // An empty key is a prefix of every field and would match them all in the last pass.
  if (key.empty()) return std::string_view::npos;
  // The closest kind of match that one field alone gives wins.
  for (int kind = 0; kind < 3; ++kind) {
    std::size_t found = std::string_view::npos;
    int matches = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string field_key = NameKey(header[i]);
      // First the full text with its unit, then the key, then the key as a prefix. With "H [m]"
      // and "H [cm]" in the header, "h [cm]" finds the second at once, while "h" matches both in
      // the second pass and sets several.
      const bool match = kind == 0   ? FoldedText(TrimmedBlanks(header[i])) == whole
                         : kind == 1 ? field_key == key
                                     : field_key.starts_with(key);
      if (match) {
        found = i;
        ++matches;
      }
    }
    if (matches == 1) return found;
    // A looser pass could not settle this: every field whose key is equal also starts with that
    // key.
    if (matches > 1) {
      *several = true;
      return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

std::string StageNamesExample() { return Example(true); }
std::string DischargeNamesExample() { return Example(false); }

}  // namespace plot
