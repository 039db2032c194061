/*
 * Drives the caption encoder from stored input to finished bytes and compares them with hex
 * vectors. Caption pairs, a DTVCC packet and a service table are set first; a build folds them
 * into a CDP, wraps it in ANC words and keeps the packet inside the encoder for the card or
 * frame-buffer output. The order is therefore store, build, output, and each successful build uses
 * up one CDP sequence number. The command builders form a second path: they write into the packet
 * buffer at a given index and hand back the next one. Recording and simulated cards and captured
 * stdout make the effects visible.
 */
#include "caption/708/CQRX8CaptionEncoder708.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"
#include "tests/support/RecordingCard.h"
#include "tests/support/TestHelpers.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::HexBytes;
using testsupport::RecordingCard;

// The CDP carried by an ANC packet: low bytes of the user data words.
Bytes CdpOf(const uint16_t* words, int count) {
  // EXPECT is used because the ASSERT macros return without a value and so need a void function. A
  // short count is reported, but the function still goes on to read word 5.
  EXPECT_GE(count, 7);
  const int dc = words[5] & 0xFF;
  // Seven words surround the CDP: three of preamble, DID, SDID and data count before it, and the
  // checksum after it. A CDP of 43 bytes thus makes 50 words.
  EXPECT_EQ(count, dc + 7);
  Bytes cdp;
  // The cast drops the parity bits above bit 7, so 0x296 becomes 0x96.
  for (int i = 0; i < dc; ++i) cdp.push_back(static_cast<uint8_t>(words[6 + i]));
  return cdp;
}

// Holds copies of one build's output, so that a test can compare several builds without relying on
// storage the encoder may use again for the next one.
struct Built {
  int result;
  Bytes cdp;
  std::vector<uint16_t> words;
};
Built Build(CQRX8CaptionEncoder708& e, int rate, int field = 1) {
  uint16_t* words = nullptr;
  // Starting at -1 tells a count that was left unset from a count of 0. In both cases the CDP and
  // the words stay empty.
  int count = -1;
  Built b;
  b.result = e.MakeSMPTE334AncPacket(rate, field, &words, &count);
  EXPECT_NE(words, nullptr);
  if (count > 0) {
    b.cdp = CdpOf(words, count);
    b.words.assign(words, words + count);
  }
  return b;
}

// The first member is the valid flag. The two bytes carry odd parity in bit 7: 0x14 has two one
// bits and becomes 0x94, while 0x2C has three and stays as it is.
const Caption608Data kEdm1{1, 0x94, 0x2C};  // EDM, field 1
const Caption608Data kEdm3{1, 0x15, 0x2C};  // EDM, CC3
const Caption608Data kA{1, 0xC1, 0x80};     // 'A'

// Set608Data takes three records whatever the frame rate; how many of them go out is decided
// later, by the rate given to the build.
void Set608(CQRX8CaptionEncoder708& e, Caption608Data a, Caption608Data b, Caption608Data c) {
  const Caption608Data d[3] = {a, b, c};
  e.Set608Data(d);
}

}  // namespace

// Idx 1, one 608 pair, no packet, no service: 43 CDP bytes in 50 ANC words.
TEST(CaptionEncoder708, Rate60CdpAndItsAncWords) {
  CQRX8CaptionEncoder708 e;
  // The last argument is the valid flag. The triple then starts with FC, which is 0xF8 plus 4 for
  // valid plus cc_type 0; an invalid pair would start with F8.
  e.Set608Pair(1, 0x94, 0x2C, 1);
  const Built b = Build(e, 1);
  EXPECT_EQ(b.result, 1);
  // The length is 7 header bytes, 2 for the start of the ccdata section, 10 triples of 3 and 4
  // footer bytes: 43, or 0x2B. The low five bits of EA hold the 10. The last byte, AE, brings the
  // sum of all 43 bytes to a multiple of 256.
  EXPECT_EQ(b.cdp, Cat({HexBytes("96 69 2B 8F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9),
                        HexBytes("74 00 00 AE")}));
  // Bit 8 makes the number of ones in the low nine bits even, and bit 9 is its inverse: 0x61 has
  // three ones and becomes 0x161, 0x2B has four and becomes 0x22B. The last word is the sum of the
  // low nine bits from the DID onward, again with bit 9 as the inverse of bit 8.
  const std::vector<uint16_t> words = {
      0x000, 0x3FF, 0x3FF, 0x161, 0x101, 0x22B, 0x296, 0x269, 0x22B, 0x18F, 0x143, 0x200, 0x200,
      0x272, 0x1EA, 0x2FC, 0x194, 0x12C, 0x2FA, 0x200, 0x200, 0x2FA, 0x200, 0x200, 0x2FA, 0x200,
      0x200, 0x2FA, 0x200, 0x200, 0x2FA, 0x200, 0x200, 0x2FA, 0x200, 0x200, 0x2FA, 0x200, 0x200,
      0x2FA, 0x200, 0x200, 0x2FA, 0x200, 0x200, 0x274, 0x200, 0x200, 0x1AE, 0x18D};
  EXPECT_EQ(b.words, words);
}

// Every frame-rate index, fresh encoder, records [0] EDM, [1] EDM on CC3,
// [2] 'A'; which of them a rate carries and as which cc_type.
TEST(CaptionEncoder708, CdpForEveryFrameRateIndex) {
  // Rates 1 and 2 carry record [0] only, 3 and 4 add [1] as cc_type 1, and 6 and 7 also carry [2]
  // as cc_type 0. Rates 5 and 8 carry no 608 triple, just DTVCC ones. The length is 13 plus 3 per
  // triple, so 24 triples give 85, or 0x55. Between rates 1 and 2 the rate byte falls by 0x10 and
  // the checksum rises by 0x10, from AE to BE.
  const struct {
    int rate;
    Bytes cdp;
  } cases[] = {
      {1, Cat({HexBytes("96 69 2B 8F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9), HexBytes("74 00 00 AE")})},
      {2, Cat({HexBytes("96 69 2B 7F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9), HexBytes("74 00 00 BE")})},
      {3, Cat({HexBytes("96 69 49 5F 43 00 00 72 F4 FC 94 2C FD 15 2C"), HexBytes("FA 00 00", 18),
               HexBytes("74 00 00 AE")})},
      {4, Cat({HexBytes("96 69 49 4F 43 00 00 72 F4 FC 94 2C FD 15 2C"), HexBytes("FA 00 00", 18),
               HexBytes("74 00 00 BE")})},
      {5, Cat({HexBytes("96 69 55 3F 43 00 00 72 F8"), HexBytes("FA 00 00", 24), HexBytes("74 00 00 DC")})},
      {6, Cat({HexBytes("96 69 58 2F 43 00 00 72 F9 FC 94 2C FD 15 2C FC C1 80"), HexBytes("FA 00 00", 22),
               HexBytes("74 00 00 A5")})},
      {7, Cat({HexBytes("96 69 58 1F 43 00 00 72 F9 FC 94 2C FD 15 2C FC C1 80"), HexBytes("FA 00 00", 22),
               HexBytes("74 00 00 B5")})},
      {8, Cat({HexBytes("96 69 31 6F 43 00 00 72 EC"), HexBytes("FA 00 00", 12), HexBytes("74 00 00 94")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    // A new encoder per row keeps the sequence number at 0, which each vector holds twice, in the
    // header and in the footer.
    CQRX8CaptionEncoder708 e;
    Set608(e, kEdm1, kEdm3, kA);
    const Built b = Build(e, c.rate);
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.cdp, c.cdp);
    EXPECT_EQ(b.words.size(), c.cdp.size() + 7);
  }
}

// Idx 4 with a 6-byte packet and service 1: the header gains svcinfo_present
// and the section bits, cdp_length 73 -> 82, checksum over the patched bytes.
TEST(CaptionEncoder708, Rate2997CdpWithPacketAndOneService) {
  CQRX8CaptionEncoder708 e;
  // These builds use up the numbers 0x0000 to 0x1233, so the CDP under test carries 0x1234. Its
  // two bytes differ, which makes their order visible in both header and footer.
  for (int i = 0; i < 0x1234; ++i) Build(e, 4);
  // Packet: header (seq 0, 5 bytes follow), service 1 "Hi", two null headers.
  int p = 0;
  // The index p is read by value and then replaced with the next free position, so the calls
  // chain. The size given is what follows the header byte: 5, which the header codes as (5 + 1) /
  // 2 = 3.
  ASSERT_EQ(e.MakeCaptionChannelPacketHeader(p, 5, &p), 1);
  ASSERT_EQ(e.MakeServiceBlockHeader(p, 1, 2, &p), 1);
  ASSERT_EQ(e.MakeServiceBlockCharData(p, 'H', &p), 1);
  ASSERT_EQ(e.MakeServiceBlockCharData(p, 'i', &p), 1);
  ASSERT_EQ(e.MakeNullServiceBlockHeader(p, &p), 1);
  ASSERT_EQ(e.MakeNullServiceBlockHeader(p, &p), 1);
  ASSERT_EQ(p, 6);
  // The build takes as many bytes from the packet buffer as this size says, so it is set once the
  // last builder has returned its index.
  ASSERT_EQ(e.SetPacketSize(p), 1);
  e.SetServiceActive(1, 1);
  e.Set608Pair(1, 0x94, 0x20, 1);  // RCL
  e.Set608Pair(2, 0x80, 0x80, 0);
  const Built b = Build(e, 4);
  EXPECT_EQ(b.result, 1);
  // The six packet bytes fill three triples, the first marked FF as the packet start and the
  // others FE; FA triples pad the remaining 15 of 18. The field 2 pair was given as invalid, yet
  // it keeps its slot as F9. The service section adds 2 bytes plus 7 for its one entry, which
  // makes 0x52 in all.
  EXPECT_EQ(b.cdp, Cat({HexBytes("96 69 52 4F 7F 12 34 72 F4 FC 94 20 F9 80 80"),
                        HexBytes("FF 03 22 FE 48 69 FE 00 00"), HexBytes("FA 00 00", 15),
                        HexBytes("73 F1 E1 65 6E 67 C1 3F FF"), HexBytes("74 12 34 DD")}));
  EXPECT_EQ(b.words[5], 0x152);
  EXPECT_EQ(b.words.back(), 0x1B4);
}

// Idx 6: three 608 triples, the line-21 service 0 and service 9, sequence
// 0xFFFF; the next CDP carries 0x0000.
TEST(CaptionEncoder708, Rate24CdpWithLine21ServiceAndSequenceWrap) {
  CQRX8CaptionEncoder708 e;
  // Rate 8 is used here and rate 6 below, which shows that the rates share one counter. These
  // builds spend 0x0000 to 0xFFFE.
  for (int i = 0; i < 0xFFFF; ++i) Build(e, 8);
  Set608(e, kA, kEdm3, Caption608Data{0, 0x80, 0x80});
  e.SetServiceActive(0, 1);
  e.SetServiceActive(9, 1);
  Built b = Build(e, 6);
  // Service 0 ends in 7E 3F FF, the line-21 form, while service 9 puts its number into 0xC0 | 9 =
  // C9. Two entries of 7 bytes and the 2-byte section start raise 88 to 104, or 0x68.
  EXPECT_EQ(b.cdp, Cat({HexBytes("96 69 68 2F 7F FF FF 72 F9 FC C1 80 FD 15 2C F8 80 80"),
                        HexBytes("FA 00 00", 22),
                        HexBytes("73 F2 E0 65 6E 67 7E 3F FF E9 65 6E 67 C9 3F FF"), HexBytes("74 FF FF BC")}));
  EXPECT_EQ(b.words.back(), 0x2CA);
  b = Build(e, 6);
  EXPECT_EQ(b.cdp.size(), 104u);
  EXPECT_EQ(b.cdp[5], 0x00);
  EXPECT_EQ(b.cdp[6], 0x00);
  EXPECT_EQ(b.cdp[101], 0x00);
  EXPECT_EQ(b.cdp[102], 0x00);
  // Four sequence bytes went from FF to 00, which adds 4 to the byte sum modulo 256 and so takes
  // the checksum from BC down to B8. That holds only because the 608 records and services are kept
  // from one build to the next.
  EXPECT_EQ(b.cdp[103], 0xB8);
}

// 20 active services go out 15 then 5 over successive CDPs, then again.
TEST(CaptionEncoder708, MoreThan15ServicesRotateOverSuccessiveCdps) {
  CQRX8CaptionEncoder708 e;
  Set608(e, Caption608Data{0, 0x80, 0x80}, Caption608Data{0, 0x80, 0x80},
         Caption608Data{0, 0x80, 0x80});
  // The section start has four bits for the entry count, so one CDP can list 15 services at most.
  // The other five have to wait for the next build.
  for (int s = 1; s <= 20; ++s) e.SetServiceActive(s, 1);
  // This pattern fits service numbers up to 31, which go into the low five bits of 0xE0. Larger
  // numbers use another first byte, so it must not be stretched past that.
  const auto entries = [](int from, int to) {
    Bytes out;
    for (int s = from; s <= to; ++s) {
      out.insert(out.end(), {static_cast<uint8_t>(0xE0 | s), 0x65, 0x6E, 0x67,
                             static_cast<uint8_t>(0xC0 | s), 0x3F, 0xFF});
    }
    return out;
  };
  const Bytes ccdata = Cat({HexBytes("72 EA F8 80 80"), HexBytes("FA 00 00", 9)});
  // The first part has its start bits set and its complete bits clear (7B and EF); the last part
  // has them the other way round (67 and 95). The lengths are 43 + 2 + 15 x 7 = 150, or 0x96, and
  // 43 + 2 + 5 x 7 = 80, or 0x50.
  const Bytes first = Cat({HexBytes("96 69 96 8F 7B 00 00"), ccdata, HexBytes("73 EF"), entries(1, 15),
                           HexBytes("74 00 00 15")});
  const Bytes second = Cat({HexBytes("96 69 50 8F 67 00 01"), ccdata, HexBytes("73 95"), entries(16, 20),
                            HexBytes("74 00 01 F3")});
  EXPECT_EQ(Build(e, 1).cdp, first);
  EXPECT_EQ(Build(e, 1).cdp, second);
  Bytes third = first;
  third[6] = 0x02;           // sequence
  third[third.size() - 2] = 0x02;
  third.back() = 0x11;       // 0x15 - 2 - 2
  EXPECT_EQ(Build(e, 1).cdp, third);
}

// The entries of successive CDPs follow every change of the records between
// them, each way the table is given, and stay as they were while none comes.
TEST(CaptionEncoder708, ServiceEntriesFollowEachChangeOfTheRecords) {
  CQRX8CaptionEncoder708 e;
  Set608(e, Caption608Data{0, 0x80, 0x80}, Caption608Data{0, 0x80, 0x80},
         Caption608Data{0, 0x80, 0x80});
  // At rate index 1 the section follows the 7-byte header and 32 bytes of ccdata.
  const auto section = [&e]() {
    // Every call makes a real build and uses up a sequence number. The slice leaves out the header
    // and the four footer bytes, where the number and the checksum sit, so two calls can be
    // compared directly.
    const Bytes cdp = Build(e, 1).cdp;
    return Bytes(cdp.begin() + 39, cdp.end() - 4);
  };
  e.SetServiceActive(1, 1);
  EXPECT_EQ(section(), HexBytes("73 F1 E1 65 6E 67 C1 3F FF"));
  EXPECT_EQ(section(), HexBytes("73 F1 E1 65 6E 67 C1 3F FF"));  // the change flag stands
  ServiceInfoBlock block = {};
  // All 64 records start inactive, each with its own number. Only service 0 gets a 0 in the fourth
  // member, which selects the line-21 form of the entry.
  for (int s = 0; s < 64; ++s) block.services[s] = ServiceRecord{0, s, {'e', 'n', 'g'}, s != 0, 0, 0, 0};
  block.services[1] = ServiceRecord{1, 1, {'s', 'p', 'a'}, 1, 0, 0, 0};
  EXPECT_EQ(e.SetServiceInfo(&block), 1);
  EXPECT_EQ(section(), HexBytes("73 F1 E1 73 70 61 C1 3F FF"));
  // This one member is the whole difference from the table already stored, and it is enough for a
  // return of 1. It turns 3F into BF in the entry. Handing over the same table once more returns
  // 0.
  block.services[1].easyReader = 1;
  CQRX8Caption708ServiceInfo table;
  table.SetServiceInfo(&block);
  EXPECT_EQ(e.SetServiceInfo(table), 1);
  EXPECT_EQ(section(), HexBytes("73 F1 E1 73 70 61 C1 BF FF"));
  EXPECT_EQ(e.SetServiceInfo(table), 0);
  EXPECT_EQ(section(), HexBytes("73 F1 E1 73 70 61 C1 BF FF"));
  e.SetServiceActive(0, 1);
  EXPECT_EQ(section(), HexBytes("73 F2 E0 65 6E 67 7E 3F FF E1 73 70 61 C1 BF FF"));
  // The mask replaces the active set and does not add to it: services 0 and 1, active until now,
  // disappear from the section and only 3 is left.
  e.SetServicesActive(0, uint64_t{1} << 3);
  EXPECT_EQ(section(), HexBytes("73 F1 E3 65 6E 67 C3 3F FF"));
  e.SetServicesActive(0, 0);
  const Bytes none = Build(e, 1).cdp;
  EXPECT_EQ(none.size(), 43u);  // no section
  EXPECT_EQ(none[4], 0x43);
}

TEST(CaptionEncoder708, OneFieldRatesPickTheRecordByField) {
  // At these rates the CDP has a single 608 slot. Field 2 puts record [1] there; the values 0, 1
  // and 3 all lead to record [0].
  for (int rate : {1, 2}) {
    for (int field : {0, 1, 2, 3}) {
      // The trace number joins both loop values: 12 means rate 1, field 2.
      SCOPED_TRACE(rate * 10 + field);
      CQRX8CaptionEncoder708 e;
      Set608(e, kEdm1, kEdm3, kA);
      const Built b = Build(e, rate, field);
      const Bytes expected = field == 2 ? HexBytes("FD 15 2C") : HexBytes("FC 94 2C");
      EXPECT_EQ(Bytes(b.cdp.begin() + 9, b.cdp.begin() + 12), expected);
    }
  }
}

// Frame-rate code 0 is forbidden: nothing is built, the sequence stands, and
// nothing reaches the card.
TEST(CaptionEncoder708, UnknownFrameRateBuildsNothing) {
  CQRX8CaptionEncoder708 e;
  RecordingCard card;
  e.SetCard(&card);
  Build(e, 1);  // sequence 0 used
  // A packet is sent successfully first. The refusals in the loop then show that a failed build
  // also withdraws the packet that was ready, since the output finds a size of 0.
  ASSERT_EQ(e.DoSMPTE334HardwareOutput(0), 1);
  card.calls.clear();
  for (int rate : {0, 9, -1}) {
    uint16_t* words = nullptr;
    int count = -1;
    EXPECT_EQ(e.MakeSMPTE334AncPacket(rate, 1, &words, &count), 0);
    EXPECT_EQ(count, 0);
    CaptureStdout();
    EXPECT_EQ(e.DoSMPTE334HardwareOutput(0), 0);
    EXPECT_EQ(GetCapturedStdout(), "Error? m_anc334Size = 0\n");
  }
  EXPECT_TRUE(card.Writes().empty());
  const Built b = Build(e, 1);
  EXPECT_EQ(b.cdp[6], 0x01);  // the next CDP is number 1
  int code = -1, cc = -1, n = -1;
  // For an unknown index the three outputs are set to 0 instead of keeping their -1. For a known
  // one, as in the next call, outputs passed as null are skipped.
  EXPECT_EQ(CQRX8CaptionEncoder708::GetCDPFrameRateInfo(9, &code, &cc, &n), 0);
  EXPECT_EQ(code + cc + n, 0);
  EXPECT_EQ(CQRX8CaptionEncoder708::GetCDPFrameRateInfo(6, nullptr, &cc, nullptr), 1);
  EXPECT_EQ(cc, 25);
}

TEST(CaptionEncoder708, PacketBytesFillTheDtvccTriples) {
  CQRX8CaptionEncoder708 e;
  const uint8_t packet[] = {0x03, 0x22, 0x48, 0x69, 0x00};
  ASSERT_EQ(e.SetPacketBuffer(packet, 5), 1);
  const Built b = Build(e, 4);
  // At rate 4 the DTVCC area starts after 9 bytes and two 608 triples, at offset 15, and spans 18
  // triples of 3, up to 69. The five packet bytes need three triples, the last one completed with
  // a 0.
  EXPECT_EQ(Bytes(b.cdp.begin() + 15, b.cdp.begin() + 69),
            Cat({HexBytes("FF 03 22 FE 48 69 FE 00 00"), HexBytes("FA 00 00", 15)}));
  // Exactly the budget (18 bytes at idx 1) fills all nine triples.
  Bytes full(18);
  // Rising values show the position of each byte. The ninth triple starts at 12 + 8 x 3 = 36 and
  // must hold packet bytes 16 and 17, which are 0x20 and 0x21.
  for (int i = 0; i < 18; ++i) full[i] = static_cast<uint8_t>(0x10 + i);
  e.SetPacketBuffer(full.data(), 18);
  const Built c = Build(e, 1);
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(Bytes(c.cdp.begin() + 12, c.cdp.begin() + 15), HexBytes("FF 10 11"));
  EXPECT_EQ(Bytes(c.cdp.begin() + 36, c.cdp.begin() + 39), HexBytes("FE 20 21"));
  // An odd last byte goes with a 0, whatever the buffer holds behind it.
  const uint8_t longer[] = {0x03, 0x22, 0x48, 0x69, 0x55, 0x77};
  ASSERT_EQ(e.SetPacketBuffer(longer, 6), 1);
  // Shortening the size leaves 0x77 in the buffer right behind the last counted byte, which is
  // what makes the 0 in the final triple meaningful.
  ASSERT_EQ(e.SetPacketSize(5), 1);
  const Built d = Build(e, 4);
  EXPECT_EQ(Bytes(d.cdp.begin() + 15, d.cdp.begin() + 69),
            Cat({HexBytes("FF 03 22 FE 48 69 FE 55 00"), HexBytes("FA 00 00", 15)}));
}

// A packet larger than the frame's DTVCC room would go out cut while its
// header announces the full size: none of it is sent.
TEST(CaptionEncoder708, PacketBeyondTheBudgetIsNotSent) {
  CQRX8CaptionEncoder708 e;
  e.Set608Pair(1, 0x94, 0x2C, 1);
  Bytes big(19, 0x41);
  big[0] = 0x0A;
  e.SetPacketBuffer(big.data(), 19);
  CaptureStdout();
  const Built b = Build(e, 1);
  EXPECT_EQ(GetCapturedStdout(),
            "MakeCDPCCData() ERROR - packet of 19 bytes exceeds the 18 DTVCC bytes of the CDP\n");
  // The result of 0 reports the packet left out, but a complete CDP is still built: the 608 pair
  // is in place and padding fills the DTVCC triples. An unknown frame rate, by contrast, yields no
  // words at all.
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.cdp, Cat({HexBytes("96 69 2B 8F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9),
                        HexBytes("74 00 00 AE")}));
  // Rates without DTVCC room for it: 25 fps has 48 bytes.
  e.SetPacketBuffer(Bytes(49, 0).data(), 49);
  CaptureStdout();
  EXPECT_EQ(Build(e, 5).result, 0);
  GetCapturedStdout();
}

TEST(CaptionEncoder708, ServiceEntryFields) {
  CQRX8CaptionEncoder708 e;
  ServiceInfoBlock block = {};
  // The block itself announces no change, yet the CDP below has the change bits set in 7F and F4,
  // because the table differs from the one the encoder held.
  block.bChange = 0;
  for (int s = 0; s < 64; ++s) {
    block.services[s] = ServiceRecord{0, s, {'e', 'n', 'g'}, s != 0, 0, 0, 0};
  }
  // The last two members end up in the top two bits of the sixth entry byte: 1,0 gives BF, 0,1
  // gives 7F, 1,1 gives FF and 0,0 gives 3F.
  block.services[2] = ServiceRecord{1, 2, {'s', 'p', 'a'}, 1, 0, 1, 0};
  block.services[31] = ServiceRecord{1, 31, {'f', 'r', 'a'}, 1, 0, 0, 1};
  block.services[40] = ServiceRecord{1, 40, {'d', 'e', 'u'}, 1, 0, 1, 1};
  block.services[63] = ServiceRecord{1, 63, {'e', 'n', 'g'}, 0, 1, 0, 0};
  EXPECT_EQ(e.SetServiceInfo(&block), 1);  // differs: change flag set again
  const Built b = Build(e, 8);
  // 49 + 2 + 4 x 7 = 79 bytes; entries 32 and above use the 6-bit number form.
  ASSERT_EQ(b.cdp.size(), 79u);
  EXPECT_EQ(b.cdp[2], 79);
  EXPECT_EQ(b.cdp[4], 0x7F);
  // The section starts at 9 + 12 x 3 = 45. Service 31 still fits five bits, 0xE0 | 31 = FF, while
  // 40 is written as 0x80 | 40 = A8. The fifth byte of a digital entry is 0xC0 | n, so DF and E8.
  EXPECT_EQ(Bytes(b.cdp.begin() + 45, b.cdp.begin() + 75),
            HexBytes("73 F4 E2 73 70 61 C2 BF FF FF 66 72 61 DF 7F FF A8 64 65 75 E8 FF FF "
                "BF 65 6E 67 7F 3F FF"));  // service 63: line 21, field 2
  EXPECT_EQ(b.cdp.back(), 0x16);
}

TEST(CaptionEncoder708, SwapCase) {
  // Parity is worked out anew after the swap. 0xC1 is 0x41 with its parity bit; the swap makes it
  // 0x61, which has three ones and needs none. 0x62 becomes 0x42, which has two, so it goes out as
  // 0xC2.
  const struct {
    int field;
    uint8_t in1, in2, out1, out2;
  } cases[] = {
      {1, 0xC1, 0x62, 0x61, 0xC2},  // 'A' 'b' -> 'a' 'B'
      {1, 0x94, 0x2C, 0x94, 0x2C},  // control pair
      {1, 0x20, 0x31, 0x20, 0x31},  // space, digit
      {1, 0x40, 0xE0, 0xE0, 0x40},  // 0x40 and 0x60 trade places too
      {2, 0xC1, 0x62, 0xC1, 0x62},  // field 2 never
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.in1));
    CQRX8CaptionEncoder708 e;
    e.SetSwapCaseMode(1);
    e.Set608Pair(c.field, c.in1, c.in2, 1);
    Built b = Build(e, 4);
    // Rate 4 carries both fields, field 1 in the triple at 9 and field 2 in the one at 12. The
    // first byte of a triple holds the flags, hence the + 1 in the comparison.
    const int at = c.field == 1 ? 9 : 12;
    EXPECT_EQ(Bytes(b.cdp.begin() + at + 1, b.cdp.begin() + at + 3), Bytes({c.out1, c.out2}));
    // Set608Data swaps record [0] only, and only when it is valid.
    CQRX8CaptionEncoder708 f;
    f.SetSwapCaseMode(1);
    const Caption608Data pair{1, c.in1, c.in2};
    Set608(f, pair, pair, pair);
    b = Build(f, 6);
    // The row for field 2 has to be left out here: Set608Data goes by the record's place in the
    // array, so record [0] is swapped in that row as well.
    if (c.field == 1) {
      EXPECT_EQ(Bytes(b.cdp.begin() + 10, b.cdp.begin() + 12), Bytes({c.out1, c.out2}));
    }
    EXPECT_EQ(Bytes(b.cdp.begin() + 13, b.cdp.begin() + 15), Bytes({c.in1, c.in2}));
    EXPECT_EQ(Bytes(b.cdp.begin() + 16, b.cdp.begin() + 18), Bytes({c.in1, c.in2}));
  }
  CQRX8CaptionEncoder708 g;
  g.SetSwapCaseMode(1);
  // A valid flag of 0 leaves the letters of record [0] as they are, and they go out behind F8.
  Set608(g, Caption608Data{0, 0xC1, 0x62}, kEdm3, kEdm3);
  const Built invalid = Build(g, 4);
  EXPECT_EQ(Bytes(invalid.cdp.begin() + 9, invalid.cdp.begin() + 12), HexBytes("F8 C1 62"));
  CQRX8CaptionEncoder708 off;
  // Without a call to SetSwapCaseMode the letters pass through unchanged.
  off.Set608Pair(1, 0xC1, 0x62, 1);
  EXPECT_EQ(Build(off, 4).cdp[10], 0xC1);
}

TEST(CaptionEncoder708, HardwareOutputWritesTheCdpToTheCard) {
  CQRX8CaptionEncoder708 e;
  RecordingCard card;
  e.Set608Pair(1, 0x94, 0x2C, 1);
  // The packet is built before a card is connected. The first output attempt fails without using
  // it up, so the same packet can go out after SetCard with no second build.
  Build(e, 1);
  CaptureStdout();
  EXPECT_EQ(e.DoSMPTE334HardwareOutput(5), 0);
  EXPECT_EQ(GetCapturedStdout(), "DoSMPTE334HardwareOutput() - Error: not connected to hardware\n");
  e.SetCard(&card);
  EXPECT_EQ(e.DoSMPTE334HardwareOutput(5), 1);  // 5 & 3 = 1
  const Bytes cdp = Cat({HexBytes("96 69 2B 8F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9),
                         HexBytes("74 00 00 AE")});
  const auto writes = card.Writes();
  // One write per CDP byte, 43 in all, and then one each to registers 161 and 160.
  ASSERT_EQ(writes.size(), 45u);
  for (int i = 0; i < 43; ++i) {
    EXPECT_EQ(writes[i].reg, 162u);
    // Each value holds the buffer number from bit 16, the byte index from bit 8 and the byte
    // itself below. The last byte has index 42, or 0x2A, and value AE, which gives 0x00012AAE.
    EXPECT_EQ(writes[i].value, 0x00010000u | i << 8 | cdp[i]) << i;
  }
  EXPECT_EQ(writes[0].value, 0x00010096u);
  EXPECT_EQ(writes[42].value, 0x00012AAEu);
  EXPECT_EQ(writes[43].reg, 161u);
  EXPECT_EQ(writes[43].value, 9u);
  EXPECT_EQ(writes[44].reg, 160u);
  // The lower three bytes are the data count 0x2B, the DID 0x61 and the SDID 0x01. This write has
  // to come last, because it tells the card to insert the packet and the bytes must be loaded by
  // then.
  EXPECT_EQ(writes[44].value, 0x022B6101u);
  for (const auto& w : writes) {
    EXPECT_EQ(w.mask, 0xFFFFFFFFu);
    EXPECT_EQ(w.shift, 0u);
  }
}

// Before any build, or with an empty CDP, the card must not be told to insert
// a packet: register 160 would carry a data count of 249 to 255.
TEST(CaptionEncoder708, HardwareOutputRefusesPacketsWithoutCdpBytes) {
  RecordingCard card;
  CQRX8CaptionEncoder708 fresh;
  fresh.SetCard(&card);
  CaptureStdout();
  EXPECT_EQ(fresh.DoSMPTE334HardwareOutput(0), 0);
  EXPECT_EQ(GetCapturedStdout(), "Error? m_anc334Size = 0\n");
  int count = -1;
  // Wrapping zero bytes succeeds and gives the seven surrounding words; a null data pointer is
  // accepted with a count of 0. The refusal comes only when this packet is to be sent.
  EXPECT_EQ(fresh.MakeSMPTE334AncPacketFromData(nullptr, 0, 2, nullptr, &count), 1);
  EXPECT_EQ(count, 7);
  CaptureStdout();
  EXPECT_EQ(fresh.DoSMPTE334HardwareOutput(0), 0);
  EXPECT_EQ(GetCapturedStdout(), "Error? m_anc334Size = 7\n");
  EXPECT_TRUE(card.Writes().empty());
  // One byte is enough.
  const uint8_t one = 0x96;
  fresh.MakeSMPTE334AncPacketFromData(&one, 1, 2, nullptr, nullptr);
  EXPECT_EQ(fresh.DoSMPTE334HardwareOutput(2), 1);
  const auto writes = card.Writes();
  // One data write and the two closing ones. The data count in the last value is the packet size
  // of 8 less 7, so 1.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].value, 0x00020096u);
  EXPECT_EQ(writes[2].value, 0x02016101u);
}

TEST(CaptionEncoder708, WrapsReadyCdpBytes) {
  CQRX8CaptionEncoder708 e;
  const Bytes v1 = Cat({HexBytes("96 69 2B 8F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9),
                        HexBytes("74 00 00 AE")});
  uint16_t* words = nullptr;
  int count = 0;
  // Wrapping the bytes that a build would produce gives the same 50 words, down to the ANC
  // checksum 0x18D.
  ASSERT_EQ(e.MakeSMPTE334AncPacketFromData(v1.data(), 43, 2, &words, &count), 1);
  EXPECT_EQ(count, 50);
  EXPECT_EQ(CdpOf(words, count), v1);
  EXPECT_EQ(words[49], 0x18D);
  // The CDP sequence counter is left alone.
  EXPECT_EQ(Build(e, 1).cdp[6], 0x00);
  // 249 bytes put the ANC checksum at word 255.
  const Bytes max(249, 0x01);
  ASSERT_EQ(e.MakeSMPTE334AncPacketFromData(max.data(), 249, 2, &words, &count), 1);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(words[5], 0x2F9);
  // 0x161 + 0x101 + 0x0F9 + 249 x 0x101 = 0x154 in 9 bits; bit 8 set.
  EXPECT_EQ(words[255], 0x154);
  // The word after the checksum is still 0, so the longest accepted CDP writes 256 words and
  // nothing behind them.
  EXPECT_EQ(words[256], 0);
}

TEST(CaptionEncoder708, WrapRefusesCountsOutside0To249) {
  CQRX8CaptionEncoder708 e;
  RecordingCard card;
  e.SetCard(&card);
  e.Set608Pair(1, 0x94, 0x2C, 1);
  uint16_t* words = nullptr;
  int count = -1;
  e.MakeSMPTE334AncPacket(1, 1, &words, &count);
  // The snapshot covers 512 words rather than just the packet's 50, so that a refused call which
  // wrote further along would be noticed too.
  const std::vector<uint16_t> before(words, words + 512);
  const Bytes big(600, 0x55);
  // 250 is the first count too many, 600 would reach past the 512 words compared, and -1 stands
  // for negative counts.
  for (int n : {250, 600, -1}) {
    CaptureStdout();
    EXPECT_EQ(e.MakeSMPTE334AncPacketFromData(big.data(), n, 2, &words, &count), 0);
    EXPECT_EQ(GetCapturedStdout(), "MakeSMPTE334AncPacketFromData() ERROR - count " +
                                       std::to_string(n) + " out of range\n");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::vector<uint16_t>(words, words + 512), before);
  }
  // The last good packet is not sent again in place of the refused one.
  CaptureStdout();
  EXPECT_EQ(e.DoSMPTE334HardwareOutput(0), 0);
  GetCapturedStdout();
  EXPECT_TRUE(card.Writes().empty());
}

TEST(CaptionEncoder708, ResetKeepsTheSequenceCounters) {
  CQRX8CaptionEncoder708 e;
  e.Set608Pair(1, 0x94, 0x2C, 1);
  e.SetServiceActive(1, 1);
  const uint8_t packet[] = {0x41, 0x22, 0x48, 0x69};
  e.SetPacketBuffer(packet, 3);
  // The CDP counter and the packet counter are separate. One number of each is spent before Reset,
  // so that a counter set back to 0 would show in the checks below.
  Build(e, 1);
  e.MakeCaptionChannelPacketHeader(0, 1, nullptr);  // packet sequence 0 used
  EXPECT_EQ(e.Reset(), 1);
  const Built b = Build(e, 1);
  // 608 store, packet and services cleared; CDP number 1.
  EXPECT_EQ(b.cdp, Cat({HexBytes("96 69 2B 8F 43 00 01 72 EA F8 80 80"), HexBytes("FA 00 00", 9),
                        HexBytes("74 00 01 70")}));
  e.MakeCaptionChannelPacketHeader(0, 1, nullptr);
  uint8_t* buffer = nullptr;
  e.GetPacketBuffer(&buffer, nullptr);
  // A size of 1 gives the code 1, and sequence 1 in bits 7-6 adds 0x40. Had Reset cleared the
  // counter, the byte would be 0x01.
  EXPECT_EQ(buffer[0], 0x41);  // packet sequence 1
}

// ------------------------------------------------------------ CEA-708 builders

namespace {

// An encoder whose packet buffer holds a known pattern, to see what a builder
// wrote and that a refusal wrote nothing.
struct BuilderFixture {
  CQRX8CaptionEncoder708 e;
  Bytes pattern;
  BuilderFixture() : pattern(255) {
    // The values are all different, so a byte written in the wrong place stands out. 255 bytes is
    // the most SetPacketBuffer accepts, although the builders can write up to index 255.
    for (int i = 0; i < 255; ++i) pattern[i] = static_cast<uint8_t>(0xA0 ^ i);
    e.SetPacketBuffer(pattern.data(), 255);
  }
  Bytes At(int index, int n) {
    uint8_t* buffer = nullptr;
    e.GetPacketBuffer(&buffer, nullptr);
    return Bytes(buffer + index, buffer + index + n);
  }
  bool Untouched() {
    // Compares the 255 bytes that the pattern fills; the returned pointer leads to the encoder's
    // own buffer, so it shows the current state.
    uint8_t* buffer = nullptr;
    e.GetPacketBuffer(&buffer, nullptr);
    return Bytes(buffer, buffer + 255) == pattern;
  }
};

// As window 7 this packs into 9F 20 E3 63 8E 1F 09. E3 is the relative flag 0x80 over anchorV 99,
// 8E holds anchorPt 8 above rowCount - 1 = 14, and 1F is colCount - 1 = 31.
WindowParameters GoodWindow() {
  // window 7 in the vector below: anchor 8, relative, 99/99, 15 rows, 32 columns
  return WindowParameters{0, 8, 1, 99, 99, 15, 32, 0, 0, 1, 1, 1};
}
// Packs into 97 9B 71 ED FA. In 9B the opacity 2 stands above red 1, green 2 and blue 3, two bits
// each. The border type 5 is split: its low two bits lead the byte 71 and its high bit is bit 7 of
// ED.
WindowAttributes GoodWindowAttributes() {
  return WindowAttributes{1, 2, 3, 1, 2, 2, 15, {1, 2, 3, 2}, 5, {3, 0, 1, 0}};
}
// Packs into 90 FA EF. FA holds the text tag 15, offset 2 and pen size 2; EF holds italics as
// 0x80, underline as 0x40, edge type 5 shifted by three and font style 7.
PenAttributes GoodPenAttributes() { return PenAttributes{2, 7, 15, 2, 1, 1, 5}; }
// Packs into 91 3F C0 1B. The foreground has full color and opacity 0, the background the reverse,
// so a mix-up of the two bytes or of the bit order shows. The edge byte has no opacity bits.
PenColor GoodPenColor() { return PenColor{{3, 3, 3, 0}, {0, 0, 0, 3}, {1, 2, 3, 0}}; }

}  // namespace

TEST(CaptionEncoder708Builders, CommandBytes) {
  // The records are named locals because the lambdas capture them by reference and take their
  // addresses later, when the loop runs.
  const WindowParameters window = GoodWindow();
  // Sets the opposite flags from the first window: not visible, both locks on and priority 3, so
  // 0x10 + 0x08 + 3 = 1B. The style IDs 2 and 4 give 2 x 8 + 4 = 0x14.
  const WindowParameters window0{3, 0, 0, 0, 0, 1, 32, 1, 1, 0, 2, 4};
  const WindowAttributes wa = GoodWindowAttributes();
  const PenAttributes pa = GoodPenAttributes();
  const PenColor pc = GoodPenColor();
  const PenLocation pl{14, 41};
  const struct {
    const char* name;
    std::function<int(CQRX8CaptionEncoder708&, int, int*)> build;
    Bytes bytes;
  } cases[] = {
      {"DF7", [&](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeDefineWindowCommand(i, 7, &window, n); },
       HexBytes("9F 20 E3 63 8E 1F 09")},
      {"DF0", [&](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeDefineWindowCommand(i, 0, &window0, n); },
       HexBytes("98 1B 00 00 00 1F 14")},
      {"SWA", [&](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeSetWindowAttributesCommand(i, &wa, n); },
       HexBytes("97 9B 71 ED FA")},
      {"SPA", [&](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeSetPenAttributesCommand(i, &pa, n); },
       HexBytes("90 FA EF")},
      {"SPC", [&](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeSetPenColorCommand(i, &pc, n); },
       HexBytes("91 3F C0 1B")},
      {"SPL", [&](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeSetPenLocationCommand(i, &pl, n); },
       HexBytes("92 0E 29")},
      {"CW5", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeSetCurrentWindowCommand(i, 5, n); },
       HexBytes("85")},
      {"CLW", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeClearWindowsCommand(i, 0x81, n); },
       HexBytes("88 81")},
      {"DSW", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeDisplayWindowsCommand(i, 0x02, n); },
       HexBytes("89 02")},
      {"HDW", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeHideWindowsCommand(i, 0xFF, n); },
       HexBytes("8A FF")},
      {"TGW", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeToggleWindowsCommand(i, 0x03, n); },
       HexBytes("8B 03")},
      {"DLW", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeDeleteWindowsCommand(i, 0x40, n); },
       HexBytes("8C 40")},
      {"DLY", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeDelayCommand(i, 255, n); },
       HexBytes("8D FF")},
      {"DLC", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeDelayCancelCommand(i, n); },
       HexBytes("8E")},
      {"RST", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeResetCommand(i, n); },
       HexBytes("8F")},
      {"char", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeServiceBlockCharData(i, 0x41, n); },
       HexBytes("41")},
      {"null", [](CQRX8CaptionEncoder708& e, int i, int* n) { return e.MakeNullServiceBlockHeader(i, n); },
       HexBytes("00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BuilderFixture f;
    const int len = static_cast<int>(c.bytes.size());
    int next = -1;
    ASSERT_EQ(c.build(f.e, 10, &next), 1);
    EXPECT_EQ(f.At(10, len), c.bytes);
    EXPECT_EQ(next, 10 + len);
    // The byte right after the command must still show the pattern, so a builder that writes one
    // byte too many fails here.
    EXPECT_EQ(f.At(10 + len, 1)[0], f.pattern[10 + len]);  // nothing past it
    // Index limits: 256 - len is the last place it fits.
    ASSERT_EQ(c.build(f.e, 256 - len, &next), 1);
    EXPECT_EQ(next, 256);
    // The buffer ends at index 255, so six bytes still fit from 250. Among these cases only the
    // two 7-byte define-window commands are refused.
    ASSERT_EQ(c.build(f.e, 250, nullptr), len <= 6);  // next may be null
    // 257 - len is one place beyond the last that fits. A new fixture is needed because the calls
    // above have already changed the first one's buffer.
    for (int bad : {257 - len, -1}) {
      BuilderFixture g;
      // No builder returns -7, so finding it afterwards proves that a refusal leaves the caller's
      // next index alone.
      next = -7;
      CaptureStdout();
      EXPECT_EQ(c.build(g.e, bad, &next), 0);
      const std::string line = GetCapturedStdout();
      EXPECT_NE(line.find("() ERROR - index " + std::to_string(bad) + " out of range\n"),
                std::string::npos)
          << line;
      // Requires the captured text to begin with the builder's name, so no other output may come
      // before it.
      EXPECT_EQ(line.rfind("Make", 0), 0u) << line;
      EXPECT_EQ(next, -7);
      EXPECT_TRUE(g.Untouched());
    }
  }
  // The index line names its builder.
  CQRX8CaptionEncoder708 e;
  CaptureStdout();
  e.MakeResetCommand(256, nullptr);
  e.MakeDefineWindowCommand(250, 0, &window, nullptr);
  EXPECT_EQ(GetCapturedStdout(),
            "MakeResetCommand() ERROR - index 256 out of range\n"
            "MakeDefineWindowCommand() ERROR - index 250 out of range\n");
}

TEST(CaptionEncoder708Builders, ParameterRangesAreChecked) {
  using Mutate = std::function<void(WindowParameters&)>;
  // Each row changes one member of a record that is otherwise accepted, so only that member can
  // cause the refusal. The values sit just outside the range. The two counts refuse 0 because the
  // command carries count - 1, which would be negative.
  const struct {
    const char* field;
    Mutate set;
  } windowCases[] = {
      {"priority 8", [](WindowParameters& w) { w.priority = 8; }},
      {"priority -1", [](WindowParameters& w) { w.priority = -1; }},
      {"anchorPt 9", [](WindowParameters& w) { w.anchorPt = 9; }},
      {"anchorV 128", [](WindowParameters& w) { w.anchorV = 128; }},
      {"anchorH 256", [](WindowParameters& w) { w.anchorH = 256; }},
      {"anchorH -1", [](WindowParameters& w) { w.anchorH = -1; }},
      {"rowCount 0", [](WindowParameters& w) { w.rowCount = 0; }},
      {"rowCount 17", [](WindowParameters& w) { w.rowCount = 17; }},
      {"colCount 0", [](WindowParameters& w) { w.colCount = 0; }},
      {"colCount 65", [](WindowParameters& w) { w.colCount = 65; }},
      {"windowStyleID 8", [](WindowParameters& w) { w.windowStyleID = 8; }},
      {"penStyleID -1", [](WindowParameters& w) { w.penStyleID = -1; }},
  };
  for (const auto& c : windowCases) {
    SCOPED_TRACE(c.field);
    BuilderFixture f;
    WindowParameters w = GoodWindow();
    c.set(w);
    int next = -7;
    CaptureStdout();
    EXPECT_EQ(f.e.MakeDefineWindowCommand(0, 7, &w, &next), 0);
    char expected[400];
    // The message lists all the values, not just the faulty one, so the expected text is put
    // together from the changed record.
    std::snprintf(expected, sizeof expected,
                  "MakeDefineWindowCommand() ERROR - one or more parameters out of range\n"
                  "   windowID = 7, priority = %d, anchorPt = %d, anchorV = %d, anchorH = %d\n"
                  "   rowCount = %d, colCount = %d, windowStyleID = %d, penStyleID = %d\n",
                  w.priority, w.anchorPt, w.anchorV, w.anchorH, w.rowCount, w.colCount,
                  w.windowStyleID, w.penStyleID);
    EXPECT_EQ(GetCapturedStdout(), expected);
    EXPECT_EQ(next, -7);
    EXPECT_TRUE(f.Untouched());
  }
  const WindowParameters w = GoodWindow();
  // The window number shares its byte with the opcode and has three bits. For the set-current
  // command, 0x80 + 8 would be 0x88, which is the opcode for clearing windows.
  for (int id : {8, -1}) {
    BuilderFixture f;
    CaptureStdout();
    EXPECT_EQ(f.e.MakeDefineWindowCommand(0, id, &w, nullptr), 0);
    EXPECT_EQ(GetCapturedStdout().rfind("MakeDefineWindowCommand() ERROR - one or more", 0), 0u);
    CaptureStdout();
    EXPECT_EQ(f.e.MakeSetCurrentWindowCommand(0, id, nullptr), 0);
    EXPECT_EQ(GetCapturedStdout(),
              "MakeSetCurrentWindowCommand() ERROR - one or more parameters out of range\n");
    EXPECT_TRUE(f.Untouched());
  }

  // The other record builders: one line, nothing written.
  const struct {
    // Each lambda spoils one member of a fresh copy. Many values, such as 4 in a two-bit field,
    // would spill into neighbouring bits. Others would fit but are refused all the same:
    // displayEffect 3, penSize 3, borderType 6 and edgeType 6.
    const char* name;
    std::function<int(CQRX8CaptionEncoder708&, int*)> build;
  } cases[] = {
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.justify = 4; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.printDirection = -1; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.scrollDirection = 4; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.displayEffect = 3; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.effectDirection = 4; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.effectSpeed = 16; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.fillColor.opacity = 4; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.fillColor.red = -1; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.borderType = 6; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetWindowAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodWindowAttributes(); a.borderColor.blue = 4; return e.MakeSetWindowAttributesCommand(0, &a, n); }},
      {"MakeSetPenAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodPenAttributes(); a.penSize = 3; return e.MakeSetPenAttributesCommand(0, &a, n); }},
      {"MakeSetPenAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodPenAttributes(); a.fontStyle = 8; return e.MakeSetPenAttributesCommand(0, &a, n); }},
      {"MakeSetPenAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodPenAttributes(); a.textTag = 16; return e.MakeSetPenAttributesCommand(0, &a, n); }},
      {"MakeSetPenAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodPenAttributes(); a.offset = -1; return e.MakeSetPenAttributesCommand(0, &a, n); }},
      {"MakeSetPenAttributesCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto a = GoodPenAttributes(); a.edgeType = 6; return e.MakeSetPenAttributesCommand(0, &a, n); }},
      {"MakeSetPenColorCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto c = GoodPenColor(); c.foreground.opacity = 4; return e.MakeSetPenColorCommand(0, &c, n); }},
      {"MakeSetPenColorCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto c = GoodPenColor(); c.background.green = -1; return e.MakeSetPenColorCommand(0, &c, n); }},
      {"MakeSetPenColorCommand", [](CQRX8CaptionEncoder708& e, int* n) { auto c = GoodPenColor(); c.edge.red = 4; return e.MakeSetPenColorCommand(0, &c, n); }},
      {"MakeDelayCommand", [](CQRX8CaptionEncoder708& e, int* n) { return e.MakeDelayCommand(0, 256, n); }},
      {"MakeDelayCommand", [](CQRX8CaptionEncoder708& e, int* n) { return e.MakeDelayCommand(0, -1, n); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BuilderFixture f;
    int next = -7;
    CaptureStdout();
    EXPECT_EQ(c.build(f.e, &next), 0);
    EXPECT_EQ(GetCapturedStdout(),
              std::string(c.name) + "() ERROR - one or more parameters out of range\n");
    EXPECT_EQ(next, -7);
    EXPECT_TRUE(f.Untouched());
  }
  // Row 14 and column 41 are accepted in the command vectors, so 15 and 42 are the first values
  // beyond the limits. This message also names both numbers.
  for (const PenLocation& l : {PenLocation{15, 3}, PenLocation{0, 42}, PenLocation{-1, 0}}) {
    BuilderFixture f;
    CaptureStdout();
    EXPECT_EQ(f.e.MakeSetPenLocationCommand(0, &l, nullptr), 0);
    EXPECT_EQ(GetCapturedStdout(),
              "MakeSetPenLocationCommand() ERROR - one or more parameters out of range (row = " +
                  std::to_string(l.row) + ", column = " + std::to_string(l.column) + ")\n");
    EXPECT_TRUE(f.Untouched());
  }
}

TEST(CaptionEncoder708Builders, NullRecordsAreRefused) {
  // The index and the window number are in range, so the null record is the only reason to refuse.
  // One fixture serves all five calls, since none of them may write.
  BuilderFixture f;
  int next = -7;
  CaptureStdout();
  EXPECT_EQ(f.e.MakeDefineWindowCommand(0, 0, nullptr, &next), 0);
  EXPECT_EQ(f.e.MakeSetWindowAttributesCommand(0, nullptr, &next), 0);
  EXPECT_EQ(f.e.MakeSetPenAttributesCommand(0, nullptr, &next), 0);
  EXPECT_EQ(f.e.MakeSetPenColorCommand(0, nullptr, &next), 0);
  EXPECT_EQ(f.e.MakeSetPenLocationCommand(0, nullptr, &next), 0);
  EXPECT_EQ(GetCapturedStdout(),
            "MakeDefineWindowCommand() ERROR - null parameter record\n"
            "MakeSetWindowAttributesCommand() ERROR - null parameter record\n"
            "MakeSetPenAttributesCommand() ERROR - null parameter record\n"
            "MakeSetPenColorCommand() ERROR - null parameter record\n"
            "MakeSetPenLocationCommand() ERROR - null parameter record\n");
  EXPECT_EQ(next, -7);
  EXPECT_TRUE(f.Untouched());
}

TEST(CaptionEncoder708Builders, FlagsAndUncheckedFields) {
  BuilderFixture f;
  WindowParameters w = GoodWindow();
  w.visible = 5;  // any nonzero value is the one bit
  w.relativePos = -3;
  w.rowLock = 2;
  // Visible adds 0x20 and row lock 0x10, whatever nonzero number they hold, so the second byte is
  // 0x30. A relativePos of -3 still sets just the top bit above 99, which gives E3.
  ASSERT_EQ(f.e.MakeDefineWindowCommand(0, 7, &w, nullptr), 1);
  EXPECT_EQ(f.At(0, 3), HexBytes("9F 30 E3"));
  PenAttributes pa = GoodPenAttributes();
  pa.italics = -1;
  pa.underline = 0;
  // Italics at -1 gives the single bit 0x80. Clearing underline removes 0x40, which turns EF into
  // AF.
  ASSERT_EQ(f.e.MakeSetPenAttributesCommand(0, &pa, nullptr), 1);
  EXPECT_EQ(f.At(0, 3), HexBytes("90 FA AF"));
  // Border and edge opacities are neither checked nor sent.
  WindowAttributes wa = GoodWindowAttributes();
  wa.borderColor.opacity = 9;
  // Word wrap has one bit, 0x40 in ED. Were 7 put in unreduced, it would change the bits beside
  // it.
  wa.wordWrap = 7;
  ASSERT_EQ(f.e.MakeSetWindowAttributesCommand(0, &wa, nullptr), 1);
  EXPECT_EQ(f.At(0, 5), HexBytes("97 9B 71 ED FA"));
  PenColor pc = GoodPenColor();
  pc.edge.opacity = 9;
  ASSERT_EQ(f.e.MakeSetPenColorCommand(0, &pc, nullptr), 1);
  EXPECT_EQ(f.At(0, 4), HexBytes("91 3F C0 1B"));
}

TEST(CaptionEncoder708Builders, CaptionChannelPacketHeader) {
  // The code is (size + 1) / 2 rounded down, where the 1 is the header byte: 5 gives 3 and 2 gives
  // 1. A size of 127 gives 64, which leaves 0 in the six bits available.
  const struct {
    int size;
    int code;
  } sizes[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}, {125, 63}, {126, 63}, {127, 0}};
  for (const auto& c : sizes) {
    CQRX8CaptionEncoder708 e;  // sequence 0
    int next = -1;
    ASSERT_EQ(e.MakeCaptionChannelPacketHeader(3, c.size, &next), 1) << c.size;
    uint8_t* buffer = nullptr;
    e.GetPacketBuffer(&buffer, nullptr);
    EXPECT_EQ(buffer[3], c.code) << c.size;
    EXPECT_EQ(next, 4);
  }
  // Sequence numbers in bits 7-6, advancing on every call, refused ones too.
  CQRX8CaptionEncoder708 e;
  uint8_t* buffer = nullptr;
  e.GetPacketBuffer(&buffer, nullptr);
  // Sequence n adds n x 0x40 to the code 3, and after four calls the two bits start again at 0.
  const uint8_t expected[] = {0x03, 0x43, 0x83, 0xC3, 0x03};
  for (uint8_t want : expected) {
    ASSERT_EQ(e.MakeCaptionChannelPacketHeader(0, 5, nullptr), 1);
    EXPECT_EQ(buffer[0], want);
  }
  CaptureStdout();
  EXPECT_EQ(e.MakeCaptionChannelPacketHeader(256, 5, nullptr), 0);  // sequence 1 spent
  EXPECT_EQ(GetCapturedStdout(), "MakeCaptionChannelPacketHeader() ERROR - index 256 out of range\n");
  ASSERT_EQ(e.MakeCaptionChannelPacketHeader(0, 1, nullptr), 1);
  EXPECT_EQ(buffer[0], 0x81);
  // Sizes a header cannot announce: 0 bytes, more than 127.
  for (int bad : {0, -1, 128, 129}) {
    BuilderFixture f;
    int next = -7;
    CaptureStdout();
    EXPECT_EQ(f.e.MakeCaptionChannelPacketHeader(0, bad, &next), 0);
    EXPECT_EQ(GetCapturedStdout(), "MakeCaptionChannelPacketHeader() ERROR - packetSize " +
                                       std::to_string(bad) + " out of range\n");
    EXPECT_EQ(next, -7);
    EXPECT_TRUE(f.Untouched());
    ASSERT_EQ(f.e.MakeCaptionChannelPacketHeader(0, 1, nullptr), 1);
    EXPECT_EQ(f.At(0, 1)[0], 0x41);  // the refused call took sequence 0
  }
}

TEST(CaptionEncoder708Builders, ServiceBlockHeader) {
  // Services 1 to 6 share one byte with the size: service x 32 + size, so 6 and 31 give 0xC0 +
  // 0x1F = DF. From 7 on the first byte is 0xE0 + size and the number follows in a second byte, so
  // 7 and 3 give E3 07.
  const struct {
    int service, size;
    Bytes bytes;
  } cases[] = {
      {1, 0, HexBytes("20")}, {1, 2, HexBytes("22")}, {6, 31, HexBytes("DF")},
      {7, 3, HexBytes("E3 07")}, {63, 0, HexBytes("E0 3F")}, {40, 31, HexBytes("FF 28")},
  };
  for (const auto& c : cases) {
    BuilderFixture f;
    int next = -1;
    ASSERT_EQ(f.e.MakeServiceBlockHeader(5, c.service, c.size, &next), 1);
    EXPECT_EQ(f.At(5, static_cast<int>(c.bytes.size())), c.bytes);
    EXPECT_EQ(next, 5 + static_cast<int>(c.bytes.size()));
  }
  const struct {
    int index, service, size;
    const char* line;
  } refused[] = {
      {0, 1, 32, "MakeServiceBlockHeader() ERROR - Block Size 32 too large\n"},
      {0, 1, -1, "MakeServiceBlockHeader() ERROR - Block Size -1 out of range\n"},
      {0, 0, 1, "MakeServiceBlockHeader() ERROR - Service Number 0 not allowed\n"},
      {0, 64, 1, "MakeServiceBlockHeader() ERROR - Service Number 64 out of range\n"},
      {0, -1, 1, "MakeServiceBlockHeader() ERROR - Service Number -1 out of range\n"},
      {255, 7, 1, "MakeServiceBlockHeader() ERROR - index 255 out of range\n"},  // two bytes
  };
  // Since the header can be one or two bytes long, the index limit depends on the service number.
  // Index 255 is refused for service 7 and accepted for service 6.
  for (const auto& c : refused) {
    BuilderFixture f;
    int next = -7;
    CaptureStdout();
    EXPECT_EQ(f.e.MakeServiceBlockHeader(c.index, c.service, c.size, &next), 0);
    EXPECT_EQ(GetCapturedStdout(), c.line);
    EXPECT_EQ(next, -7);
    EXPECT_TRUE(f.Untouched());
  }
  BuilderFixture f;
  int next = -7;
  EXPECT_EQ(f.e.MakeServiceBlockHeader(255, 6, 1, &next), 1);  // one byte still fits
  EXPECT_EQ(next, 256);
}

TEST(CaptionEncoder708Builders, ClosesTheCaptionChannelPacket) {
  CQRX8CaptionEncoder708 e;
  uint8_t* buffer = nullptr;
  int size = -1;
  // Byte 0 alone: nothing to close, no packet.
  EXPECT_EQ(1, e.CloseCaptionChannelPacket(1));
  e.GetPacketBuffer(&buffer, &size);
  EXPECT_EQ(0, size);
  // Service 1 "Hi" (3 bytes): one null header makes 5, a second makes the
  // packet even at 6 bytes, packet_size_code 3, sequence 0.
  const uint8_t hi[] = {0x00, 0x22, 'H', 'i'};
  // Byte 0 is a placeholder that closing overwrites with the header. The size is passed separately
  // as the position after the last block, and closing stores the final one, which GetPacketBuffer
  // then reports.
  e.SetPacketBuffer(hi, 4);
  EXPECT_EQ(1, e.CloseCaptionChannelPacket(4));
  e.GetPacketBuffer(&buffer, &size);
  EXPECT_EQ(HexBytes("03 22 48 69 00 00"), Bytes(buffer, buffer + size));
  // Even after one null header: 4 bytes, code 2, sequence 1.
  const uint8_t h[] = {0x00, 0x21, 'H'};
  e.SetPacketBuffer(h, 3);
  // Three bytes follow the header once the null is added, so the code is (3 + 1) / 2 = 2, and
  // sequence 1 adds 0x40.
  EXPECT_EQ(1, e.CloseCaptionChannelPacket(3));
  e.GetPacketBuffer(&buffer, &size);
  EXPECT_EQ(HexBytes("42 21 48 00"), Bytes(buffer, buffer + size));
  // Past the 127 bytes a packet header can announce: refused, no packet.
  e.ClearPacketBuffer();
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, e.CloseCaptionChannelPacket(130));
  testing::internal::GetCapturedStdout();
  e.GetPacketBuffer(&buffer, &size);
  EXPECT_EQ(0, size);
}

TEST(CaptionEncoder708Builders, MergesQueuedServiceBlocksWhileTheyFit) {
  // total counts a queued block with its header, data without it. Merging needs both, because the
  // header is dropped once the data joins an earlier block.
  struct Block {
    int total, data;
  };
  const struct {
    // In the first row the open block has 4 data bytes. Adding 3 and 10 makes 17 and moves the
    // position from 5 to 18; 20 more would make 37, past 31, so that block stays queued. In the
    // second row 8 + 11 = 19 exceeds the limit 18, and in the third it just fits.
    std::vector<Block> queue;
    int position, blockData, limit;
    int next, merged, taken;
  } rows[] = {
      // Up to the 31 data bytes of one block.
      {{{4, 3}, {11, 10}, {21, 20}}, 5, 4, 100, 18, 17, 2},
      // Up to the limit given, counting the next block's header.
      {{{4, 3}, {11, 10}}, 5, 4, 18, 8, 7, 1},
      {{{4, 3}, {11, 10}}, 5, 4, 19, 18, 17, 2},
      // Up to the packet's last position, counting its data only.
      {{{11, 10}}, 117, 1, 200, 127, 11, 1},
      {{{11, 10}}, 118, 1, 200, 118, 1, 0},
      {{}, 5, 4, 100, 5, 4, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.position);
    uint8_t packet[256] = {};
    size_t head = 0;
    int merged = r.blockData;
    // The first callback only reports the sizes of the block at the head, or false for an empty
    // queue. The second copies the data and removes the block, so it may run only once the sizes
    // are known to fit. The merged size is handed back through the pointer.
    const int next = CQRX8CaptionEncoder708::MergeServiceBlocks(
        packet, r.position, r.limit, &merged,
        [&](int* total, int* data) {
          if (head >= r.queue.size()) return false;
          *total = r.queue[head].total;
          *data = r.queue[head].data;
          return true;
        },
        [&](uint8_t* to, int data) {
          EXPECT_EQ(r.queue[head].data, data);
          for (int i = 0; i < data; ++i) to[i] = 0x41;
          ++head;
          return data;
        });
    EXPECT_EQ(r.next, next);
    EXPECT_EQ(r.merged, merged);
    EXPECT_EQ(static_cast<size_t>(r.taken), head);
    EXPECT_EQ(0, packet[next]);
  }
}

TEST(CaptionEncoder708Builders, PacketBufferOperations) {
  CQRX8CaptionEncoder708 e;
  uint8_t* buffer = nullptr;
  int size = -1;
  EXPECT_EQ(e.GetPacketBuffer(&buffer, &size), 1);
  EXPECT_NE(buffer, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(e.GetPacketBuffer(nullptr, nullptr), 1);
  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(e.SetPacketBuffer(data, 3), 1);
  e.GetPacketBuffer(nullptr, &size);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(buffer[2], 3);
  // The array has three bytes, so the count has to be refused before anything is read from it. A
  // refusal also clears what the buffer held before.
  EXPECT_EQ(e.SetPacketBuffer(data, 256), 0);  // refused, buffer cleared
  e.GetPacketBuffer(nullptr, &size);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(e.SetPacketBuffer(nullptr, 1), 0);
  EXPECT_EQ(e.SetPacketBuffer(data, -1), 0);
  // The size may be set to 256, the whole buffer, while SetPacketBuffer already refuses that
  // number.
  EXPECT_EQ(e.SetPacketSize(256), 1);
  EXPECT_EQ(e.SetPacketSize(0), 1);
  for (int bad : {257, -1}) {
    CaptureStdout();
    EXPECT_EQ(e.SetPacketSize(bad), 0);
    EXPECT_EQ(GetCapturedStdout(),
              "SetPacketSize() ERROR - size " + std::to_string(bad) + " out of range\n");
  }
  e.SetPacketSize(2);
  e.ClearPacketBuffer();
  e.GetPacketBuffer(nullptr, &size);
  EXPECT_EQ(size, 0);
}

// ------------------------------------------------------------ simulated card

TEST(CaptionEncoder708Card, CdpReachesTheSimulatedCard) {
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  // The simulator is one shared instance, so packets and writes from earlier use have to be
  // dropped before they are counted here.
  sim.Reset();
  const std::string capture = testing::TempDir() + "encoder708.capture";
  ASSERT_TRUE(sim.OpenCapture(capture));
  CQRX8Card card(0, false, 207, nullptr);
  CQRX8CaptionEncoder708 e;
  e.SetCard(&card);
  e.Set608Pair(1, 0x94, 0x2C, 1);
  // Both output pointers may be null: the packet stays in the encoder, and that copy is what the
  // output call sends.
  ASSERT_EQ(e.MakeSMPTE334AncPacket(1, 1, nullptr, nullptr), 1);
  ASSERT_EQ(e.DoSMPTE334HardwareOutput(5), 1);
  e.SetServiceActive(1, 1);
  ASSERT_EQ(e.MakeSMPTE334AncPacket(4, 1, nullptr, nullptr), 1);
  ASSERT_EQ(e.DoSMPTE334HardwareOutput(2), 1);
  // The capture has to be closed before the file is read below, so that both lines are complete on
  // disk.
  sim.CloseCapture();

  const Bytes v1 = Cat({HexBytes("96 69 2B 8F 43 00 00 72 EA FC 94 2C"), HexBytes("FA 00 00", 9),
                        HexBytes("74 00 00 AE")});
  // The second CDP repeats the field 1 pair, since stored pairs outlast a build, and carries
  // sequence 1. No field 2 pair was set, so its slot holds the invalid F9 80 80.
  const Bytes second = Cat({HexBytes("96 69 52 4F 7F 00 01 72 F4 FC 94 2C F9 80 80"),
                            HexBytes("FA 00 00", 18), HexBytes("73 F1 E1 65 6E 67 C1 3F FF"),
                            HexBytes("74 00 01 3E")});
  ASSERT_EQ(sim.Packets().size(), 2u);
  const kr9sim::Packet& p = sim.Packets()[0];
  EXPECT_EQ(p.buffer, 1);
  EXPECT_EQ(p.did, 0x61);
  EXPECT_EQ(p.sdid, 0x01);
  EXPECT_EQ(p.dc, 43);
  EXPECT_EQ(p.cdp, v1);
  EXPECT_EQ(sim.Packets()[1].buffer, 2);
  EXPECT_EQ(sim.Packets()[1].cdp, second);
  // The register writes as the card saw them.
  const auto& writes = sim.Writes();
  // 43 and 82 CDP bytes, each followed by the two closing writes.
  ASSERT_EQ(writes.size(), 45u + 84u);
  EXPECT_EQ(writes[0].reg, 162u);
  EXPECT_EQ(writes[0].value, 0x00010096u);
  EXPECT_EQ(writes[43].reg, 161u);
  EXPECT_EQ(writes[44].reg, 160u);
  EXPECT_EQ(writes[44].value, 0x022B6101u);
  EXPECT_EQ(writes.back().value, 0x02526101u);

  std::ifstream in(capture);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto hex = [](const Bytes& b) {
    std::string s;
    char x[3];
    // The comma joins the formatting and the append into one loop body. The buffer holds two hex
    // digits and the terminating zero.
    for (uint8_t v : b) std::snprintf(x, sizeof x, "%02x", v), s += x;
    return s;
  };
  EXPECT_EQ(text, "frame=0 buffer=1 did=0x61 sdid=0x01 dc=43 cdp=" + hex(v1) + "\n" +
                      "frame=0 buffer=2 did=0x61 sdid=0x01 dc=82 cdp=" + hex(second) + "\n");
  std::remove(capture.c_str());
}

// Frame-buffer output puts the packet in the luma samples, where SMPTE 334-1
// carries captions in HD and where the decoder searches.
TEST(CaptionEncoder708, FrameBufferOutputWritesLuma) {
  CQRX8CaptionEncoder708 e;
  e.Set608Pair(1, 0x94, 0x2C, 1);
  uint16_t* words = nullptr;
  int count = 0;
  ASSERT_EQ(e.MakeSMPTE334AncPacket(1, 1, &words, &count), 1);
  // Copied before the output call, so the comparison at the end rests on the words as they were
  // built.
  const std::vector<uint16_t> built(words, words + count);
  AncFrameGeometry g;
  ASSERT_EQ(CQRX8SMPTEAncData::GetFrameGeometry(QRX8_VIDEOFORMAT_720p_6000, QRX8_FBF_10BIT_YCBCR,
                                                &g),
            1);
  // The frame starts as all zeros, so the packet found later can only come from the output call.
  std::vector<uint32_t> frame(static_cast<size_t>(g.format.numLines) * g.format.linePitch, 0);
  ASSERT_EQ(e.DoSMPTE334FrameBufferOutput(8, frame.data(), QRX8_VIDEOFORMAT_720p_6000,
                                          QRX8_FBF_10BIT_YCBCR),
            1);
  CQRX8SMPTEAncData anc;
  std::vector<uint16_t> out(4 * 1280);
  int n = 0;
  uint16_t line = 0, position = 0;
  ASSERT_EQ(anc.FindAncInFrame(0x61, 0x01, frame.data(), CQRX8SMPTEAncData::kLuma,
                               QRX8_VIDEOFORMAT_720p_6000, QRX8_FBF_10BIT_YCBCR, out.data(), &n,
                               4 * 1280, nullptr, 1, &line, &position),
            1);
  EXPECT_EQ(line, 8);
  EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + n), built);
  // The first search left the packet's place in these two variables. Setting them back to 0 lets
  // the chroma search start with the same values as the luma one.
  line = 0;
  position = 0;
  EXPECT_EQ(anc.FindAncInFrame(0x2FF, 0x2FF, frame.data(), CQRX8SMPTEAncData::kChroma,
                               QRX8_VIDEOFORMAT_720p_6000, QRX8_FBF_10BIT_YCBCR, nullptr, nullptr,
                               4 * 1280, nullptr, 1, &line, &position),
            0);
}
