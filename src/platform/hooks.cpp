#include "platform/hooks.h"

void (*CsvDateRangeDialog)() = nullptr;
bool (*MainPlacementApply)(const WinPlacement&) = nullptr;
bool (*MainPlacementRead)(WinPlacement&) = nullptr;
void (*TimedDownloadCheckHook)() = nullptr;
bool (*AccessWarningHook)(int) = nullptr;
void (*LockWaitHook)(int) = nullptr;
int (*CountMainWindowsHook)() = nullptr;
void (*TodayDownloadFeature)() = nullptr;
void (*DayFileUpdateFeature)() = nullptr;
void (*BackfillFeature)() = nullptr;
void (*DeletionFeature)() = nullptr;
int (*TodayDownloadDialog)() = nullptr;
int (*CountDownDialog)(int) = nullptr;
int (*BackfillDialog)() = nullptr;
int (*DbMakeDialog)() = nullptr;
void (*DownloadStateChangedHook)() = nullptr;
int (*MergeDayFileHook)(const char*, bool) = nullptr;
