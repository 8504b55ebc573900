/*
 * Defines the shared SelectCode array that list windows fill for adding several stocks.
 */
#include "lists/favourite_add.h"

int SelectCode[SELECT_CODE_MAX];
