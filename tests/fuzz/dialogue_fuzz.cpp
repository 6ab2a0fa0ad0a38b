// The whole dialogue in process over an arbitrary observation file and
// console input: every run ends with status 0 and nothing on standard error,
// or with status -1 and one whole failure report; the observation file is
// never changed.
//
// Input: the console input after the file name, up to the first NUL; the
// rest is the observation file. The dialogue is given the file's name on
// the first console line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/dialogue.h"
#include "harness.h"

namespace {

constexpr const char* kFile = "obs.txt";
constexpr std::string_view kFirstPrompt = " podaj nazwe pliku z danymi: ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeWordsAndFile(data, size, kFile);
  if (!taken) return 0;
  // Quoted: the path holds slashes, which end an undelimited value.
  static const std::string name_line = "'" + fuzz::PathOf(kFile) + "'\n";
  const std::string console = name_line + std::string(taken->words);

  dialogue::reset_dialogue();
  fuzz::Run run = fuzz::Play(console, [] { dialogue::run_dialogue(); });

  if (!run.ended) fuzz::Fail("the dialogue returned");
  if (!run.out.starts_with(kFirstPrompt)) fuzz::Fail("the first prompt");
  if (run.status == 0) {
    if (!run.err.empty()) fuzz::Fail("a normal end with bytes on standard error");
  } else if (run.status != -1 || !fuzz::IsFailureReport(run.err)) {
    fuzz::Fail("a failure without its report");
  }
  if (fuzz::ReadFile(kFile) != taken->file) fuzz::Fail("the observation file changed");
  return 0;
}
