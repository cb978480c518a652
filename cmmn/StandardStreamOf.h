// Whether an output path is the process's own standard output or standard
// error. Such a path must be written through that descriptor as the shell
// left it: opened again it would start at offset 0, truncate what `>>`
// keeps and write under the program's own later lines.
#pragma once

#include <string>

namespace cmmn {

// STDOUT_FILENO or STDERR_FILENO where `path` is that descriptor, -1 where
// it is neither. A path is the descriptor when it is one of the names that
// stand for it (/dev/stdout, /dev/fd/1, /proc/self/fd/1; /dev/stderr,
// /dev/fd/2, /proc/self/fd/2), or when it names the very file, pipe or
// socket the descriptor is open on (a report r.txt of a run redirected to
// r.txt). A character device (a terminal, /dev/null) counts by name only:
// opened again it keeps no offset and empties nothing, so several outputs
// may share it.
int StandardStreamOf(const std::string& path);

}  // namespace cmmn
