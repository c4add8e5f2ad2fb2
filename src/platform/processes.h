#pragma once
// Who runs on this machine, for a lock that names its process: one form for
// POSIX (processes_posix.cpp) and one for Windows (processes_windows.cpp).

#include <optional>
#include <string>

namespace dos::os {

// When the process with that id started, as the system gives it (the start
// field of /proc/PID/stat, in clock ticks since boot; the creation time of
// GetProcessTimes on Windows), as text: with the id it names one process of
// this boot. nullopt when no such process runs or the system cannot say.
std::optional<std::string> process_start_time(unsigned long pid);
// This machine's name; empty when the system cannot say. In the page, the
// name of the browser (of its profile) the page runs in.
std::string host_name();

}  // namespace dos::os
