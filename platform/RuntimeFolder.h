// A private runtime folder for a process started without one. Qt warns on
// standard error ("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to
// ...") wherever no session manager set XDG_RUNTIME_DIR, as under cron, ssh
// or su; the front ends give such a process the folder Qt would take, so
// that normal use prints nothing of Qt's own.
#pragma once

namespace Kestrane {

// Where XDG_RUNTIME_DIR is unset or empty, sets it to TMPDIR (or /tmp)
// /runtime-USER: made with mode 0700 where missing, taken where it is a
// folder of this user's with mode 0700, and otherwise replaced by a new
// private folder beside it. Call before the application object is made.
void EnsureRuntimeFolder();

}  // namespace Kestrane
