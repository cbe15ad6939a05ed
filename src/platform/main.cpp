#include "platform/application.h"

int main(int argc, char** argv) { return ostrel::shell::run_application(argc, argv); }
