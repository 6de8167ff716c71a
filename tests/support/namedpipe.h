#pragma once
// A named pipe where a file is expected, for calls that must refuse it without opening it: an open of
// a pipe waits for its other end for good. A call run through notWaitingOn never hangs the test: an
// open of the pipe still waiting after a bounded time is let go (the pipe opened at both ends and
// drained until the call returns), and the call is known to have waited on it.

#include <QString>

#include <functional>

namespace testsupport {

// Makes a named pipe at `path`; false when it cannot be made.
bool makeNamedPipe(const QString& path);

// Makes a character device at `path` that reads and writes as the system's null device, so that a
// writer's test never touches the system's own (a writer that renames over it would replace it);
// false when this user may not make one.
bool makeNullDevice(const QString& path);

// Runs `call` on this thread; true when it returned within the bound, false when the pipe at `pipe`
// was let go first. The bound is long: the calls asked to refuse a pipe look at its name only, and
// return at once.
bool notWaitingOn(const QString& pipe, const std::function<void()>& call, int boundSeconds = 30);

} // namespace testsupport
