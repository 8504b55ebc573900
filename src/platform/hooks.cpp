/*
 * Defines each hook declared in hooks.h, all starting as nullptr, so that every caller finds it
 * empty until its module installs it.
 */
#include "platform/hooks.h"

void (*PrtChangedHook)() = nullptr;
void (*PrtWindowClosedHook)() = nullptr;
void (*RecordMergedHook)(int, const Hiashi&) = nullptr;
void (*ScreeningStaleHook)() = nullptr;
void (*MergeFinishedHook)() = nullptr;
void (*ChartRepaintHook)() = nullptr;
void (*ChartScrollBarHook)(int, int, int) = nullptr;
void (*AshiBoxSelectHook)(int) = nullptr;
void (*OpenCodeInputDialog)(int) = nullptr;
bool (*FavoriteWheelHook)(int) = nullptr;
void (*AddToFavouritesHook)(int) = nullptr;
void (*OpenKensakuResult)() = nullptr;
void (*TyumokuMenuHook)() = nullptr;
void (*AlarumCheckedHook)(int) = nullptr;
int (*AlarumLimitsHook)(int, int*, int*) = nullptr;
