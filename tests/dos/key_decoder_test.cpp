/*
 * Feeds terminal input bytes to KeyDecoder and compares the key codes it hands out. Plain keys
 * give one code, while function and cursor keys give two, a 0 followed by a scan code, which Next
 * delivers in separate calls. The table covers complete input, and the last test splits a sequence
 * between two Feed calls to check what the decoder holds back.
 */
#include "dos/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With moreMayCome false the input counts as finished, so a lone escape byte comes out as key 27
// instead of waiting for the rest of a sequence.
std::vector<int> Decode(const std::string& bytes, bool moreMayCome = false) {
  dos::detail::KeyDecoder decoder;
  decoder.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::vector<int> keys;
  int key = 0;
  while (decoder.Next(&key, moreMayCome)) keys.push_back(key);
  return keys;
}

struct Case {
  const char* label;
  std::string bytes;
  std::vector<int> keys;
};

class DosKeyDecoder : public ::testing::TestWithParam<Case> {};

TEST_P(DosKeyDecoder, GivesRunTimeKeyCodes) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

// Ctrl and right arrow, "\x1b[1;5C", must give 0 and 0x74. The alt digits are split into separate
// literals because "\x1b1" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    DosKeys, DosKeyDecoder,
    ::testing::Values(
        Case{"plain", "aZ1 ", {'a', 'Z', '1', ' '}}, Case{"enter_cr", "\r", {13}},
        Case{"enter_lf", "\n", {13}}, Case{"enter_crlf_once", "\r\n\r\n", {13, 13}},
        Case{"backspace", "\x7f\x08", {8, 8}}, Case{"tab_ctrl_c", "\t\x03", {9, 3}},
        Case{"umlauts", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", {0x84, 0x94, 0x81, 0xE1}},
        Case{"no_cp437_form_dropped", "\xE6\x97\xA5x", {'x'}},
        Case{"arrows_ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
        Case{"arrows_csi", "\x1b[A\x1b[D", {0, 0x48, 0, 0x4B}},
        Case{"home_end", "\x1bOH\x1bOF\x1b[1~\x1b[4~", {0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F}},
        Case{"ins_del_pages", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 0x52, 0, 0x53, 0, 0x49, 0, 0x51}},
        Case{"f1_to_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
        Case{"f5_to_f12",
             "\x1b[15~\x1b[17~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
             {0, 0x3F, 0, 0x40, 0, 0x43, 0, 0x44, 0, 0x85, 0, 0x86}},
        Case{"modified_f_keys",
             "\x1b[1;2P\x1b[17;2~\x1b[1;5P\x1b[15;5~\x1b[1;3R\x1b[21;3~",
             {0, 0x54, 0, 0x59, 0, 0x5E, 0, 0x62, 0, 0x6A, 0, 0x71}},
        Case{"ctrl_arrows", "\x1b[1;5C\x1b[1;5D", {0, 0x74, 0, 0x73}},
        Case{"shift_tab", "\x1b[Z", {0, 0x0F}},
        Case{"alt_letters_digits",
             "\x1bx\x1bX\x1b"
             "1\x1b"
             "0",
             {0, 0x2D, 0, 0x2D, 0, 0x78, 0, 0x81}},
        Case{"lone_escape", "\x1b", {27}}, Case{"escape_then_key", "\x1b\x1b", {27, 27}},
        Case{"unknown_sequence_dropped", "\x1b[99~\x1b[?1hq", {'q'}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.label; });

TEST(DosKeyDecoderWaiting, IncompleteSequencesWaitForTheirRest) {
  dos::detail::KeyDecoder decoder;
  const unsigned char head[] = {0x1B, '['};
  decoder.Feed(head, 2);
  int key = -1;
  EXPECT_FALSE(decoder.HasKey(true));
  // Next must refuse as well as HasKey, and keep the two bytes, since the 'B' fed later completes
  // them to 0 and 0x50.
  EXPECT_FALSE(decoder.Next(&key, true));
  const unsigned char tail[] = {'B'};
  decoder.Feed(tail, 1);
  EXPECT_TRUE(decoder.HasKey(true));
  ASSERT_TRUE(decoder.Next(&key, true));
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(decoder.HasKey(true));  // the scan code is still to come
  ASSERT_TRUE(decoder.Next(&key, true));
  EXPECT_EQ(key, 0x50);
  EXPECT_FALSE(decoder.HasKey(false));
  const unsigned char dropped[] = {0xE6, 0x97, 0xA5};
  decoder.Feed(dropped, 3);
  EXPECT_FALSE(decoder.HasKey(false));  // bytes that make no key are no key waiting
}

}  // namespace
