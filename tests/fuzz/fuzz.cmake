# The fuzzing programs: each a small program around one of the game's
# inputs.  In the normal test build each is a plain program that CTest runs
# on its seed corpus and a fixed number of seeded mutations; in the fuzzing
# build (KORVANNE_LIBFUZZER) libFuzzer drives it.
set(_fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
add_library(fuzz_support STATIC ${_fuzz_dir}/fuzz_support.cpp)
target_include_directories(fuzz_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_support PUBLIC engine operations combat ai rules)
target_compile_definitions(fuzz_support PRIVATE
  KORVANNE_DATA_DIR="${KORVANNE_DATA_DIR}"
  KORVANNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# korvanne_fuzz(NAME MUTATIONS [LIBS...]): tests/fuzz/fuzz_NAME.cpp and its
# corpus tests/fuzz/corpus/NAME/.
function(korvanne_fuzz name mutations)
  add_executable(fuzz_${name} ${_fuzz_dir}/fuzz_${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE fuzz_support ${ARGN})
  # Everything the programs read from the data folder: the scenario and
  # history files and the pictures.
  foreach(_input scenario_data art_data korvanne-history-files)
    if(TARGET ${_input})
      add_dependencies(fuzz_${name} ${_input})
    endif()
  endforeach()
  if(KORVANNE_LIBFUZZER)
    target_compile_definitions(fuzz_${name} PRIVATE KORVANNE_LIBFUZZER)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    # Each replay also checks that the program leaves no temporary folder.
    add_test(NAME fuzz_${name}_replay
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:fuzz_${name}>
              -DCORPUS=${_fuzz_dir}/corpus/${name} -DMUTATIONS=${mutations}
              -DSCRATCH=${CMAKE_BINARY_DIR}/test-tmp/fuzz-scratch/${name}
              -P ${_fuzz_dir}/replay.cmake)
    set_tests_properties(fuzz_${name}_replay PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
endfunction()

# The network game's fuzzing entries, for the fuzzing programs and the
# receiver's tests.
add_library(fuzz_net STATIC ${_fuzz_dir}/net_fuzz.cpp)
target_include_directories(fuzz_net PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_net PUBLIC net engine)
target_link_libraries(test_net PRIVATE fuzz_net)

korvanne_fuzz(game_files 30)
korvanne_fuzz(history 40)
korvanne_fuzz(scenario_sources 30 korvanne_scenario)
korvanne_fuzz(net_receiver 20000 net fuzz_net)
korvanne_fuzz(tcp_session 60 net)
korvanne_fuzz(net_game 6 net fuzz_net rules)
korvanne_fuzz(chat 300 net fuzz_net)
korvanne_fuzz(art 40 ui)
korvanne_fuzz(scenario_dumps 40 korvanne_scenario)
korvanne_fuzz(plans 10 ai)
