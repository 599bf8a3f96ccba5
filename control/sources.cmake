# The control's sources by room, one list for every build: control/CMakeLists.txt
# builds them over the POSIX backend, control/windows/ over the Win32 one.
set(_control ${CMAKE_CURRENT_LIST_DIR})
set(PURGEWELL_INCLUDE_DIR ${_control}/include)  # what hosts build against
set(PURGEWELL_INTERNAL_DIR ${_control})         # "platform/...", "engine/..."

# The door to the file system, whatever the system.
set(PURGEWELL_PLATFORM_SOURCES ${_control}/platform/storage.cpp)
set(PURGEWELL_POSIX_SOURCES
  ${_control}/platform/posix/errors.cpp
  ${_control}/platform/posix/posix_platform.cpp)
set(PURGEWELL_WIN32_SOURCES
  ${_control}/platform/windows/cluster_map.cpp
  ${_control}/platform/windows/system_text.cpp
  ${_control}/platform/windows/win32_platform.cpp)

# How files, trees and free space are destroyed.
set(PURGEWELL_ENGINE_SOURCES
  ${_control}/engine/file_workers.cpp
  ${_control}/engine/folder_walk.cpp
  ${_control}/engine/free_space.cpp
  ${_control}/engine/owner_write.cpp
  ${_control}/engine/pattern_buffers.cpp
  ${_control}/engine/shred_engine.cpp
  ${_control}/engine/walk_preview.cpp
  ${_control}/engine/wildcard.cpp)

# The dispatch control: arguments, the worker thread, event delivery, type library.
set(PURGEWELL_CONTRACT_SOURCES
  ${_control}/contract/control_core.cpp
  ${_control}/contract/event_sink.cpp
  ${_control}/contract/events.cpp
  ${_control}/contract/host_executor.cpp
  ${_control}/contract/purgewell_ctrl.cpp
  ${_control}/contract/typelib.cpp)

# The module on Linux: registration, class factories, creation by class, trust checks.
set(PURGEWELL_MODULE_SOURCES
  ${_control}/module/class_host.cpp
  ${_control}/module/class_registry.cpp
  ${_control}/module/com_module.cpp
  ${_control}/module/preview.cpp
  ${_control}/module/prop_page.cpp
  ${_control}/module/trusted_files.cpp)
