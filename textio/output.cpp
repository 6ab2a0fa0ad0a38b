// Not yet written.
#include "textio/output.h"
#include <cstdlib>

namespace textio {
OutputRecord::OutputRecord(const Layout* layout) : layout_(layout) {}
void OutputRecord::WriteTextItem(std::string_view) { std::abort(); }
void OutputRecord::WriteIntegerItem(std::int32_t) { std::abort(); }
void OutputRecord::WriteRealItem(double) { std::abort(); }
std::string_view OutputRecord::Finish() { std::abort(); }
void BeginWrite(const Layout*) { std::abort(); }
void WriteTextItem(std::string_view) { std::abort(); }
void WriteIntegerItem(std::int32_t) { std::abort(); }
void WriteRealItem(double) { std::abort(); }
void EndWrite() { std::abort(); }
}
