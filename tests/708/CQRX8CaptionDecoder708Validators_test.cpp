// CDP section validators, the validation walk and the console dumps of the
// decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "caption/708/CQRX8CaptionDecoder708.h"
#include "tests/support/CaptureLines.h"
#include "tests/support/TestHelpers.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// 82 bytes, as cdp_length 0x52 says: header 7, time code section 5 (71 to 84), cc_data 2 + 20 * 3
// = 62 (F4 & 0x1F = 20 triples), future section 4 (80 02 AA BB) and footer 4. Tests that patch
// bytes by index depend on this layout.
const char* kValidTimecodeFuture =
    "96 69 52 4F C3 12 34 71 C1 82 03 84 72 F4 FC 94 2C FD 80 80 FA 00 00 FA 00 00 FA 00 00 FA "
    "00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA "
    "00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 80 02 AA BB 74 12 34 C8";
// Two contradictions in 73 bytes: cdp_length says 0x51 = 81, and the cc_data count byte FF
// promises 31 triples (93 bytes) where 20 are present. The sequence 80 01 follows a new decoder's
// 0x8000, so no contiguity message mixes with the errors.
const char* kMalformedLength =
    "96 69 51 4F 43 80 01 72 FF FC 94 2C FD 80 80 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 74 80 01 EA";

// Gives each test a new decoder whose lines go to the shared capture list. Tests either hold a CDP
// and walk it whole, or hand a buffer, offset and size straight to one section's validator.
class ValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = std::make_unique<CQRX8CaptionDecoder708>();
    testlines::Lines().clear();
    d->SetDebugPrintFunction(testlines::Capture);
  }
  void Hold(const Bytes& cdp) {
    // An empty vector's data() may be null, so a CDP of size 0 is handed over with the address of
    // a real byte instead.
    static const uint8_t none = 0;
    d->SetSMPTE334AncData(cdp.empty() ? &none : cdp.data(), static_cast<int>(cdp.size()));
  }
  // Looks for one whole line, newline included, at whatever position it was printed; tests that
  // care about order or about extra lines compare Lines() or Joined() instead.
  bool Printed(const std::string& line) const {
    for (const auto& l : testlines::Lines())
      if (l.text == line) return true;
    return false;
  }
  std::unique_ptr<CQRX8CaptionDecoder708> d;
};

TEST_F(ValidatorTest, WalkOfAValidCdpFillsTheRecords) {
  Hold(HexBytes(kValidTimecodeFuture));
  int flag = 0;
  // A new decoder's previous sequence is 0x8000 (32768), so 0x1234 (4660) does not follow it. That
  // is printed although the test sets no debug flags, and it counts neither as a failure nor as an
  // error for the flag.
  EXPECT_EQ(1, d->ParseSMPTE334AncPacket(&flag));
  EXPECT_EQ(0, flag);
  // The walk runs silent; only the parser's own line is printed.
  EXPECT_EQ(
      "ParseSMPTE334AncPacket(): new frame 4660 is not contiguous with previous frame 32768\n",
      testlines::Joined());
  const CDPParseResults& r = d->GetParseResults();
  EXPECT_EQ(0x9669, r.header.cdp_identifier);
  EXPECT_EQ(82, r.header.cdp_length);
  // The rate is the upper half of its byte: 0x4F >> 4 = 4.
  EXPECT_EQ(4, r.header.cdp_frame_rate);
  EXPECT_EQ(0xC3, r.header.cdp_misc_bits);
  EXPECT_EQ(0x1234, r.header.cdp_hdr_sequence_cntr);
  EXPECT_EQ(0x1234, d->GetCDPHeaderSequenceCounter());
  EXPECT_EQ(0x71, r.timecode.time_code_section_id);
  // The bytes C1 82 03 84 carry 01:02:03:04 with a digit in each half, below marker and flag bits.
  // The top bit of the seconds byte 03 is the field flag, 0, and the top bit of the frames byte 84
  // is the drop-frame flag, 1.
  const int digits[] = {r.timecode.hoursTens,   r.timecode.hoursUnits,   r.timecode.minutesTens,
                        r.timecode.minutesUnits, r.timecode.secondsTens, r.timecode.secondsUnits,
                        r.timecode.framesTens,  r.timecode.framesUnits};
  const int expected[] = {0, 1, 0, 2, 0, 3, 0, 4};
  for (int i = 0; i < 8; i++) EXPECT_EQ(expected[i], digits[i]) << i;
  EXPECT_EQ(0, r.timecode.fieldFlag);
  EXPECT_EQ(1, r.timecode.dropFrameFlag);
  EXPECT_EQ(0x72, r.ccdata.ccdata_id);
  EXPECT_EQ(20, r.ccdata.cc_count);
  // The first byte of a triple holds the valid bit 0x04 and a two-bit type: FC is valid with type
  // 0, FD valid with type 1, and the FA padding not valid with type 2.
  EXPECT_EQ(1, r.ccdata.entries[0].valid);
  EXPECT_EQ(0, r.ccdata.entries[0].type);
  EXPECT_EQ(0x94, r.ccdata.entries[0].data1);
  EXPECT_EQ(1, r.ccdata.entries[1].type);
  EXPECT_EQ(2, r.ccdata.entries[19].type);
  EXPECT_EQ(0, r.ccdata.entries[19].valid);
  EXPECT_EQ(0x1234, r.footer.cdp_ftr_sequence_cntr);
  EXPECT_EQ(0xC8, r.footer.packet_checksum);
  // The CDP has no service information section, so this record keeps its zero id.
  EXPECT_EQ(0, r.svcinfo.ccsvcinfo_id);
  // The same call that filled the records also ran the parser proper, which put the field 1 pair
  // in its queue.
  uint8_t a = 0, b = 0;
  int valid = 0;
  d->Get608DataFromQueue(1, &a, &b, &valid);
  EXPECT_EQ(0x94, a);
  EXPECT_EQ(0x2C, b);
}

TEST_F(ValidatorTest, WalkOfAMalformedCdp) {
  Hold(HexBytes(kMalformedLength));
  d->SetDebugFlags(kDebugErrors);
  int flag = 0;
  // The length mismatch is a finding and the walk goes on; the cc_data section then ends it, since
  // 9 + 93 = 102 bytes are more than the 73 held. Hence two lines, in this order, and result 0.
  EXPECT_EQ(0, d->DebugParseSMPTE334AncPacket(&flag));
  EXPECT_EQ(1, flag);
  ASSERT_EQ(2u, testlines::Lines().size());
  EXPECT_EQ(
      "      DebugParseCDPHeader() Error: cdp_length 81 does not match SMPTE 334 DC Size 73\n",
      testlines::Lines()[0].text);
  EXPECT_EQ(
      "DebugParseCDPData() Error: not enough data remaining in CDP (73) to parse "
      "ccdata_section!\n",
      testlines::Lines()[1].text);
  // The header record is filled in spite of the mismatch, while the refused cc_data section and
  // the footer behind it leave theirs at zero.
  EXPECT_EQ(81, d->GetParseResults().header.cdp_length);
  EXPECT_EQ(0, d->GetParseResults().ccdata.ccdata_id);
  EXPECT_EQ(0, d->GetParseResults().footer.cdp_ftr_sequence_cntr);

  // The parser itself takes nothing and moves on.
  testlines::Lines().clear();
  d->SetDebugFlags(0);
  flag = 0;
  // The flag and the result answer different questions. The flag comes from the validation walk,
  // and is raised even with printing off; the result is the parser's own, which accepts the CDP
  // and moves the previous sequence on to 0x8001.
  EXPECT_EQ(1, d->ParseSMPTE334AncPacket(&flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(0x8001, d->GetPreviousSequence());
  EXPECT_EQ(0, d->Get608DataFromQueue(1, nullptr, nullptr, nullptr));
}

TEST_F(ValidatorTest, WalkRestoresEveryDebugFlag) {
  Hold(HexBytes(kMalformedLength));
  d->SetDebugFlags(kDebug608);
  int flag = 0;
  // The parser silences the debug flags for the length of its validation walk and must put them
  // back afterwards, also when the walk ends early as it does with this CDP.
  d->ParseSMPTE334AncPacket(&flag);
  EXPECT_TRUE(testlines::Lines().empty());
  // Flags are handed down from decoder to services to windows, so the check looks at the last
  // service and at a window inside the first one.
  EXPECT_EQ(kDebug608, d->GetService(63).GetDebugFlags());
  EXPECT_EQ(kDebug608, d->GetService(0).GetWindow(7).GetDebugFlags());
  d->Debug608Data(0x94, 0x2C, 0);  // the decoder's own lines are on again
  EXPECT_EQ("608 Field 1 = 0x14 0x2c\n", testlines::Joined());
}

// Each section's opening: too few bytes for it, then a wrong id byte. Both
// are refusals: result 0 and the error flag raised.
TEST_F(ValidatorTest, SectionOpeningsRefuseAShortOrWrongSection) {
  using Validator = int (*)(CQRX8CaptionDecoder708*, const uint8_t*, int, int*);
  // Lambdas without captures convert to a plain function pointer, which lets one table drive four
  // validators whose record parameters have different types.
  struct Row {
    const char* name;
    Validator run;
    int tooShort;  // dcSize one byte short of the section's fixed part
    const char* shortLine;
    const char* wrongLine;  // with the id byte 0x70
  };
  const Row rows[] = {
      {"timecode",
       [](CQRX8CaptionDecoder708* d, const uint8_t* b, int n, int* flag) {
         return d->DebugParseCDPTimecode(b, 0, n, nullptr, nullptr, flag);
       },
       4,
       "DebugParseCDPTimecode() Error: not enough data in CDP (4) to parse "
       "cctimecode_section!\n",
       "      DebugParseCDPTimecode() Error: time_code_section_id is wrong - 0x70  (should be "
       "0x71)\n"},
      {"ccdata",
       [](CQRX8CaptionDecoder708* d, const uint8_t* b, int n, int* flag) {
         return d->DebugParseCDPData(b, 0, n, nullptr, nullptr, flag);
       },
       1, "DebugParseCDPData() Error: not enough data in CDP (1) to parse ccdata_section!\n",
       "      DebugParseCDPData() Error: ccdata_id is wrong - 0x70  (should be 0x72)\n"},
      {"ccsvcinfo",
       [](CQRX8CaptionDecoder708* d, const uint8_t* b, int n, int* flag) {
         return d->DebugParseCDPServiceInfo(b, 0, n, nullptr, nullptr, flag);
       },
       1,
       "DebugParseCDPServiceInfo() Error: not enough data in CDP (1) to parse "
       "ccsvcinfo_section!\n",
       "      DebugParseCDPServiceInfo() Error: ccsvcinfo_id is wrong - 0x70  (should be 0x73)\n"},
      {"footer",
       [](CQRX8CaptionDecoder708* d, const uint8_t* b, int n, int* flag) {
         return d->DebugParseCDPFooter(b, 0, n, nullptr, nullptr, flag);
       },
       3, "DebugParseCDPFooter() Error: not enough data in CDP (3) to parse cdp_footer!\n",
       "      DebugParseCDPFooter() Error: cdp_footer_id is wrong - 0x70  (should be 0x74)\n"},
  };
  d->SetDebugFlags(kDebugErrors);
  // Twelve bytes are enough for the fixed part of each of the four sections, so the size check
  // passes and the id 0x70 is what gets refused.
  const Bytes wrong = HexBytes("70 00 00 00 00 00 00 00 00 00 00 00");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (const bool isShort : {true, false}) {
      testlines::Lines().clear();
      int flag = 0;
      const int size = isShort ? r.tooShort : static_cast<int>(wrong.size());
      EXPECT_EQ(0, r.run(d.get(), wrong.data(), size, &flag));
      EXPECT_EQ(1, flag);
      // Comparing the joined text also proves that nothing is printed after the refusal: a
      // validator must stop at its first failed check.
      EXPECT_EQ(isShort ? r.shortLine : r.wrongLine, testlines::Joined());
    }
  }
}

TEST_F(ValidatorTest, HeaderChecksAndFindings) {
  d->SetDebugFlags(kDebugErrors);
  // Six bytes, one short of the seven a cdp_header takes.
  Hold(HexBytes("96 69 06 4F 43 00"));
  int flag = 0;
  EXPECT_EQ(0, d->DebugParseSMPTE334AncPacket(&flag));
  EXPECT_EQ(1, flag);
  EXPECT_TRUE(Printed(
      "DebugParseCDPHeader() Error: not enough data in CDP (6) to parse cdp_header!\n"));

  testlines::Lines().clear();
  Bytes c = HexBytes(kValidTimecodeFuture);
  c[1] = 0x68;
  // The three output pointers may be null; the result and the printed line still report the wrong
  // identifier.
  EXPECT_EQ(0, d->DebugParseCDPHeader(c.data(), 0, 82, nullptr, nullptr, nullptr));
  EXPECT_TRUE(Printed(
      "      DebugParseCDPHeader() Error: cdp_identifier is wrong - 0x96 68  (should be 0x96 "
      "69)\n"));

  // cdp_length 0x49 in 0x4A bytes: a finding, the walk goes on.
  Bytes cdp = HexBytes(kMalformedLength);
  cdp[2] = 0x49;
  cdp.insert(cdp.end() - 4, 0x80);  // 74 bytes; the future section id 0x80 has no length
  flag = 0;
  CDPHeaderInfo h;
  int next = 0;
  // Sizes 0x49 and 0x4A differ by one, yet the result is 1, the record is filled and next points
  // behind the seven header bytes. A length mismatch therefore shows in the flag and not in the
  // result.
  EXPECT_EQ(1, d->DebugParseCDPHeader(cdp.data(), 0, 0x4A, &next, &h, &flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(7, next);
  EXPECT_EQ(0x49, h.cdp_length);

  // Sum off by one: the line shows the sent value and the one that gives 0.
  testlines::Lines().clear();
  Bytes sum = HexBytes(kValidTimecodeFuture);
  sum.back() = 0xC9;
  Hold(sum);
  flag = 0;
  // A wrong checksum raises the flag but does not turn the result into 0.
  EXPECT_EQ(1, d->DebugParseSMPTE334AncPacket(&flag));
  EXPECT_EQ(1, flag);
  EXPECT_TRUE(Printed(
      "      DebugParseCDPFooter() Error - packet_checksum error: sent 0xc9, should have been "
      "0xc8\n"));

  Bytes seq = HexBytes(kValidTimecodeFuture);
  // Raising the footer's sequence byte from 0x34 to 0x35 adds one to the sum, so the checksum goes
  // down from 0xC8 to 0xC7. Without that a checksum line would join the sequence line and the
  // count of 1 would fail.
  seq[seq.size() - 2] = 0x35;
  seq.back() = 0xC7;
  Hold(seq);
  testlines::Lines().clear();
  EXPECT_EQ(1, d->DebugParseSMPTE334AncPacket(nullptr));
  ASSERT_EQ(1u, testlines::Lines().size());
  EXPECT_EQ(
      "      DebugParseCDPFooter() Error - Header Sequence Number 0x1234 does not match Footer "
      "Sequence Number 0x1235\n",
      testlines::Lines()[0].text);
}

TEST_F(ValidatorTest, FutureSectionsAndTheFooter) {
  // The bytes before the future section are 7 + 5 + 62 = 74, so index 74 below is its id byte.
  Bytes cdp = HexBytes(kValidTimecodeFuture);
  ASSERT_EQ(0, d->GetParseResults().footer.cdp_ftr_sequence_cntr);  // none walked yet
  // 0xF0 in place of the future section: not a future section, not a footer.
  cdp[74] = 0xF0;
  Hold(cdp);
  int flag = 0;
  // An unknown id ends the walk quietly with result 1 and no flag. The footer behind it is not
  // reached, which is why neither its record is filled nor the now wrong checksum reported.
  EXPECT_EQ(1, d->DebugParseSMPTE334AncPacket(&flag));
  EXPECT_EQ(0, flag);
  EXPECT_EQ(0, d->GetParseResults().footer.cdp_ftr_sequence_cntr);

  int next = 0;
  const Bytes future = HexBytes("80 02 AA BB 74");
  // Id, length byte and two data bytes make four, so next lands on the 0x74 at offset 4.
  EXPECT_EQ(1, d->DebugParseCDPFutureSection(future.data(), 0, 5, &next, &flag));
  EXPECT_EQ(4, next);
  d->SetDebugFlags(kDebugErrors);
  const Bytes longer = HexBytes("80 09 AA BB");
  // The length byte claims 9 data bytes in a buffer of 4: the flag is raised, but the result stays
  // 1 because the id itself is a future section's.
  EXPECT_EQ(1, d->DebugParseCDPFutureSection(longer.data(), 0, 4, &next, &flag));
  EXPECT_EQ(1, flag);
  EXPECT_TRUE(Printed(
      "DebugParseCDPFutureSection() Error: not enough data in CDP (4) to hold future_section "
      "data (9)!\n"));
  const Bytes notFuture = HexBytes("F0 00");
  EXPECT_EQ(0, d->DebugParseCDPFutureSection(notFuture.data(), 0, 2, &next, nullptr));
  EXPECT_EQ(0, next);
  EXPECT_EQ(0, d->DebugParseCDPFutureSection(notFuture.data(), 1, 2, &next, nullptr));
  // Refusals have to work with a null record and a null flag. Offset 4 leaves one byte, too few
  // for a footer, cc_data or service information section; the time code call has its five bytes
  // and fails on the id 0x80.
  EXPECT_EQ(0, d->DebugParseCDPFooter(future.data(), 4, 5, &next, nullptr, nullptr));
  EXPECT_EQ(0, d->DebugParseCDPTimecode(future.data(), 0, 5, &next, nullptr, nullptr));
  EXPECT_EQ(0, d->DebugParseCDPData(future.data(), 4, 5, &next, nullptr, nullptr));
  EXPECT_EQ(0, d->DebugParseCDPServiceInfo(future.data(), 4, 5, &next, nullptr, nullptr));
}

TEST_F(ValidatorTest, ServiceInfoRecordTakesSixBitNumbers) {
  // csn_size 0 (0x25 = service 37), csn_size 1 (0xE5 = 5), line-21 field 2.
  const Bytes s = HexBytes("73 E2 25 73 70 61 C5 3F FF E5 65 6E 67 7F BF FF 74 00");
  CDPSvcInfoInfo info;
  int next = 0;
  EXPECT_EQ(1, d->DebugParseCDPServiceInfo(s.data(), 0, static_cast<int>(s.size()), &next, &info,
                                           nullptr));
  // Two bytes of section header and two entries of seven bytes: 2 + 14 = 16.
  EXPECT_EQ(16, next);
  // 0xE2 is 1110 0010: below the marker bit come start = 1, change = 1 and complete = 0, then the
  // entry count 2.
  EXPECT_EQ(1, info.svc_info_start);
  EXPECT_EQ(1, info.svc_info_change);
  EXPECT_EQ(0, info.svc_info_complete);
  EXPECT_EQ(2, info.svc_count);
  EXPECT_EQ(37, info.entries[0].caption_service_number);
  EXPECT_EQ(1, info.entries[0].digital_cc);
  // The byte C5 without its digital_cc bit is 0x45. The record keeps the reserved bit as well, so
  // code that wants the service number has to mask it: 0x45 & 0x3F = 5.
  EXPECT_EQ(0x45, info.entries[0].fieldOrServiceNumber);
  EXPECT_EQ(5, info.entries[1].caption_service_number);
  EXPECT_EQ(0, info.entries[1].digital_cc);
  // For a line-21 entry just the lowest bit counts, 1 meaning field 2; the mask drops the reserved
  // bits of 0x7F.
  EXPECT_EQ(1, info.entries[1].fieldOrServiceNumber & 1);
  EXPECT_EQ(1, info.entries[1].easy_reader);
  EXPECT_EQ(0, info.entries[1].wide_aspect_ratio);
  // The validator wants two bytes after the entries (where a complete
  // packet has its footer); one is refused with the error flag raised.
  EXPECT_EQ(1, d->DebugParseCDPServiceInfo(s.data(), 0, 18, &next, &info, nullptr));
  d->SetDebugFlags(kDebugErrors);
  // Size 16 holds both entries completely and is refused all the same; 18 is the smallest size
  // that passes.
  for (int size : {17, 16}) {
    SCOPED_TRACE(size);
    testlines::Lines().clear();
    int flag = 0;
    CDPSvcInfoInfo untouched;
    // The fill pattern makes a write visible: a refused section must not leave a half-filled
    // record behind.
    std::memset(&untouched, 0xA5, sizeof untouched);
    EXPECT_EQ(0, d->DebugParseCDPServiceInfo(s.data(), 0, size, &next, &untouched, &flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(0xA5, untouched.ccsvcinfo_id);
    EXPECT_TRUE(Printed("DebugParseCDPServiceInfo() Error: not enough data remaining in CDP (" +
                        std::to_string(size) + ") to parse ccsvcinfo_section!\n"));
  }
}

TEST_F(ValidatorTest, SectionDumps) {
  d->SetDebugFlags(kDebugCdp);
  Hold(HexBytes(kValidTimecodeFuture));
  d->DebugParseSMPTE334AncPacket(nullptr);
  // A section's dump is made of several printed lines, so they are joined to let one search cover
  // the whole block and its order.
  const std::string all = testlines::Joined();
  // 0xC3 has the bits 0x80, 0x40 and 0x02 set, which gives the three names; the bit 0x01 gets no
  // line.
  EXPECT_NE(std::string::npos,
            all.find("\n   Caption Distribution Packet (CDP):\n   cdp_header:\n"
                     "      cdp_identifier = 0x9669\n      cdp_length = 82\n"
                     "      cdp_frame_rate = 4\n      cdp_misc_bits = 0xc3:\n"
                     "         time_code_present\n         ccdata_present\n"
                     "         caption_service_active\n      cdp_hdr_sequence_cntr = 0x1234\n"));
  EXPECT_NE(std::string::npos,
            all.find("\n   time_code_section:\n      time_code_section_id = 0x71\n"
                     "      tc = 01:02:03:04\n      field = 0, drop_frame = 1\n"));
  EXPECT_NE(std::string::npos,
            all.find("      cc_count = 20\n         [ 0]: type = 0, valid = 1, data1 = 0x94, "
                     "data2 = 0x2c\n"));
  EXPECT_NE(std::string::npos,
            all.find("\n   future_section:\n      future_section_id = 0x80\n      length = 2\n"));
  EXPECT_NE(std::string::npos,
            all.find("\n   cdp_footer:\n      cdp_footer_id = 0x74\n"
                     "      cdp_ftr_sequence_cntr = 0x1234\n      packet_checksum = 0xc8\n"));

  testlines::Lines().clear();
  const Bytes s = HexBytes("73 F1 C1 01 6E 67 7E 7F FF 74 00");
  // The first language byte, 0x01, is not printable, so the three are shown in hex instead of as
  // letters.
  d->DebugParseCDPServiceInfo(s.data(), 0, static_cast<int>(s.size()), nullptr, nullptr, nullptr);
  EXPECT_EQ(
      "\n   ccsvcinfo_section:\n      ccsvcinfo_id = 0x73\n      svc_info_start = 1\n"
      "      svc_info_change = 1\n      svc_info_complete = 1\n      svc_count = 1\n"
      "         [0]:\n            caption_service_number = 1\n"
      "            language = '0x01 6e 67'\n            digital_cc = 0, line21_field = 0\n"
      "            easy_reader = 0\n            wide_aspect_ratio = 1\n",
      testlines::Joined());

  // The not-contiguous note stands under 0x04 and 0x08 together.
  d->SetDebugFlags(0);
  Hold(HexBytes(kValidTimecodeFuture));
  // The decoder remembers from this parse that the CDP was not contiguous, and the dump below
  // reports it from that memory. Dumping without parsing first would give no such note.
  d->ParseSMPTE334AncPacket(nullptr);  // not contiguous: 0x1234 after 0x8000
  testlines::Lines().clear();
  d->SetDebugFlags(kDebug708);
  d->DebugParseSMPTE334AncPacket(nullptr);
  ASSERT_FALSE(testlines::Lines().empty());
  // The line carries both category bits, and one bit in common with the flags is enough to print
  // it, so kDebug708 alone shows it.
  EXPECT_EQ(kDebugServiceInfo | kDebug708, testlines::Lines()[0].category);
}

TEST_F(ValidatorTest, Dump608) {
  d->SetDebugFlags(kDebug608);
  // The parity bit is removed before printing: 0x94 becomes 0x14, which is below the printable
  // range and shown in hex, while 0xC1 becomes 'A'. Field argument 0 is printed as field 1.
  EXPECT_EQ(1, d->Debug608Data(0x94, 0x2C, 0));
  EXPECT_EQ(1, d->Debug608Data(0xC1, 0x80, 1));
  EXPECT_EQ(1, d->Debug608Data(0xC1, 0xE2, 0));
  // 80 80 is a null pair once parity is gone: no line and result 0.
  EXPECT_EQ(0, d->Debug608Data(0x80, 0x80, 0));
  EXPECT_EQ("608 Field 1 = 0x14 0x2c\n608 Field 2 = A  (0x00)\n608 Field 1 = A b\n",
            testlines::Joined());
}

TEST_F(ValidatorTest, Dump708PacketsAndBlocks) {
  d->SetDebugFlags(kDebug708);
  // The lengths nest exactly. 07 announces 7 * 2 - 1 = 13 bytes after itself; 2C is service 0x2C
  // >> 5 = 1 with 0x2C & 0x1F = 12 bytes; these are 2 for 8C 81, 2 for 10 30, 3 for 10 93 45 and
  // the 5 data bytes that 45 announces.
  const Bytes packet = HexBytes("07 2C 8C 81 10 30 10 93 45 01 02 03 04 05");
  EXPECT_EQ(1, d->Debug708Data(packet.data(), static_cast<int>(packet.size()), 1));
  EXPECT_EQ(
      "   708 Data = 0x07 0x2c 0x8c 0x81 0x10 0x30 0x10 0x93 0x45 0x01 0x02 0x03 0x04 0x05  : "
      ".,...0..E.....\n"
      "\n"
      "   0x07: Packet Hdr, Seq Count = 0, Size ID = 7, Byte Count = 13\n"
      "      0x2c: Standard Service Block, Service = 0x01, Size = 12\n"
      "         0x8c: C1 Data - [DLW], DeleteWindows 0x81 (7      0)\n"
      "         0x10 0x30: G2 Data - [EXT1], [Block]  (2-byte code)\n"
      "         0x10 0x93 0x45: C3 Data - [EXT1], ??? ??? variable length (type 1: 5 data "
      "bytes) code\n",
      testlines::Joined());

  // Block size 3 runs past the 4-byte packet: the command is not dumped.
  testlines::Lines().clear();
  d->SetDebugFlags(kDebug708 | kDebugErrors);
  const Bytes cut = HexBytes("02 23 98 00");
  // The last argument 0 leaves out the raw data line that the call above asked for with 1. The
  // overrun gives no error line although kDebugErrors is on.
  d->Debug708Data(cut.data(), 4, 0);
  EXPECT_EQ(
      "\n   0x02: Packet Hdr, Seq Count = 0, Size ID = 2, Byte Count = 3\n"
      "      0x23: Standard Service Block, Service = 0x01, Size = 3\n",
      testlines::Joined());

  // A 128-byte packet header with less behind it.
  testlines::Lines().clear();
  // Size code 0 stands for 128 bytes, so 127 should follow the header.
  const Bytes big = HexBytes("00 21 41 00");
  EXPECT_EQ(0, d->DebugParse708CaptionChannelPacket(big.data(), 4, 0));
  EXPECT_EQ(
      "ERROR: DebugParse708CaptionChannelPacket() - the channel packet size (127 bytes) exceeds "
      "the remaining size of the data buffer (4 bytes)!\n",
      testlines::Joined());

  // E3 0A and three command bytes: the block ends five bytes after its header.
  testlines::Lines().clear();
  const Bytes ext = HexBytes("E3 0A 41 42 43 00");
  // The result is the offset of the next block: header, number byte and three data bytes give 5,
  // and the null header at 5 then gives 6. Callers step through a packet with it, and 0 means
  // refused.
  EXPECT_EQ(5, d->DebugParse708ServiceBlock(ext.data(), 6, 0));
  EXPECT_EQ(6, d->DebugParse708ServiceBlock(ext.data(), 6, 5));
  EXPECT_EQ(
      "      0xe3: Extended Service Block Header, Block Size = 3 bytes\n"
      "         0x0a: Extended Service Number = 0x0a\n"
      "         0x41: G0 Data - 'A'\n         0x42: G0 Data - 'B'\n         0x43: G0 Data - 'C'\n"
      "      0x00: Null Service Block Header\n",
      testlines::Joined());

  // An extended header in the last byte has no number behind it.
  testlines::Lines().clear();
  EXPECT_EQ(0, d->DebugParse708ServiceBlock(ext.data(), 1, 0));
  EXPECT_EQ(
      "      0xe3: Extended Service Block Header, Block Size = 3 bytes\n"
      "ERROR: DebugParse708ServiceBlock() - bad params\n",
      testlines::Joined());
  EXPECT_EQ(0, d->DebugParse708ServiceBlock(nullptr, 1, 0));
  // An offset equal to the size leaves nothing to read and is refused, like the null buffer above.
  EXPECT_EQ(0, d->DebugParse708CaptionChannelPacket(ext.data(), 6, 6));
}

TEST_F(ValidatorTest, LongDataLineIsBounded) {
  d->SetDebugFlags(kDebug708);
  Bytes data(200, 0x41);
  data[0] = 0x00;  // a 128-byte packet of nulls and 'A's, then more
  d->Debug708Data(data.data(), 200, 1);
  ASSERT_FALSE(testlines::Lines().empty());
  const std::string& line = testlines::Lines()[0].text;
  // The data line takes at most 167 bytes of the 200: 14 characters of heading, 167 * 5 = 835 of
  // hex, 3 of separator, 167 of text and the newline, 1020 in all.
  EXPECT_EQ(std::string("   708 Data = ").size() + 167 * 5 + 3 + 167 + 1, line.size());
  EXPECT_EQ('\n', line.back());
}

TEST_F(ValidatorTest, HexDump) {
  d->SetDebugFlags(kDebugAnc);
  Bytes data(17);
  for (int i = 0; i < 17; i++) data[i] = static_cast<uint8_t>(0x40 + i);
  d->DebugHexDump(data.data(), 17, kDebugAnc, "   ");
  ASSERT_EQ(2u, testlines::Lines().size());
  EXPECT_EQ(
      "      0x40 0x41 0x42 0x43 0x44 0x45 0x46 0x47 0x48 0x49 0x4a 0x4b 0x4c 0x4d 0x4e 0x4f  : "
      "@ABCDEFGHIJKLMNO\n",
      testlines::Lines()[0].text);
  // The 17th byte starts a second line. Its 15 empty places are padded with five blanks each, so
  // that the text column stays under the one above.
  EXPECT_EQ("      0x50 " + std::string(15 * 5, ' ') + " : P\n", testlines::Lines()[1].text);
  testlines::Lines().clear();
  // One value below and one above the printable range; both become dots.
  const Bytes odd = {0x1F, 0x80};
  d->DebugHexDumpLine(odd.data(), 2, kDebugAnc, nullptr);
  EXPECT_EQ("   0x1f 0x80 " + std::string(14 * 5, ' ') + " : ..\n", testlines::Joined());
  testlines::Lines().clear();
  // Null data, a count of 0 and a category that is switched off each print nothing.
  d->DebugHexDump(nullptr, 4, kDebugAnc, nullptr);
  d->DebugHexDump(data.data(), 0, kDebugAnc, nullptr);
  d->DebugHexDump(data.data(), 17, kDebugCdp, nullptr);
  EXPECT_TRUE(testlines::Lines().empty());
}

}  // namespace
