// The key reader: one value plus ExtendedKey from the console's two-step extended keys,
// with the idle interrupt issued before every test for a key.
#include <gtest/gtest.h>

#include "input/line_input.h"
#include "test_host.h"

namespace {

// The scan code of Home and the letter G are both 0x47, and 0x52 is shared in the same way, so
// ExtendedKey alone tells them apart. One reader handles all cases in turn, so a plain key after
// an extended one also checks that the flag is cleared.
TEST(KeyReader, CharactersAndScanCodesShareValuesButNotTheFlag) {
  TestMachine m;
  LineInput& input = m.program.input;
  struct Case {
    Key typed;
    uint8_t value;
    bool extended;
  };
  const Case cases[] = {{key::Home, 0x47, true},
                        {key::Ch('G'), 0x47, false},
                        {key::Ext(0x52), 0x52, true},
                        {key::Ch('R'), 0x52, false},
                        {key::Esc, 0x1B, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    m.host.Type({c.typed});
    uint8_t value = 0;
    ASSERT_TRUE(m.Run([&] { value = input.ReadKeystroke(); }));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(input.ExtendedKey, c.extended);
  }
}

TEST(KeyReader, AWaitingKeyComesAtOnceAfterOneIdleCall) {
  TestMachine m;
  m.pc.Keys().PushChar('a');
  // The count is taken before the read because only the difference matters: one idle call even
  // though a key is already there.
  unsigned long idle = m.pc.IdleCalls();
  uint8_t value = m.program.input.ReadKeystroke();
  EXPECT_EQ(value, 'a');
  EXPECT_EQ(m.pc.IdleCalls(), idle + 1);
  EXPECT_EQ(m.host.Waits, 0);
}

TEST(KeyReader, PlaceAndWriteWithNoTextOnlyMovesTheCursor) {
  TestMachine m;
  TextPage before = m.pc.Page();
  m.program.input.PlaceAndWrite(30, 12, "");
  EXPECT_EQ(m.pc.Page().Bytes(), before.Bytes());
  EXPECT_EQ(m.pc.Console().WhereX(), 30);
  m.program.input.PlaceAndWrite(30, 12, "ab");
  EXPECT_EQ(m.Text(30, 12, 2), "ab");
  // The two characters written advance the cursor from column 30 to 32.
  EXPECT_EQ(m.pc.Console().WhereX(), 32);
}

}  // namespace
