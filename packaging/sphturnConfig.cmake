# The value facility of sphturn: sphturn::valueio, with the run-time layer
# it rests on.
include(${CMAKE_CURRENT_LIST_DIR}/sphturnTargets.cmake)
