// The codes the list windows hand to the favourites' add dialog when several stocks are
// added at once.
#pragma once

constexpr int SELECT_CODE_MAX = 1000;
// Codes for adding several stocks at once, -1 in unused slots.
extern int SelectCode[SELECT_CODE_MAX];
