// The framework's test support: tests give the application a command line and end it between
// cases, so that one process can start the application many times.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

// The arguments ParseCommandLine reads, program name first.
void setCommandLine(const std::vector<std::string>& args);
// Destroys the main window and every document, deletes the templates and forgets the exit code,
// as the end of a process would; windows' deferred deletions are carried out.
void tearDownApplication();

}  // namespace platform::testing
