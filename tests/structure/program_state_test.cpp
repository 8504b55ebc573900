// The one reset of the program's state: every layer this program links has joined it, so a
// test starts clean whichever tests ran before it.
#include <gtest/gtest.h>

#include "chart/shown_stock.h"
#include "db/database_file.h"
#include "db/price_model.h"
#include "lists/screening_snapshot.h"
#include "platform/diagnostics.h"
#include "support/program_state.h"
#include "support/prt_text.h"

namespace {

TEST(ProgramState, OneResetClearsTheStateOfEveryLayer) {
  PRT("前のテスト\n");
  LastKabu = 5;
  LastDate = 7;
  fSampleDB = 1;
  DispNum = 3;
  fPhtPending = 1;
  ResetProgramState();
  EXPECT_EQ(PrtJoined(), "");
  EXPECT_EQ(LastKabu, 0);
  EXPECT_EQ(LastDate, 0);
  EXPECT_EQ(fSampleDB, 0);
  EXPECT_EQ(DispNum, 0);
  EXPECT_EQ(fPhtPending, 0);
}

}  // namespace
