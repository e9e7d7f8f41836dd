// A seam for the end-to-end tests, never used in play: they cannot spend an
// hour of playing to reach the last bar.
#pragma once

// With MUGSLEY_TEST_LEVEL=n in the environment, the fresh game is taken to
// level n (2 to 99) through the ordinary advances, log lines included; then
// MUGSLEY_TEST_POINTS=p (0 to 999999999) sets the score. Either variable unset
// or not a plain number in its range changes nothing.
void applyTestSeam();
