// The main of every test program that has no main of its own: the tests run
// in a home and XDG folders made for this process.
#include <gtest/gtest.h>

#include "private_home.h"

int main(int argc, char** argv) {
  const purgewell::testing::PrivateHome home;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
