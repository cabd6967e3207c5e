// Every unit test starts and ends with an empty process-wide settings store. The store lives
// for the whole test program, so without this a test could pass only because an earlier test
// left a key behind, and fail when run alone or in another order. Linked into every unit-test
// program; the registration runs before gtest_main's main.
#include <gtest/gtest.h>

#include "base/dynamic_variables.h"

namespace velmora {
namespace {

class CFreshSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { settings().clear(); }
  void OnTestEnd(const ::testing::TestInfo&) override { settings().clear(); }
};

// The listeners take ownership of the object.
const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CFreshSettings);
  return true;
}();

}  // namespace
}  // namespace velmora
