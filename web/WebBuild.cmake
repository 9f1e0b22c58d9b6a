# The browser build: the libraries from the prefix web/build-deps.sh made (KELVO_WEB_DEPS) under the targets the
# desktop build finds (so the engine's and the game's CMake files serve both), then the engine, the game and the page.
if(NOT KELVO_WEB_DEPS)
  message(FATAL_ERROR "KELVO_WEB_DEPS is not set: build the browser build with scripts/web.sh")
endif()
list(APPEND CMAKE_PREFIX_PATH "${KELVO_WEB_DEPS}")
# First: the emscripten sysroot holds an SDL2 of its own (its ports, which download), never to be used.
list(PREPEND CMAKE_FIND_ROOT_PATH "${KELVO_WEB_DEPS}")

find_package(SDL2 REQUIRED CONFIG)
# SDL2_image decodes PNG and JPEG with its built-in stb code; its config file asks for the libraries regardless.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
find_package(zstd REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
# Static builds name their targets -static; the engine links the plain names.
foreach(lib SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
add_library(zstd::libzstd_shared ALIAS zstd::libzstd_static)
# No fontconfig in a page (families map to the shipped faces, engine/backends/web/WebFontResolver.cpp).
add_library(Fontconfig::Fontconfig INTERFACE IMPORTED)
# The ad host's Java calls compile against the JDK's jni.h and find no virtual machine in a page.
find_program(KELVO_JAVAC javac NO_CMAKE_FIND_ROOT_PATH)
if(NOT KELVO_JAVAC)
  message(FATAL_ERROR "the browser build needs jni.h from a JDK (openjdk-17-jdk-headless)")
endif()
file(REAL_PATH "${KELVO_JAVAC}" _kelvo_javac)
cmake_path(GET _kelvo_javac PARENT_PATH _kelvo_java_bin)
cmake_path(GET _kelvo_java_bin PARENT_PATH _kelvo_java_home)
set(JNI_INCLUDE_DIRS "${_kelvo_java_home}/include" "${_kelvo_java_home}/include/linux")
add_library(Threads::Threads INTERFACE IMPORTED)

# The page reads its assets from its own file system, preloaded at /assets.
set(KELVO_ASSETS_DIR "/assets")
set(KELVO_ASSETS_FROM_BIN "/assets")
# No debug symbols in the page (they would triple the download) and no ELF hardening flags (a wasm module has no
# relocation table to protect; emscripten checks its own memory).
string(REPLACE " -g" "" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE " -g" "" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
set_property(DIRECTORY PROPERTY LINK_OPTIONS "")
set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
# The canvas in memory is drawn over a few threads (engine/backends/web/CanvasWorkers.h): a threaded module's every
# object is built with threads (shared memory, atomics, bulk memory), as are the libraries (web/build-deps.sh).
add_compile_options(-pthread)
add_link_options(-pthread)
# What the toolchain's C++ library lacks, filled in for every file (engine/backends/web/LibraryGaps.h).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/backends/web/LibraryGaps.h")
add_subdirectory(engine)
# The canvas drawn in memory works on 16-bit lanes eight at a time: WebAssembly's 128-bit SIMD runs them as such
# (every browser since 2021-2023 has it: Chrome 91, Firefox 89, Safari 16.4).
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/backends/web/PixelCanvas.cpp"
                            DIRECTORY "${CMAKE_SOURCE_DIR}/engine" PROPERTIES COMPILE_OPTIONS "-msimd128")
add_subdirectory(Classes)
add_subdirectory(web)
