/*
 * Forks one child per job, keeps up to the allowed number running, and collects one line of text
 * from each through a pipe. The parent refills free slots, polls the pipes, and takes the end of a
 * pipe as the sign that its child is done. Then it reaps the child and judges the result by exit
 * status and text together. Results are stored by job index, so the order in which children finish
 * does not matter.
 */
#include "app/child_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace fm {

namespace {

// Shared by both sides: the longest line a child may send, newline included, and the size of the
// parent's read buffer.
constexpr std::size_t kMaxLine = 512;

struct Running {
  pid_t pid = -1;
  int fd = -1;
  int index = 0;
  std::string text;
};

// Leaves through _exit on each path, so the child never returns into the parent's loop. The codes
// 3, 4 and 5 show up in the text of howItEnded.
[[noreturn]] void childMain(int fd, int index, const std::function<std::string(int)>& job) {
  std::string line;
  try {
    line = job(index);
  } catch (...) {
    _exit(3);
  }
  line += '\n';
  // Under PIPE_BUF, so the parent reads it whole; _exit skips the
  // parent's buffered output and exit handlers.
  if (line.size() > kMaxLine) _exit(4);
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(5);
  _exit(0);
}

std::string howItEnded(int status) {
  if (WIFSIGNALED(status))
    return std::string("the job's process died of signal ") + std::to_string(WTERMSIG(status)) +
           " (" + strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "the job's process exited with status " + std::to_string(WEXITSTATUS(status));
  return "the job's process ended without a result";
}

}  // namespace

std::vector<ChildJobResult> runInChildren(int count, int parallel,
                                          const std::function<std::string(int)>& job,
                                          const std::function<void(int)>& done) {
  std::vector<ChildJobResult> out(static_cast<std::size_t>(count > 0 ? count : 0));
  if (parallel < 1) parallel = 1;
  std::vector<Running> running;
  int next = 0;
  int ended = 0;
  // Each job passes through here once, also one that could not be started, so the count given to
  // done reaches count.
  auto finish = [&](int index, ChildJobResult r) {
    out[static_cast<std::size_t>(index)] = std::move(r);
    ++ended;
    if (done) done(ended);
  };
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < parallel) {
      const int index = next++;
      int fds[2];
      if (pipe(fds) != 0) {
        finish(index, {false, std::string("cannot open a pipe: ") + std::strerror(errno)});
        continue;
      }
      // Whatever the parent has buffered must not be written twice.
      std::cout.flush();
      std::cerr.flush();
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        finish(index, {false, std::string("cannot start a process: ") + std::strerror(e)});
        continue;
      }
      if (pid == 0) {
        close(fds[0]);
        for (const Running& r : running) close(r.fd);
        childMain(fds[1], index, job);
      }
      // The parent must drop its copy of the write end, or the pipe would never report its end and
      // the job would never finish.
      close(fds[1]);
      running.push_back({pid, fds[0], index, {}});
    }
    if (running.empty()) continue;
    std::vector<pollfd> polls;
    for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      // Cannot wait on the pipes: wait on each child in turn instead.
      for (pollfd& p : polls) p.revents = POLLHUP;
    }
    // Goes backwards because erasing an entry shifts those after it, which would put running and
    // polls out of step.
    for (std::size_t i = polls.size(); i-- > 0;) {
      if (polls[i].revents == 0) continue;
      Running& r = running[i];
      char buf[kMaxLine];
      const ssize_t n = read(r.fd, buf, sizeof buf);
      if (n > 0) {
        if (r.text.size() < kMaxLine) r.text.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // End of the pipe: the child has gone (or is going).
      close(r.fd);
      int status = 0;
      // Reaps the child so that it does not stay behind as a zombie; a signal only restarts the
      // wait.
      while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
      }
      const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      // The newline proves that the line arrived in full; it is cut off again below.
      const bool wholeLine = !r.text.empty() && r.text.back() == '\n';
      if (exitedWell && wholeLine)
        finish(r.index, {true, r.text.substr(0, r.text.size() - 1)});
      else
        finish(r.index, {false, howItEnded(status)});
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return out;
}

}  // namespace fm
