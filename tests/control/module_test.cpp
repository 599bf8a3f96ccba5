// The control module as a host meets it: registration in the per-user class
// registry, creation by class identifier and ProgID through the loaded library,
// the factories' answers and the unload test. Links the shared library only, so
// the library it loads is the one the test runs with.
#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "module/class_registry.h"
#include "private_home.h"
#include "purgewell/class_host.h"
#include "purgewell/com_module.h"
#include "purgewell/events.h"
#include "purgewell/prop_page.h"
#include "purgewell/purgewell_ctrl.h"

namespace purgewell {
namespace {

namespace fs = std::filesystem;
using testing::MakeTempFolder;
using testing::RemoveTree;
using testing::ScopedEnv;

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary folder as the user's configuration folder.
class ModuleTest : public ::testing::Test {
 protected:
  ~ModuleTest() override { RemoveTree(dir_); }
  std::string Registry() const { return config_ + "/purgewell/classes"; }

  std::string dir_ = MakeTempFolder("purgewell-module");
  std::string config_ = dir_ + "/config";
  ScopedEnv config_home_{"XDG_CONFIG_HOME", config_};
};

TEST_F(ModuleTest, RegisterWritesEveryEntryOnceAndUnregisterRemovesExactlyThem) {
  fs::create_directories(config_ + "/purgewell");
  std::ofstream(Registry()) << "[CLSID {11111111-2222-3333-4444-555555555555}]\nserver=/other.so\n";
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const std::string once = Read(Registry());
  ASSERT_EQ(DllRegisterServer(), S_OK);  // idempotent
  EXPECT_EQ(Read(Registry()), once);

  ClassRegistry registry;
  ASSERT_EQ(registry.Load(Registry()), 0);
  const std::string server = ModulePath();
  ASSERT_FALSE(server.empty());
  const RegistrySection* typelib = registry.Find(std::string("TypeLib ") + kLibraryId + " 2.0");
  ASSERT_NE(typelib, nullptr);
  EXPECT_EQ(typelib->Value("description"), "Quintelle, Inc. Purgewell v2");
  EXPECT_EQ(typelib->Value("helpfile"), "Purgewellv2.chm");
  const RegistrySection* control = registry.Find(std::string("CLSID ") + kControlClassId);
  ASSERT_NE(control, nullptr);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"name", "Quintelle, Inc. Purgewell v2"},
      {"progid", "PURGEWELL.PurgewellCtrl.2"},
      {"server", server},
      {"threading", "Apartment"},
      {"toolbox", server + ",1"},
      {"typelib", "{9D551919-5B7B-4908-AC25-C56A4FBCC9EB} 2.0"},
      {"miscstatus", "0x20591"},
      {"control", "yes"},
      {"insertable", "no"},
  };
  EXPECT_EQ(control->values, expected);
  const RegistrySection* page = registry.Find(std::string("CLSID ") + kPropPageClassId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Value("progid"), "PURGEWEL.PurgewelPropPage.2");
  EXPECT_EQ(page->Value("name"), "Purgewell Property Page");
  EXPECT_EQ(registry.ServerOf("PURGEWELL.PurgewellCtrl.2"), server);
  EXPECT_EQ(registry.ServerOf("{13b1b660-6516-4c8a-93c3-50e7ef524cfa}"), server);
  EXPECT_EQ(registry.ServerOf("PURGEWEL.PurgewelPropPage.2"), server);

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  ASSERT_EQ(registry.Load(Registry()), 0);
  ASSERT_EQ(registry.sections().size(), 1u);  // the other entry, untouched
  EXPECT_EQ(registry.sections()[0].Value("server"), "/other.so");
  EXPECT_FALSE(fs::exists(Registry() + ".tmp"));
}

TEST_F(ModuleTest, AnUnwritableRegistryRegistersNoClass) {
  // The registry cannot be written (its temporary file's name is taken by a
  // folder), whoever runs the test, root included.
  fs::create_directories(Registry() + ".tmp");
  EXPECT_EQ(DllRegisterServer(), SELFREG_E_TYPELIB);
  EXPECT_FALSE(fs::exists(Registry()));
  EXPECT_EQ(CreateControlByClass(kControlClassId, std::make_shared<PlainExecutor>(), {}).control,
            nullptr);
  // Nor can a registry be read where its folder is a file.
  fs::remove_all(config_);
  std::ofstream(config_) << "a file where the folder should be";
  EXPECT_EQ(DllRegisterServer(), SELFREG_E_TYPELIB);
}

TEST_F(ModuleTest, TheControlIsMadeByClassIdentifierOrProgIdThroughTheLoadedLibrary) {
  auto host = std::make_shared<PlainExecutor>();
  CreatedControl unregistered = CreateControlByClass(kControlClassId, host, {});
  EXPECT_EQ(unregistered.control, nullptr);
  EXPECT_THAT(unregistered.error, ::testing::HasSubstr("not registered"));
  CreatedControl beside = CreateControlByClass(kControlClassId, host, ModulePath());
  ASSERT_NE(beside.control, nullptr) << beside.error;

  ASSERT_EQ(DllRegisterServer(), S_OK);
  for (const char* name : {kControlClassId, kControlProgId}) {
    SCOPED_TRACE(name);
    CreatedControl made = CreateControlByClass(name, host, {});
    ASSERT_NE(made.control, nullptr) << made.error;
    EXPECT_EQ(made.library, ModulePath());
    EXPECT_EQ(made.control->Version(), "Version: 2.0.3");
  }

  // Another copy of the library is never loaded beside this one.
  const std::string copy = dir_ + "/libpurgewell-copy.so";
  fs::copy_file(ModulePath(), copy);
  ClassRegistry registry;
  ASSERT_EQ(registry.Load(Registry()), 0);
  RegistrySection control = *registry.Find(std::string("CLSID ") + kControlClassId);
  for (auto& [name, value] : control.values) {
    if (name == "server") value = copy;
  }
  registry.Put(control);
  ASSERT_EQ(registry.Save(), 0);
  CreatedControl refused = CreateControlByClass(kControlClassId, host, {});
  EXPECT_EQ(refused.control, nullptr);
  EXPECT_THAT(refused.error, ::testing::HasSubstr("another copy"));
  CreatedControl fallen_back = CreateControlByClass(kControlClassId, host, ModulePath());
  EXPECT_NE(fallen_back.control, nullptr);
}

// Points the registered control class at `server`.
void RegisterServer(const std::string& registryPath, const std::string& server) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ClassRegistry registry;
  ASSERT_EQ(registry.Load(registryPath), 0);
  RegistrySection control = *registry.Find(std::string("CLSID ") + kControlClassId);
  for (auto& [name, value] : control.values) {
    if (name == "server") value = server;
  }
  registry.Put(control);
  ASSERT_EQ(registry.Save(), 0);
}

bool Loaded(const std::string& library) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

// A registration can only lead to code nobody but root and this user could
// have put there: anything else is never loaded (not even opened far enough to
// run its constructors), the library beside the program is used, and why is said.
TEST_F(ModuleTest, OnlyTrustedRegistrationsAreLoaded) {
  struct Case {
    const char* name;
    const char* server;  // relative to the case's folder, or as it stands when not starting "lib/"
    mode_t folderMode;
    mode_t fileMode;
    uid_t folderOwner;  // kSelf: this user
    uid_t fileOwner;
    const char* why;
  };
  constexpr uid_t kSelf = static_cast<uid_t>(-1);
  const Case cases[] = {
      {"relative", "./libpurgewell.so", 0755, 0755, kSelf, kSelf, "is not an absolute path"},
      {"library writable by the group", "lib/libpurgewell.so", 0755, 0775, kSelf, kSelf,
       "can be changed by other users"},
      {"folder writable by others", "lib/libpurgewell.so", 0777, 0755, kSelf, kSelf,
       "can be changed by other users"},
      {"folder recreated by another user", "lib/libpurgewell.so", 0755, 0755, 65534, kSelf,
       "belongs to another user"},
      {"library of another user", "lib/libpurgewell.so", 0755, 0755, kSelf, 65534,
       "belongs to another user"},
      {"missing", "lib/gone.so", 0755, 0755, kSelf, kSelf, "No such file or directory"},
  };
  auto host = std::make_shared<PlainExecutor>();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.folderOwner != kSelf || c.fileOwner != kSelf) && ::geteuid() != 0) {
      std::printf("skipped \"%s\": needs root to give files to another user\n", c.name);
      continue;
    }
    const std::string folder = dir_ + "/case" + std::to_string(n++) + "/lib";
    fs::create_directories(folder);
    const std::string library = folder + "/libpurgewell.so";
    fs::copy_file(ModulePath(), library);
    ASSERT_EQ(::chmod(library.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    if (c.fileOwner != kSelf) {
      ASSERT_EQ(::chown(library.c_str(), c.fileOwner, c.fileOwner), 0);
    }
    if (c.folderOwner != kSelf) {
      ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    }
    const std::string server = std::string(c.server).starts_with("lib/")
                                   ? folder + std::string(c.server).substr(3)
                                   : c.server;
    ASSERT_NO_FATAL_FAILURE(RegisterServer(Registry(), server));
    CreatedControl made = CreateControlByClass(kControlClassId, host, ModulePath());
    ASSERT_NE(made.control, nullptr) << made.error;
    EXPECT_EQ(made.library, ModulePath());
    EXPECT_THAT(made.refused, ::testing::HasSubstr("the registered library is not loaded"));
    EXPECT_THAT(made.refused, ::testing::HasSubstr(c.why));
    EXPECT_FALSE(Loaded(library));
  }
}

// The registry file itself is read only when it is this user's own and no one
// else can change it; under sudo (root with the user's HOME and configuration
// folder) the user's registry is never read at all.
TEST_F(ModuleTest, OnlyTheEffectiveUsersOwnRegistryIsRead) {
  auto host = std::make_shared<PlainExecutor>();
  ASSERT_NO_FATAL_FAILURE(RegisterServer(Registry(), "/nowhere/libpurgewell.so"));
  // Read: it names a library that is not there, which is said.
  EXPECT_THAT(CreateControlByClass(kControlClassId, host, ModulePath()).refused,
              ::testing::HasSubstr("/nowhere/libpurgewell.so"));

  ASSERT_EQ(::chmod(Registry().c_str(), 0620), 0);
  CreatedControl group_writable = CreateControlByClass(kControlClassId, host, ModulePath());
  ASSERT_NE(group_writable.control, nullptr);
  EXPECT_EQ(group_writable.refused,
            Registry() + " can be changed by other users; the class registry is not read");
  ASSERT_EQ(::chmod(Registry().c_str(), 0600), 0);

  if (::geteuid() != 0) {
    GTEST_SKIP() << "the registry of another user needs root to make";
  }
  ASSERT_EQ(::chown(Registry().c_str(), 65534, 65534), 0);
  EXPECT_EQ(CreateControlByClass(kControlClassId, host, ModulePath()).refused,
            Registry() + " belongs to another user; the class registry is not read");

  // sudo -E: HOME and XDG_CONFIG_HOME are the user's; root's own are used.
  const std::string home = dir_ + "/home/user";
  fs::create_directories(home + "/.config/purgewell");
  for (const std::string& path : {home, home + "/.config", home + "/.config/purgewell"}) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  const ScopedEnv users_home("HOME", home);
  for (bool configSet : {true, false}) {
    SCOPED_TRACE(configSet ? "XDG_CONFIG_HOME of the user" : "HOME of the user");
    const ScopedEnv users_config("XDG_CONFIG_HOME",
                                 configSet ? std::optional(home + "/.config") : std::nullopt);
    EXPECT_THAT(ClassRegistry::DefaultPath(), ::testing::Not(::testing::StartsWith(home)));
  }
}

TEST(ModuleFactoryTest, FactoriesRefuseWhatTheyCannotMakeAndMakeTheirClasses) {
  const Guid control = *ParseGuid(kControlClassId);
  const Guid page = *ParseGuid(kPropPageClassId);
  const Guid factory_iid = *ParseGuid(kIClassFactory);
  const Guid unknown_class = *ParseGuid("{00000000-1111-2222-3333-444444444444}");
  const Guid page_iid = *ParseGuid(kIPropertyPage);
  void* object = nullptr;
  EXPECT_EQ(DllGetClassObject(&unknown_class, &factory_iid, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DllGetClassObject(&control, &page_iid, &object), E_NOINTERFACE);
  EXPECT_EQ(DllGetClassObject(&control, &factory_iid, nullptr), E_POINTER);

  ASSERT_EQ(DllGetClassObject(&page, &factory_iid, &object), S_OK);
  auto* page_factory = static_cast<IClassFactory*>(object);
  void* made = nullptr;
  int outer = 0;
  EXPECT_EQ(page_factory->CreateInstance(&outer, *ParseGuid(kIUnknown), &made),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(page_factory->CreateInstance(nullptr, *ParseGuid(kIPropertyPage), &made), S_OK);
  auto* prop_page = static_cast<CPurgewellPropPage*>(made);
  EXPECT_EQ(prop_page->Caption(), "Version");
  EXPECT_EQ(prop_page->VersionText(), "Version: 2.0.3.");  // with its period
  EXPECT_EQ(prop_page->ProductText(), "Purgewell");
  EXPECT_EQ(prop_page->MakerText(), "Quintelle, Inc.");
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  delete prop_page;
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ASSERT_EQ(DllGetClassObject(&control, &factory_iid, &object), S_OK);
  auto* control_factory = static_cast<IClassFactory*>(object);
  ASSERT_EQ(control_factory->CreateInstance(nullptr, *ParseGuid(kIDispatchPurgewell), &made), S_OK);
  auto* ctrl = static_cast<CPurgewellCtrl*>(made);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(control_factory->LockServer(1), S_OK);
  delete ctrl;
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the lock keeps it
  EXPECT_EQ(control_factory->LockServer(0), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ModuleGuidTest, TextsAndIdentifiers) {
  const auto guid = ParseGuid("{13b1b660-6516-4c8a-93c3-50e7ef524cfa}");
  ASSERT_TRUE(guid);
  EXPECT_EQ(FormatGuid(*guid), kControlClassId);
  for (const char* bad :
       {"", "13B1B660-6516-4C8A-93C3-50E7EF524CFA", "{13B1B660-6516-4C8A-93C3-50E7EF524CF}",
        "{13B1B660-6516-4C8A-93C3_50E7EF524CFA}", "{13B1B660-6516-4C8A-93C3-50E7EF524CFG}"}) {
    EXPECT_FALSE(ParseGuid(bad)) << bad;
  }
}

// Made by class or made directly, the control behaves the same: the same
// events for the same file.
class Recorder final : public PurgewellEventHandler {
 public:
  void OnError(int32_t code, const std::string&) override {
    seen.push_back("error " + std::to_string(code));
  }
  void OnFileDeleted(const std::string& name) override { seen.push_back("deleted " + name); }
  std::vector<std::string> seen;
};

TEST_F(ModuleTest, TheControlBehavesTheSameMadeEitherWay) {
  std::vector<std::vector<std::string>> outcomes;
  for (bool byClass : {false, true}) {
    auto host = std::make_shared<PlainExecutor>();
    std::unique_ptr<CPurgewellCtrl> control =
        byClass ? CreateControlByClass(kControlProgId, host, ModulePath()).control
                : std::make_unique<CPurgewellCtrl>(host);
    ASSERT_NE(control, nullptr);
    const std::string file = dir_ + "/file.txt";
    std::ofstream(file) << "secret";
    Recorder recorder;
    control->Advise(&recorder);
    EXPECT_TRUE(control->DeleteFile(file, 1));
    EXPECT_FALSE(control->DeleteFile(dir_ + "/missing.txt", 1));
    EXPECT_FALSE(fs::exists(file));
    outcomes.push_back(recorder.seen);
  }
  EXPECT_EQ(outcomes[0], outcomes[1]);
  EXPECT_THAT(outcomes[0], ::testing::ElementsAre("deleted " + dir_ + "/file.txt", "error 2"));
}

// The library offers what include/purgewell declares and nothing else: every
// name it exports in the namespace purgewell (a member by its class) is
// declared in a public header, none is a unique symbol (which would keep the
// library mapped after dlclose), and nothing of the standard library's
// template code leaves it.
TEST(ModuleExportsTest, EveryExportedNameIsDeclaredInAPublicHeader) {
  const std::string command =
      std::string("nm -D -C --defined-only '") + PURGEWELL_LIBRARY + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
  if (::pclose(pipe) != 0 || listing.empty()) GTEST_SKIP() << "nm (binutils) is not installed";

  std::string headers;
  for (const auto& entry : fs::directory_iterator(PURGEWELL_PUBLIC_HEADERS)) {
    headers += Read(entry.path()) + "\n";
  }
  const auto declared = [&](const std::string& name) {
    return std::regex_search(headers, std::regex("\\b" + name + "\\b"));
  };

  std::vector<std::string> undeclared, unique, foreign;
  size_t ours = 0;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type;
    fields >> address >> type;
    std::string name;
    std::getline(fields >> std::ws, name);
    name = name.substr(0, name.find("@@"));
    if (type == "u") unique.push_back(name);
    if (type == "A") continue;  // the version node
    for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for "}) {
      if (name.starts_with(prefix)) name.erase(0, std::strlen(prefix));
    }
    if (name.starts_with("purgewell::")) {
      ++ours;
      const std::string rest = name.substr(std::strlen("purgewell::"));
      const std::string top = rest.substr(0, rest.find_first_of(":([< "));
      if (!declared(top)) undeclared.push_back(name);
    } else if (!name.starts_with("Dll") || !declared(name)) {
      foreign.push_back(name);
    }
  }
  EXPECT_GT(ours, 20u);
  EXPECT_THAT(undeclared, ::testing::IsEmpty());
  EXPECT_THAT(unique, ::testing::IsEmpty());
  EXPECT_THAT(foreign, ::testing::IsEmpty());
}

// The library keeps the binary interface of its baseline (control/abi/, made
// by scripts/update-abi.sh): abidiff finds no incompatible change. Additions
// pass; the baseline is written anew when they are made on purpose.
TEST(ModuleAbiTest, TheLibraryKeepsTheBaselinesInterface) {
  const std::string command =
      std::string("abidiff '") + PURGEWELL_ABI_BASELINE + "' '" + PURGEWELL_LIBRARY + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string report;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) report.append(buffer, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  if (code == 127) GTEST_SKIP() << "abidiff (abigail-tools) is not installed";
  constexpr int kError = 1, kUsage = 2, kIncompatible = 8;
  EXPECT_EQ(code & (kError | kUsage | kIncompatible), 0) << report;
}

}  // namespace
}  // namespace purgewell
