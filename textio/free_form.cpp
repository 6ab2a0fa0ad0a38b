// Not yet written.
#include "textio/free_form.h"
#include <cstdlib>

namespace textio {
FreeFormReader::FreeFormReader(std::function<std::string_view()> next_record, std::int32_t unit) : next_record_(std::move(next_record)), unit_(unit) {}
void FreeFormReader::Begin() { std::abort(); }
void FreeFormReader::ReadTextItem(char*, std::size_t) { std::abort(); }
void FreeFormReader::ReadIntegerItem(std::int32_t&) { std::abort(); }
void FreeFormReader::ReadRealItem(double&) { std::abort(); }
void FreeFormReader::End() { std::abort(); }
void BeginFreeFormRead(std::int32_t) { std::abort(); }
void ReadTextItem(char*, std::size_t) { std::abort(); }
void ReadIntegerItem(std::int32_t&) { std::abort(); }
void ReadRealItem(double&) { std::abort(); }
void EndFreeFormRead() { std::abort(); }
}
