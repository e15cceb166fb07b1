#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starting other programs from tsdiff on fork and exec: a program run to its
// end with its output read (the calling git asked for its changeset's
// summary), or the application started apart from the tool, so that it
// outlives the tool and its end is seen as the end of its process. A
// program without a slash is looked for in the PATH of the environment it
// gets. The calling thread.
namespace TSCLIProgramRun {

struct Output
{
    bool started = false;
    // Why the program did not start.
    std::string error;
    std::string standardOutput;
    std::string standardError;
};

// Runs the arguments (program first) with that environment ("KEY=value") in
// the folder, standard input empty, until it ends.
Output runAndRead(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                  const std::string &folder);

// Starts the program with that environment, its standard streams on
// /dev/null, as a child of nobody in this process; its process identifier,
// or nothing with the reason.
std::optional<pid_t> startDetached(const std::string &program, const std::vector<std::string> &environment,
                                   std::string *error);

// This process's environment as "KEY=value" strings.
std::vector<std::string> currentEnvironment();

} // namespace TSCLIProgramRun
