// What the main window's keys, wheel and code-search command open in the list windows,
// which are built above shell: filled by the main window at start-up from the lists' windows,
// nullptr without a desktop.
#pragma once

// Keys "1" to "9" and command 1002: the code input dialog, with the digit typed (0: none).
extern void (*OpenCodeInputDialog)(int first_digit);
// The wheel over the chart: steps through the favourites and returns true, or false when
// wheel stepping through the favourites is off (the wheel then steps through the code order).
extern bool (*FavouriteWheel)(int steps);
