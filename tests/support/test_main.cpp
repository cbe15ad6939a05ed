// Every test binary starts inside a throw-away HOME so that nothing a test
// does can reach the developer's own Git configuration or data folder.
#include <gtest/gtest.h>

#include "support/temp_home.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ostrel::testing::TempHome home;
  return RUN_ALL_TESTS();
}
