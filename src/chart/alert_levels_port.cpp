/*
 * Holds the alert-level hook, null (so no alert lines) until shell assigns it.
 */
#include "chart/alert_levels_port.h"

int (*AlertLevelsOf)(int code, int* stop_loss, int* take_profit) = nullptr;
