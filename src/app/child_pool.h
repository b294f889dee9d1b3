// Runs independent jobs in child processes, a few at a time. Each job
// runs in a fresh fork of the caller, so it starts from the same process
// state whatever ran before it or beside it, and hands back one short
// line of text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fm {

struct ChildJobResult {
  bool ok = false;
  std::string text;  // the job's line, or why it failed
};

// Runs job(i) for i in [0, count) with at most `parallel` children alive
// at once and returns the results in job order. A job's line must be
// shorter than 512 bytes (it is written to a pipe in one piece). A child
// that crashes or exits without a line gives ok = false. `done` is called
// in the parent after each job ends (progress), with how many have ended.
std::vector<ChildJobResult> runInChildren(int count, int parallel,
                                          const std::function<std::string(int)>& job,
                                          const std::function<void(int)>& done = {});

}  // namespace fm
