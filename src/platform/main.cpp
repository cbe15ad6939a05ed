/*
 * Hands the command line to run_application and returns its result as the exit status.
 */
#include "platform/application.h"

int main(int argc, char** argv) { return ostrel::platform::run_application(argc, argv); }
