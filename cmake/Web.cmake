# The browser build (emscripten): the same game code, linked against the wasm sysroot that
# scripts/web-sysroot builds from Debian's source packages, the header-only libraries of the
# machine, and the web platform backends in place of the desktop ones that need threads,
# libcurl or Recast.

set(BELLWOOD_WEB_SYSROOT "${CMAKE_SOURCE_DIR}/build/web-sysroot" CACHE PATH
    "Where the wasm libraries are built and kept")
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-sysroot ${BELLWOOD_WEB_SYSROOT}
                RESULT_VARIABLE _sysroot_status)
if(NOT _sysroot_status EQUAL 0)
  message(FATAL_ERROR "the wasm sysroot could not be built (scripts/web-sysroot)")
endif()
set(_prefix ${BELLWOOD_WEB_SYSROOT}/prefix)

set(BELLWOOD_WARNINGS -Wall -Wextra)
# -O2: nearly the speed of -O3 for this game, and a shorter build for CI's clean clone.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
# -idirafter: the machine's headers come after emscripten's libc, which they must not shadow.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
add_compile_options(-fexceptions "SHELL:-idirafter /usr/include")
# Its libc++ keeps the coroutine types in <experimental/coroutine> (see engine/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(bellwood_web_deps INTERFACE)
target_include_directories(bellwood_web_deps SYSTEM INTERFACE ${_prefix}/include
                           ${_prefix}/include/bullet)
target_link_libraries(bellwood_web_deps INTERFACE ${_prefix}/lib/libBulletDynamics.a
                      ${_prefix}/lib/libBulletCollision.a ${_prefix}/lib/libLinearMath.a
                      ${_prefix}/lib/libsqlite3.a ${_prefix}/lib/libSDL2.a)
target_compile_definitions(bellwood_web_deps INTERFACE GLM_FORCE_SILENT_WARNINGS
                           BELLWOOD_SOURCE_DIR="" BELLWOOD_WEB=1)

# Sources of a folder tree, less the desktop-only files the web backends replace.
set(BELLWOOD_WEB_REPLACED "/engine/net/HttpClient\\.cpp$" "/engine/nav/NavMesh\\.cpp$"
    "/engine/nav/NavMeshAgent\\.cpp$")
function(bellwood_web_objects target)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/monetization/data/|/app/main\\.cpp$")
  foreach(pattern IN LISTS BELLWOOD_WEB_REPLACED)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${BELLWOOD_WARNINGS})
  target_link_libraries(${target} PUBLIC bellwood_web_deps)
endfunction()

file(GLOB_RECURSE MONETIZATION_DATA_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/monetization/data/*.cpp)
add_library(bellwood_monetization_data STATIC ${MONETIZATION_DATA_SOURCES})
target_include_directories(bellwood_monetization_data PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(bellwood_monetization_data PRIVATE ${BELLWOOD_WARNINGS})

bellwood_web_objects(bellwood_engine engine/core engine/scene engine/tween engine/ui engine/input
                     engine/anim engine/audio engine/physics engine/nav engine/view
                     engine/storage engine/net engine/gl engine/platform)
bellwood_web_objects(bellwood_sdks sdks)
bellwood_web_objects(bellwood_game game world tasks monetization)
bellwood_web_objects(bellwood_app app)

add_executable(bellwood app/main.cpp)
target_compile_options(bellwood PRIVATE ${BELLWOOD_WARNINGS})
target_link_libraries(bellwood PRIVATE bellwood_app bellwood_game bellwood_sdks bellwood_engine
                      bellwood_monetization_data bellwood_web_deps)
set(_web_out ${CMAKE_BINARY_DIR})
set_target_properties(bellwood PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_web_out} SUFFIX ".js")

# Assets go into bellwood.data, preloaded before main runs, at the paths the desktop build
# reads them from (the asset root is "/" here; the fonts keep the system's path).
set(_fonts /usr/share/fonts/truetype/dejavu)
set(_bridge ${CMAKE_SOURCE_DIR}/engine/platform/web)
target_link_options(bellwood PRIVATE
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_bw_web_http_done','_bw_web_locate','_bw_web_walk','_bw_web_page_visibility']"
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS']"
  "SHELL:--js-library ${_bridge}/bellwood_web.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET bellwood APPEND PROPERTY LINK_DEPENDS ${_bridge}/bellwood_web.js)

# Our page, beside the build's output, with the navigation library it loads (from the npm
# registry, at the versions the lock file names).
configure_file(${_bridge}/index.html ${_web_out}/index.html COPYONLY)
set(_npm ${CMAKE_BINARY_DIR}/page-npm)
file(MAKE_DIRECTORY ${_npm})
configure_file(${_bridge}/package.json ${_npm}/package.json COPYONLY)
configure_file(${_bridge}/package-lock.json ${_npm}/package-lock.json COPYONLY)
if(NOT EXISTS ${_npm}/node_modules/.package-lock.json OR
   ${_npm}/package-lock.json IS_NEWER_THAN ${_npm}/node_modules/.package-lock.json)
  execute_process(COMMAND npm ci --ignore-scripts --no-audit --no-fund WORKING_DIRECTORY ${_npm}
                  RESULT_VARIABLE _npm_status OUTPUT_QUIET)
  if(NOT _npm_status EQUAL 0)
    message(FATAL_ERROR "npm ci of the page's navigation library failed")
  endif()
endif()
foreach(part core generators wasm)
  file(COPY ${_npm}/node_modules/@recast-navigation/${part}/dist/
       DESTINATION ${_web_out}/recast/${part} PATTERN "*.d.ts" EXCLUDE PATTERN "*.map" EXCLUDE PATTERN "*-compat.js" EXCLUDE)
endforeach()
