// Running the program under test as a child process with staged console input.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Launch {
  std::vector<std::string> command;      // argv; command[0] is looked up in PATH unless it holds a '/'
  std::vector<std::string> environment;  // the whole environment, NAME=value each
  std::filesystem::path directory;       // the working directory
  bool stdin_closed = false;             // start with descriptor 0 closed
  std::vector<std::string> pieces;       // console input, written piece by piece
  std::chrono::milliseconds timeout{20000};
};

struct Outcome {
  enum class End { kExited, kSignalled, kTimedOut };
  End end = End::kExited;
  int code = 0;  // the exit status, or the signal
  std::string out;
  std::string err;
  // Processes outside the program that still held its output pipes open at
  // the deadline, as "<pid> (<name>)"; they were killed.
  std::vector<std::string> held_open_by;
};

// Starts `launch.command` in its own process group and hands it the pieces:
// each one is written only when the program has taken in everything before
// it and waits in a read of standard input (as at a console, where each read
// returns one typed line); after the last piece standard input is closed. A
// program that has not ended when the timeout runs out is killed with its
// whole group (End::kTimedOut). Output is collected until both pipes are at
// their end, at the latest until the timeout: whatever else holds them open
// then is killed and named in held_open_by. Pieces the program does not wait for, because
// it has ended, are dropped. Throws std::runtime_error when the process cannot
// be started at all; a command that cannot be executed ends with status 127
// and says why on its standard error.
Outcome RunProgram(const Launch& launch);

}  // namespace e2e
