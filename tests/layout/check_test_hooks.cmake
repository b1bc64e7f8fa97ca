# SPDX-License-Identifier: MIT
# Fails when the symbols of GAME (read by NM) hold a test hook: the random draws' script and count,
# the platform's planted failures and scripted names.
execute_process(COMMAND ${NM} -C ${GAME} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${GAME}")
endif()
string(REGEX MATCHALL
  "[^\n]*(script_random|clear_scripted_random|scripted_random_used_up|draws_taken|platform::testing::)[^\n]*"
  hooks "${symbols}")
if(hooks)
  list(JOIN hooks "\n" hooks)
  message(FATAL_ERROR "test hooks in ${GAME}:\n${hooks}")
endif()
