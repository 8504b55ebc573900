// Connects the merge of a day to the rest of the program: the merge's notifications reach the
// screening data.
#pragma once

void RegisterDayMerge();
