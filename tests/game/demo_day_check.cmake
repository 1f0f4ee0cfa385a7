# A few game days of the demo park through the game's own start-up, judged from the report tw_park_run prints:
# visitors arrive, pay and get in, watch animals, eat and drink, use a rest room and leave; the keeper feeds,
# the groundskeeper picks litter and the maintenance worker repairs; no animal dies of hunger or thirst, and
# every animal's hunger and sleepiness fall again after rising; the worker mends machines and fences both, and no
# animal is at 100 of hunger, thirst or sleepiness at two day ends in a row.
#   cmake -DTOOL=... -DGAME_DIR=... -DWORK_DIR=... -DARGS="--days 8 --seed 1" -P demo_day_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${GAME_DIR}/ DESTINATION ${WORK_DIR})
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${TOOL} --game ${WORK_DIR} ${args} --report RESULT_VARIABLE rc OUTPUT_VARIABLE report
                ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tw_park_run ended with ${rc}: ${report} ${err}")
endif()
message(STATUS "${report}")
# A semicolon would split the lines as CMake lists.
string(REPLACE ";" "," report "${report}")

# The sum over every day of the number after `label` on the lines of `topic` ("visitors", "visits", ...).
function(total out topic label)
  set(sum 0)
  string(REGEX MATCHALL "day [0-9]+ ${topic}:[^\n]*" lines "${report}")
  foreach(line IN LISTS lines)
    if(line MATCHES "[:,] ${label} ([0-9]+)")
      math(EXPR sum "${sum} + ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

set(failures "")
function(expect what condition)
  cmake_language(EVAL CODE "if(${condition})\nset(ok 1)\nelse()\nset(ok 0)\nendif()")
  if(NOT ok)
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

total(arrived visitors "arrived")
total(groups visitors "arrived [0-9]+ in")
total(paid visitors "paid")
total(departed visitors "departed")
total(gave_up visitors "groups that gave up at the gate")
total(sightings visits "visitor_see_animal")
total(meals staff "meals served")
total(litter staff "litter picked")
total(repairs staff "repairs")
total(fence_repairs staff "fence repairs")
total(machine_repairs staff "machine repairs")
total(eaten visits "visitor_eat")
total(drunk visits "visitor_drink")
total(rest_room visits "visitor_use_restroom")
string(REGEX MATCH "deaths [^\n]*(hunger|thirst|starv)" starved "${report}")

math(EXPR most_paid "${arrived} * 9 / 10")
math(EXPR few_groups "${groups} / 5")
expect("visitors arrive (${arrived})" "arrived GREATER_EQUAL 15")
expect("the arrivals pay (${paid} of ${arrived})" "paid GREATER_EQUAL most_paid")
expect("most groups that pay get in (${gave_up} of ${groups} gave up)" "gave_up LESS_EQUAL few_groups")
expect("visitors watch animals (${sightings})" "sightings GREATER_EQUAL 10")
expect("visitors buy food (${eaten})" "eaten GREATER_EQUAL 3")
expect("visitors buy drink (${drunk})" "drunk GREATER_EQUAL 3")
expect("visitors use a rest room (${rest_room})" "rest_room GREATER_EQUAL 1")
expect("visitors leave (${departed})" "departed GREATER_EQUAL 5")
expect("the keeper feeds (${meals})" "meals GREATER_EQUAL 1")
expect("the groundskeeper picks litter (${litter})" "litter GREATER_EQUAL 1")
expect("worn items are repaired, not only one (${repairs})" "repairs GREATER_EQUAL 10")
expect("the worker mends fences (${fence_repairs})" "fence_repairs GREATER_EQUAL 1")
expect("the worker mends machines, not only fences (${machine_repairs})" "machine_repairs GREATER_EQUAL 1")
expect("no animal dies of hunger or thirst" "starved STREQUAL \"\"")
# An animal at 100 of a need at this day's end and the last one's is pinned there: the report names them.
string(REGEX MATCHALL "day [0-9]+ animals at 100 at the last day's end too:[^\n]*" pinned "${report}")
list(LENGTH pinned pinned_days)
expect("the report names the animals pinned at 100 each day (${pinned_days} lines)" "pinned_days GREATER_EQUAL 2")
foreach(line IN LISTS pinned)
  expect("no animal stays at 100 of a need from one day's end to the next (${line})"
         "NOT line MATCHES \"[A-Z][A-Z]+ [0-9]+\"")
endforeach()
# By the last day every animal's hunger and sleepiness have fallen after rising: the report lists the others by
# subspecies.
string(REGEX MATCHALL "day [0-9]+ animals whose hunger[^\n]*" kept "${report}")
list(GET kept -1 last)
expect("every animal's hunger and sleepiness fall again (${last})" "NOT last MATCHES \"[A-Z][A-Z]+ [0-9]+\"")
if(failures)
  message(FATAL_ERROR "The demo park's days fall short:${failures}")
endif()
