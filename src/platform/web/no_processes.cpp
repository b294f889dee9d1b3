// A page (or node running the command-line build) starts no programs:
// the desktop's address opener, which the command-line build links,
// fails here as on a system without that program.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
