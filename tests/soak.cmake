# SPDX-License-Identifier: MIT
# The soak run: 20000 headless frames of random keys, console commands and jumping ticks, each frame checked.
# Under the sanitizers it takes well under a minute, so both builds run the full length.
add_test(NAME soak COMMAND soak 20000 1)
set_tests_properties(soak PROPERTIES TIMEOUT 300)
