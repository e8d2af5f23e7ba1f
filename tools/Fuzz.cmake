# Checked builds for CI and fuzzing, kept apart from the main build description. Included at the
# end of CMakeLists.txt, once every target exists.
#
#   BRICKVOLLEY_WERROR    every warning of every target is an error
#   BRICKVOLLEY_SANITIZE  the game and its tests built with AddressSanitizer and
#                         UndefinedBehaviorSanitizer (any undefined behaviour aborts)
#   BRICKVOLLEY_FUZZ      as SANITIZE, with coverage for libFuzzer, plus one executable fuzz_<name>
#                         per tests/fuzz/<name>_fuzz.cpp and the target `fuzz` building them all
#                         (clang only). tools/fuzz configures, builds and runs them.

option(BRICKVOLLEY_WERROR "Treat warnings as errors" OFF)
option(BRICKVOLLEY_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BRICKVOLLEY_FUZZ "Build the libFuzzer targets of tests/fuzz (clang; implies the sanitizers)" OFF)

if(BRICKVOLLEY_WERROR)
  get_property(bv_all_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS bv_all_targets)
    get_target_property(bv_kind ${t} TYPE)
    if(bv_kind MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${t} PRIVATE -Werror)
    endif()
  endforeach()
endif()

if(BRICKVOLLEY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRICKVOLLEY_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  set(BRICKVOLLEY_SANITIZE ON)
endif()

if(BRICKVOLLEY_SANITIZE)
  set(BV_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  set(BV_SANITIZED_COMPILE ${BV_SANITIZERS})
  set(BV_SANITIZED_LINK ${BV_SANITIZERS})
  if(BRICKVOLLEY_FUZZ)
    # Coverage for libFuzzer in every library; programs other than the fuzz targets link its
    # runtime without libFuzzer's main.
    list(APPEND BV_SANITIZED_COMPILE -fsanitize=fuzzer-no-link)
    list(APPEND BV_SANITIZED_LINK -fsanitize=fuzzer-no-link)
  endif()
  # The content generators run at build time and stay plain: only the game's own code is checked.
  foreach(t engine engine_sdl platform game brickvolley brickvolley_tests)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(bv_kind ${t} TYPE)
    if(bv_kind STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_compile_options(${t} PRIVATE ${BV_SANITIZED_COMPILE})
    if(bv_kind STREQUAL "EXECUTABLE")
      target_link_options(${t} PRIVATE ${BV_SANITIZED_LINK})
    endif()
  endforeach()
  # The benchmarks measure speed: their own code stays plain, linked with the checked libraries.
  if(TARGET brickvolley_bench)
    target_link_options(brickvolley_bench PRIVATE ${BV_SANITIZED_LINK})
  endif()
endif()

if(BRICKVOLLEY_FUZZ)
  file(GLOB BV_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  set(BV_FUZZ_TARGETS)
  foreach(src IN LISTS BV_FUZZ_SOURCES)
    get_filename_component(bv_stem ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" bv_name ${bv_stem})
    if(bv_name STREQUAL "server_request" AND NOT TARGET brickvolley_server_core)
      message(STATUS "fuzz_server_request is not built: the game server is not built")
      continue()
    endif()
    add_executable(fuzz_${bv_name} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzSupport.cpp)
    target_include_directories(fuzz_${bv_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(fuzz_${bv_name} PRIVATE BV_FUZZ_MAIN=1)
    target_compile_options(fuzz_${bv_name} PRIVATE ${BV_SANITIZERS} -fsanitize=fuzzer)
    target_link_options(fuzz_${bv_name} PRIVATE ${BV_SANITIZERS} -fsanitize=fuzzer)
    target_link_libraries(fuzz_${bv_name} PRIVATE game engine_sdl)
    if(bv_name STREQUAL "server_request")
      # The server's own sources are compiled into the target, so the fuzzer sees their coverage
      # (the server library stays plain, as the server is run); the library gives the rest: its
      # include folders, cpp-httplib, SQLite, libpq, OpenSSL.
      get_target_property(bv_server_sources brickvolley_server_core SOURCES)
      target_sources(fuzz_${bv_name} PRIVATE ${bv_server_sources})
      target_link_libraries(fuzz_${bv_name} PRIVATE brickvolley_server_core)
      target_compile_definitions(fuzz_${bv_name} PRIVATE BV_HAVE_SERVER=1)
    endif()
    if(BRICKVOLLEY_WERROR)
      target_compile_options(fuzz_${bv_name} PRIVATE -Werror)
    endif()
    list(APPEND BV_FUZZ_TARGETS fuzz_${bv_name})
  endforeach()
  add_custom_target(fuzz DEPENDS ${BV_FUZZ_TARGETS})
endif()
