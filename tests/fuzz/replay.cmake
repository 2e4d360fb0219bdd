# Runs one fuzzing program's replay (cmake -P) with TMPDIR an emptied folder
# of its own, and fails when the program fails or leaves a folder of its own
# there (Qt's runtime folder, which Qt makes there when none is set, is
# Qt's).
#   -DPROGRAM=... -DCORPUS=... -DMUTATIONS=N -DSCRATCH=folder
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${SCRATCH}"
          "${PROGRAM}" "${CORPUS}" --mutations "${MUTATIONS}" --seed 1806
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${status}")
endif()
file(GLOB left "${SCRATCH}/korvanne-fuzz-*")
if(left)
  message(FATAL_ERROR "${PROGRAM} left its temporary files behind: ${left}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
