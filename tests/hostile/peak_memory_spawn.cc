// Runs a program and writes its peak resident memory (in kilobytes) to a
// file, then ends as the program ended: the same exit status, or the same
// signal. The hostile table runs its rows through this small process so
// that the peak is the program's own, not the test's copy of itself that a
// fork would count.
//
//   peak_memory_spawn REPORT-FILE PROGRAM [ARGUMENT...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_memory_spawn REPORT-FILE PROGRAM [ARGUMENT...]\n");
    return 125;
  }
  const pid_t pid = ::fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (std::FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
