# Runs ombrix-case on cases that are wrong on purpose and compares what it prints (standard output)
# with expected-output.txt, line for line, and its exit code with 1.
#   cmake -DRUNNER=... -DEXE=... -DCASES=<dir> -DEXPECTED=<file> -P CheckRunnerOutput.cmake
file(GLOB case_dirs LIST_DIRECTORIES true "${CASES}/*")
list(SORT case_dirs)
execute_process(COMMAND ${RUNNER} --exe ${EXE} ${case_dirs}
                OUTPUT_VARIABLE output RESULT_VARIABLE code)
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
    message(FATAL_ERROR "ombrix-case printed:\n${output}\nexpected:\n${expected}")
endif()
if(NOT code EQUAL 1)
    message(FATAL_ERROR "ombrix-case ended with ${code}, expected 1")
endif()
