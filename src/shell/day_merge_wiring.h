// Connects the merge of a day to the rest of the program: the merge's notifications reach the
// screening data.
#pragma once

void RegisterDayMerge();
// Leaves the merge's notifications (the main window's end, tests).
void UnregisterDayMerge();
