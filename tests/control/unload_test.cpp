// The library as a host meets it when it loads and drops it by hand: once the
// module says it may go and the host closes it, nothing of it stays mapped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace purgewell {
namespace {

TEST(UnloadTest, TheLibraryLeavesTheProcessAfterDlclose) {
  void* library = ::dlopen(PURGEWELL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using CanUnload = int32_t (*)();
  const auto can_unload = reinterpret_cast<CanUnload>(::dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(can_unload, nullptr);
  EXPECT_EQ(can_unload(), 0);  // S_OK: no object, no lock
  ASSERT_EQ(::dlclose(library), 0);
  void* still = ::dlopen(PURGEWELL_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(still, nullptr) << "libpurgewell stays mapped after dlclose";
  if (still != nullptr) ::dlclose(still);
}

}  // namespace
}  // namespace purgewell
