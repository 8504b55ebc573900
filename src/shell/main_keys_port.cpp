/*
 * Defines the two hooks, which stay null until the main window sets them.
 */
#include "shell/main_keys_port.h"

void (*OpenCodeInputDialog)(int first_digit) = nullptr;
bool (*FavouriteWheel)(int steps) = nullptr;
