# wg_library(NAME DIR [DEPS ...])
# A static library of every .cpp below DIR (new files are picked up on the next build).
# A folder without sources yet gives an interface library, so dependants still link.
function(wg_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# wg_test_suite(NAME DIR [DEPS ...]): one GoogleTest executable of every .cpp below DIR.
function(wg_test_suite name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(WORDGAME_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/keep_modules.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    WORDGAME_RESOURCES_DIR="${WORDGAME_RESOURCES_DIR}"
    WORDGAME_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "WORDGAME_RESOURCES=${WORDGAME_RESOURCES_DIR}")
endfunction()

# wg_embed_text(TARGET INPUT SYMBOL)
# Builds INPUT (a text file) into TARGET as `extern const char SYMBOL[]` (namespace wordgame_embedded,
# NUL-terminated), regenerated whenever INPUT changes: a copy of shipped data the program can fall
# back on when the file it reads at run time is damaged.
function(wg_embed_text target input symbol)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P "${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake"
    DEPENDS "${input}" "${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
