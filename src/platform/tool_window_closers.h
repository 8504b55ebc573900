// The tool windows (point-and-figure, the list windows, ...) are closed together before a
// command changes prices. Each window registers how it is closed, beside the commands it
// registers with the command dispatch, so the code that closes them needs to know none.
#pragma once

// Adds a closer; registering the same one again changes nothing.
void RegisterToolWindowCloser(void (*close)());
// Closes the open tool windows by running every closer in the order registered.
void CloseToolWindows();
