#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(2);
// How long the output of killed pipe holders is still collected.
constexpr auto kDrainTime = std::chrono::milliseconds(500);
// When the system cannot show that the program waits in a read (no /proc, or
// a launcher in front of the program that is not itself the reader), an
// emptied pipe and this pause have to do. Writing early is harmless then: the
// program has already taken the previous piece in.
constexpr auto kFallbackPause = std::chrono::milliseconds(200);

[[noreturn]] void FailWithErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_, O_CLOEXEC) != 0) FailWithErrno("pipe");
  }
  ~Pipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void CloseReadEnd() { CloseEnd(0); }
  void CloseWriteEnd() { CloseEnd(1); }

 private:
  void CloseEnd(int which) {
    if (ends_[which] >= 0) close(ends_[which]);
    ends_[which] = -1;
  }

  int ends_[2] = {-1, -1};
};

// A NULL-terminated char* array over strings that outlive it, for execve.
class CStrings {
 public:
  explicit CStrings(const std::vector<std::string>& strings) {
    for (const std::string& s : strings) pointers_.push_back(const_cast<char*>(s.c_str()));
    pointers_.push_back(nullptr);
  }
  char* const* get() const { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

// Runs in the forked child: only calls that are safe between fork and exec.
[[noreturn]] void BecomeProgram(const Launch& launch, const CStrings& argv, const CStrings& envp, int in, int out,
                                int err) {
  setpgid(0, 0);
  const char* failed = "chdir";
  if (chdir(launch.directory.c_str()) == 0) {
    if (in >= 0) {
      dup2(in, 0);
    } else {
      close(0);
    }
    dup2(out, 1);
    dup2(err, 2);
    execvpe(argv.get()[0], argv.get(), envp.get());
    failed = argv.get()[0];
  }
  const char* reason = std::strerror(errno);
  const char* parts[] = {"e2e_runner: cannot start ", failed, ": ", reason, "\n"};
  for (const char* part : parts) (void)!write(2, part, std::strlen(part));
  _exit(127);
}

// Reads `descriptor` to its end, or until `stop` is set: a process outside
// the program's group may hold the pipe open for ever.
std::jthread Collect(int descriptor, std::string* into, std::atomic<bool>* ended) {
  return std::jthread([descriptor, into, ended](std::stop_token stop) {
    char buffer[4096];
    while (!stop.stop_requested()) {
      pollfd ready{descriptor, POLLIN, 0};
      int count = poll(&ready, 1, static_cast<int>(kPollInterval.count()) * 10);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) break;
      if (count == 0) continue;
      ssize_t got = read(descriptor, buffer, sizeof buffer);
      if (got > 0) {
        into->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
    ended->store(true);
  });
}

// Every process but this one that holds the pipe whose read end is
// `descriptor`, as "<pid> (<name>)", from the /proc/<pid>/fd links.
std::vector<std::pair<pid_t, std::string>> HoldersOf(int descriptor) {
  std::vector<std::pair<pid_t, std::string>> holders;
  struct stat pipe_status;
  if (fstat(descriptor, &pipe_status) != 0) return holders;
  std::string link = "pipe:[" + std::to_string(pipe_status.st_ino) + "]";
  std::error_code error;
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    std::string name = process.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid == getpid()) continue;
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
      if (std::filesystem::read_symlink(fd.path(), ignored).string() != link) continue;
      std::ifstream comm(process.path() / "comm");
      std::string command;
      std::getline(comm, command);
      holders.emplace_back(pid, command);
      break;
    }
  }
  return holders;
}

bool HasEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

int BytesInPipe(int descriptor) {
  int count = 0;
  if (ioctl(descriptor, FIONREAD, &count) != 0) return 0;
  return count;
}

enum class Reader { kWaiting, kOther, kUnknown };

// Whether `pid` sleeps in a read of descriptor 0, from /proc/<pid>/stat
// ("<pid> (<name>) S ...") and /proc/<pid>/syscall ("<number> <arg0> ...",
// or "running").
Reader InspectReader(pid_t pid) {
  std::string base = "/proc/" + std::to_string(pid) + "/";
  std::ifstream stat(base + "stat");
  std::string line;
  if (!std::getline(stat, line)) return Reader::kUnknown;
  std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return Reader::kUnknown;
  if (line[name_end + 2] != 'S') return Reader::kOther;

  std::ifstream syscall(base + "syscall");
  std::string number, first_argument;
  if (!(syscall >> number)) return Reader::kUnknown;
  if (number == "running" || !(syscall >> first_argument)) return Reader::kOther;
  bool reads_stdin = number == std::to_string(SYS_read) && std::stoull(first_argument, nullptr, 16) == 0;
  return reads_stdin ? Reader::kWaiting : Reader::kOther;
}

// Returns once the program has emptied the pipe and sleeps in a read of
// standard input, or has ended, or the deadline has passed.
void AwaitInputRequest(pid_t pid, int pipe_end, Clock::time_point deadline) {
  std::optional<Clock::time_point> empty_since;
  while (Clock::now() < deadline && !HasEnded(pid)) {
    if (BytesInPipe(pipe_end) > 0) {
      empty_since.reset();
    } else {
      if (!empty_since) empty_since = Clock::now();
      Reader reader = InspectReader(pid);
      if (reader == Reader::kWaiting) return;
      if (Clock::now() - *empty_since >= kFallbackPause) return;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

// False when the program no longer takes input (it has ended).
bool WriteAll(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

void FeedPieces(pid_t pid, Pipe& input, const std::vector<std::string>& pieces, Clock::time_point deadline) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      AwaitInputRequest(pid, input.write_end(), deadline);
      if (HasEnded(pid) || Clock::now() >= deadline) break;
    }
    if (!WriteAll(input.write_end(), pieces[i])) break;
  }
  input.CloseWriteEnd();
}

void AwaitEnd(pid_t pid, Clock::time_point deadline, Outcome* outcome) {
  bool timed_out = false;
  while (!HasEnded(pid)) {
    if (Clock::now() >= deadline) {
      timed_out = true;
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  // Not yet reaped, the program keeps its group id from being reused: the
  // kill reaches the program after a timeout, and anything it left running
  // in its group that would hold the output pipes open.
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) FailWithErrno("waitpid");
  }
  if (timed_out) {
    outcome->end = Outcome::End::kTimedOut;
  } else if (WIFEXITED(status)) {
    outcome->end = Outcome::End::kExited;
    outcome->code = WEXITSTATUS(status);
  } else {
    outcome->end = Outcome::End::kSignalled;
    outcome->code = WTERMSIG(status);
  }
}

// Waits until both pipes are at their end or the deadline has passed; then
// whatever still holds them open (a helper the program started in a group of
// its own) is killed and named in the outcome.
void AwaitOutputEnd(const Pipe& output, const Pipe& error, const std::atomic<bool>& output_ended,
                    const std::atomic<bool>& error_ended, Clock::time_point deadline, Outcome* outcome) {
  auto ended = [&] { return output_ended.load() && error_ended.load(); };
  while (!ended() && Clock::now() < deadline) std::this_thread::sleep_for(kPollInterval);
  if (ended()) return;
  for (int descriptor : {output.read_end(), error.read_end()}) {
    for (auto& [holder, name] : HoldersOf(descriptor)) {
      kill(holder, SIGKILL);
      std::string text = std::to_string(holder) + " (" + name + ")";
      if (std::find(outcome->held_open_by.begin(), outcome->held_open_by.end(), text) == outcome->held_open_by.end())
        outcome->held_open_by.push_back(text);
    }
  }
  // What the holders wrote before they were killed still counts.
  Clock::time_point drained = Clock::now() + kDrainTime;
  while (!ended() && Clock::now() < drained) std::this_thread::sleep_for(kPollInterval);
}

}  // namespace

Outcome RunProgram(const Launch& launch) {
  // A program that ends before taking all its input must not end the runner.
  signal(SIGPIPE, SIG_IGN);

  Pipe input, output, error;
  CStrings argv(launch.command), envp(launch.environment);
  pid_t pid = fork();
  if (pid < 0) FailWithErrno("fork");
  if (pid == 0) {
    BecomeProgram(launch, argv, envp, launch.stdin_closed ? -1 : input.read_end(), output.write_end(),
                  error.write_end());
  }
  setpgid(pid, pid);  // also here, so that a kill right away finds the group
  input.CloseReadEnd();
  output.CloseWriteEnd();
  error.CloseWriteEnd();

  Outcome outcome;
  Clock::time_point deadline = Clock::now() + launch.timeout;
  {
    std::atomic<bool> output_ended{false}, error_ended{false};
    std::jthread out_collector = Collect(output.read_end(), &outcome.out, &output_ended);
    std::jthread err_collector = Collect(error.read_end(), &outcome.err, &error_ended);
    FeedPieces(pid, input, launch.pieces, deadline);
    AwaitEnd(pid, deadline, &outcome);
    AwaitOutputEnd(output, error, output_ended, error_ended, deadline, &outcome);
  }
  return outcome;
}

}  // namespace e2e
