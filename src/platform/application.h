#pragma once
// The GTK application: single instance, the window "main" with its web view,
// the bridge and the services, and the setup step once the loop is ready.

#include <string>
#include <vector>

namespace ostrel::platform {

// Runs the application until it ends; the process's exit code.
int run_application(int argc, char** argv);

}  // namespace ostrel::platform
