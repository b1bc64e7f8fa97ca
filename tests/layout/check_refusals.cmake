# SPDX-License-Identifier: MIT
# The include rule refuses what it must: each case is a one-line file in a scratch tree (SCRATCH),
# checked as if it were part of src/, and must be refused with the message given; a case with no
# message is allowed and must pass.
include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)
set(cases
  "core/upward.cpp|combat/duel.hpp|core does not build on combat"
  "forest/sideways.cpp|arena/champions.hpp|forest does not build on arena"
  "hints/upward.cpp|forest/forest.hpp|hints does not build on forest"
  "platform/upward.hpp|core/dialogue.hpp|platform does not build on core"
  "village/upward.cpp|program/game.hpp|village does not build on program"
  "core/internal.cpp|platform/posix/posix_files.hpp|which platform keeps to itself"
  "program/internal.cpp|core/random_source.hpp|which core keeps to itself"
  "forest/hook.cpp|core/scripted_draws.hpp|a test library's, into the game"
  "platform/store.cpp|platform/testing/planted_failures.hpp|a test library's, into the game"
  "platform/testing/testing_posix.cpp|platform/testing/planted_failures.hpp|"
  "platform/windows/sideways.cpp|platform/posix/system_calls.hpp|windows room does not build on its posix room"
  "platform/store.cpp|platform/browser/store_web.hpp|room does not build on its browser room"
  "platform/browser/allowed.cpp|platform/posix/posix_file_store.hpp|"
  "core/unknown.cpp|support/game_test.hpp|no header of the game's folders"
  "forest/allowed.cpp|hints/hints.hpp|")
file(REMOVE_RECURSE ${SCRATCH})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 header)
  list(GET case 2 expected)
  file(WRITE ${SCRATCH}/${file} "#include \"${header}\"\n")
  kestrune_include_problems(${SCRATCH} ${file} problems)
  if(expected STREQUAL "" AND problems)
    message(FATAL_ERROR "${file} may include ${header}, and the rule refused it: ${problems}")
  elseif(NOT expected STREQUAL "" AND NOT problems MATCHES "${expected}")
    message(FATAL_ERROR "${file} including ${header} was not refused with \"${expected}\": ${problems}")
  endif()
endforeach()
message(STATUS "every refusal held")
