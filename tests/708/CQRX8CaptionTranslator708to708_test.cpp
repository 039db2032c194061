#include "caption/708/CQRX8CaptionTranslator708to708.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/708/AncCardDouble.h"
#include "tests/support/CaptureLines.h"
#include "tests/708/TestAccess708.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

const char* kValid2113 =
    "96 69 59 4F 7F 80 01 72 F4 FC 94 2C FD 15 2C FF 05 23 FE 41 42 FE 43 E3 FE 09 92 FE 01 05 "
    "FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 73 F2 E1 65 6E 67 C1 3F FF E9 73 70 61 C9 3F FF 74 80 01 36";
const char* kAdversarial2113 =
    "96 69 49 4F 43 80 01 72 F4 FC 80 80 FF 0D 54 FE 10 90 FE 11 01 FE 02 03 FE 04 05 FE 06 07 "
    "FE 08 09 FE 0A 0B FE 0C 0D FE 0E 0F FE 10 11 FE 41 58 FE 61 59 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 74 80 01 8D";

// The CDP bytes of the ANC packet a translator builds now.
Bytes BuiltCdp(CQRX8CaptionTranslator708to708& t, int frameRate, int field) {
  uint16_t* words = nullptr;
  int count = 0;
  if (!t.MakeSMPTE334AncPacket(frameRate, field, &words, &count)) return {};
  Bytes cdp;
  for (int i = 6; i < count - 1; i++) cdp.push_back(static_cast<uint8_t>(words[i]));
  return cdp;
}

// The DTVCC packet a CDP carries: the bytes of its valid DTVCC triples.
Bytes PacketOf(const Bytes& cdp) {
  if (cdp.size() >= 9) {
    EXPECT_EQ(0x72, cdp[7]);  // cc_data right behind the header
  }
  return testsupport::DtvccBytes(cdp);
}

class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = std::make_unique<TestTranslator708>();
    t->SetCard(&card);
    testlines::Lines().clear();
  }
  void Receive(const Bytes& cdp, int buffer = 0) {
    card.Deliver(cdp, buffer);
    EXPECT_EQ(1, t->GetAndParseSMPTE334AncPacket(nullptr, QRX8_VIDEOFORMAT_UNKNOWN,
                                                 QRX8_FBF_10BIT_YCBCR, nullptr));
  }
  // The packet the translator holds, as the CDP built now at the rate carries it.
  Bytes Packet(int frameRate) { return PacketOf(BuiltCdp(frameRate, 0)); }
  Bytes BuiltCdp(int frameRate, int field) { return ::BuiltCdp(*t, frameRate, field); }
  void Queue(int service, const Bytes& commands) {
    t->decoder.AddCommandsToServiceQueue(service, commands.data(),
                                         static_cast<int>(commands.size()));
  }
  int Queued(int service) {
    int n = 0;
    uint8_t b[64];
    while (t->decoder.PopServiceBlock(service, b)) n++;
    return n;
  }
  testcard::AncCard card;
  std::unique_ptr<TestTranslator708> t;
};

TEST_F(TranslatorTest, CrossDownRepacksForTheOutputRate) {
  Receive(HexBytes(kValid2113));
  CQRX8CaptionDecoder708& d = t->decoder;
  int total = 0;
  EXPECT_EQ(1, d.PeekServiceBlock(9, &total, nullptr, nullptr, nullptr));
  EXPECT_EQ(5, total);
  EXPECT_EQ(1, d.GetCurrentServiceInfo().GetServiceRecord(9)->active);

  EXPECT_EQ(1, t->Translate(2, 1));
  const Bytes cdp = BuiltCdp(2, 1);
  EXPECT_EQ(HexBytes("06 23 41 42 43 E3 09 92 01 05 00 00"), PacketOf(cdp));
  EXPECT_EQ(HexBytes("96 69 3B 7F 7F 00 00 72 EA FC 94 2C FF 06 23 FE 41 42 FE 43 E3 FE 09 92 FE "
                     "01 05 FE 00 00 FA 00 00 FA 00 00 FA 00 00 73 F2 E1 65 6E 67 C1 3F FF E9 73 "
                     "70 61 C9 3F FF 74 00 00 33"),
            cdp);
  card.log.clear();
  EXPECT_EQ(1, t->DoSMPTE334HardwareOutput(1));
  int writes162 = 0;
  for (const auto& a : card.log) writes162 += a.write && a.reg == 162;
  EXPECT_EQ(59, writes162);
  EXPECT_EQ(9u, card.regs[161]);
  ASSERT_EQ(1u, card.committed.size());
  EXPECT_EQ(0x023B6101u, card.log.back().value);
  EXPECT_EQ(160u, card.log.back().reg);
  EXPECT_EQ(BuiltCdp(2, 1).size(), card.committed[0].size());
  // The field not translated is drained, not left to pile up.
  EXPECT_EQ(0, d.Get608DataFromQueue(2, nullptr, nullptr, nullptr));
}

// Only services holding data are asked for blocks: one emptied, by the
// translator or by a reset, and filled again is asked again, in service order.
TEST_F(TranslatorTest, ServicesFilledAgainAreTakenAgain) {
  Queue(9, HexBytes("41"));
  Queue(2, HexBytes("42"));
  t->Translate708(4);
  // Packet header (sequence 0, 8 bytes), service 2 "B", service 9 "A", nulls.
  EXPECT_EQ(HexBytes("04 41 42 E1 09 41 00 00"), Packet(4));
  t->Translate708(4);
  EXPECT_EQ(Bytes{}, Packet(4));
  Queue(9, HexBytes("43"));
  t->decoder.Reset();
  t->Translate708(4);
  EXPECT_EQ(Bytes{}, Packet(4));
  Queue(63, HexBytes("44"));
  Queue(9, HexBytes("45"));
  t->Translate708(4);
  EXPECT_EQ(HexBytes("44 E1 09 45 E1 3F 44 00"), Packet(4));  // sequence 1; "C" went with the reset
}

TEST_F(TranslatorTest, LongCommandThatNeverFitsIsDropped) {
  Receive(HexBytes(kAdversarial2113));
  t->SetDebugPrintFunction(testlines::Capture);
  t->SetDebugFlags(kDebugErrors);
  t->Translate(2, 1);
  EXPECT_EQ(HexBytes("03 41 58 61 59 00"), Packet(2));
  EXPECT_EQ(0, Queued(2));
  ASSERT_EQ(1u, testlines::Lines().size());
  EXPECT_EQ("AddServiceBlock(): service 2 block of 21 bytes never fits 17 bytes - dropped\n",
            testlines::Lines()[0].text);

  // At 29.97 the same block fits, merged with the next command of its service.
  auto t4 = std::make_unique<CQRX8CaptionTranslator708to708>();
  t4->SetCard(&card);
  card.Deliver(HexBytes(kAdversarial2113));
  t4->GetAndParseSMPTE334AncPacket(nullptr, QRX8_VIDEOFORMAT_UNKNOWN, QRX8_FBF_10BIT_YCBCR,
                                   nullptr);
  t4->Translate(4, 0);
  EXPECT_EQ(HexBytes("0D 55 10 90 11 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 58 61 59 "
                     "00"),
            PacketOf(::BuiltCdp(*t4, 4, 0)));
}

TEST_F(TranslatorTest, PacketEdgeCases) {
  // Three characters at 60: header, one block, one null byte.
  Queue(1, HexBytes("41 42 43"));
  t->Translate(1, 1);
  EXPECT_EQ(HexBytes("03 23 41 42 43 00"), Packet(1));

  // Twenty one-byte commands at 60: 14 fit, two null bytes, 6 wait.
  Bytes twenty(20, 0x41);
  Queue(1, twenty);
  t->Translate(1, 1);
  Bytes p = Packet(1);
  ASSERT_EQ(18u, p.size());
  EXPECT_EQ(0x40 | 9, p[0]);  // packet sequence 1 (one packet built before), size code 9
  EXPECT_EQ(0x2E, p[1]);
  EXPECT_EQ(0x00, p[16]);
  EXPECT_EQ(0x00, p[17]);
  EXPECT_EQ(6, Queued(1));

  // Services 2 and 9, in service order; service 0 is never served.
  Queue(0, HexBytes("41"));
  Queue(2, HexBytes("41 42"));
  Queue(9, HexBytes("43"));
  t->Translate(4, 0);
  EXPECT_EQ(HexBytes("84 42 41 42 E1 09 43 00"), Packet(4));  // 8 bytes: size code 4
  EXPECT_EQ(1, Queued(0));

  // A rate outside the table sends no packet and drops what is queued: no
  // stale caption when the rate comes back.
  testing::internal::CaptureStdout();
  for (int rate : {0, 9}) {
    Queue(1, HexBytes("41"));
    t->Translate(rate, 0);
    EXPECT_TRUE(Packet(4).empty());  // nothing held for a CDP at a known rate
    EXPECT_EQ(0, Queued(1));
  }
  EXPECT_EQ("CheckOutputFrameRate - output frame rate 0 has no CDP, captions are dropped\n",
            testing::internal::GetCapturedStdout());
}

TEST_F(TranslatorTest, BudgetAtEveryRateWithTheRestWaiting) {
  struct Case {
    int rate;
    int budget;
    int service1;
    int service2;
  } cases[] = {
      {1, 18, 14, 0}, {2, 18, 14, 0}, {3, 36, 31, 1}, {4, 36, 31, 1},
      {5, 48, 31, 12}, {6, 44, 31, 8}, {7, 44, 31, 8}, {8, 24, 20, 0},
  };
  const Bytes forty(40, 0x41);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    t->Reset();
    EXPECT_EQ(c.budget, t->GetMax708BytesPerFrame(c.rate));
    for (int k = 1; k <= 3; k++) Queue(k, forty);
    t->Translate(c.rate, 0);
    EXPECT_EQ(static_cast<size_t>(c.budget), Packet(c.rate).size());
    EXPECT_EQ(40 - c.service1, Queued(1));
    EXPECT_EQ(40 - c.service2, Queued(2));
    EXPECT_EQ(40, Queued(3));
  }
  EXPECT_EQ(0, t->GetMax708BytesPerFrame(0));
  EXPECT_EQ(0, t->GetMax708BytesPerFrame(9));
}

TEST_F(TranslatorTest, FieldSelectors) {
  CQRX8CaptionDecoder708& d = t->decoder;
  // Selector 1: every field-2 pair is dropped each frame; nothing overflows.
  testing::internal::CaptureStdout();
  for (int i = 0; i < 12; i++) {
    d.Add608DataToQueue(1, 0xC1, static_cast<uint8_t>(0x80 + i), 1);
    d.Add608DataToQueue(2, 0x15, 0x2C, 1);
    t->Translate(4, 1);
    const Bytes cdp = BuiltCdp(4, 1);
    ASSERT_GE(cdp.size(), 15u);
    EXPECT_EQ(HexBytes("FC C1"), Bytes(cdp.begin() + 9, cdp.begin() + 11));
    EXPECT_EQ(HexBytes("F9 80 80"), Bytes(cdp.begin() + 12, cdp.begin() + 15));  // never stale
  }
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  // Selector 2 likewise for field 1.
  d.Add608DataToQueue(1, 0xC1, 0xC2, 1);
  d.Add608DataToQueue(2, 0x15, 0x2C, 1);
  t->Translate(4, 2);
  Bytes cdp = BuiltCdp(4, 2);
  EXPECT_EQ(HexBytes("F8 80 80 FD 15 2C"), Bytes(cdp.begin() + 9, cdp.begin() + 15));
  EXPECT_EQ(0, d.Get608DataFromQueue(1, nullptr, nullptr, nullptr));
  // Selector 0: one pair of each field per frame.
  d.Add608DataToQueue(1, 0xC1, 0xC2, 1);
  d.Add608DataToQueue(1, 0xC3, 0xC4, 1);
  d.Add608DataToQueue(2, 0x15, 0x2C, 1);
  t->Translate(4, 0);
  cdp = BuiltCdp(4, 0);
  EXPECT_EQ(HexBytes("FC C1 C2 FD 15 2C"), Bytes(cdp.begin() + 9, cdp.begin() + 15));
  t->Translate(4, 0);
  cdp = BuiltCdp(4, 0);
  EXPECT_EQ(HexBytes("FC C3 C4 F9 80 80"), Bytes(cdp.begin() + 9, cdp.begin() + 15));
  // At 24 the third 608 triple stays empty.
  d.Add608DataToQueue(1, 0xC1, 0xC2, 1);
  t->Translate(6, 0);
  cdp = BuiltCdp(6, 0);
  EXPECT_EQ(HexBytes("FC C1 C2 F9 80 80 F8 80 80"), Bytes(cdp.begin() + 9, cdp.begin() + 18));
}

TEST_F(TranslatorTest, IncomingValidNullPairGoesOutNotValid) {
  Bytes cdp = HexBytes(kAdversarial2113);  // its field-1 triple is FC 80 80
  Receive(cdp);
  t->Translate(4, 1);
  const Bytes out = BuiltCdp(4, 1);
  EXPECT_EQ(HexBytes("F8 80 80"), Bytes(out.begin() + 9, out.begin() + 12));
}

TEST_F(TranslatorTest, SequenceNumbers) {
  // The packet sequence moves only with a packet; the CDP sequence with every build.
  t->Translate(4, 0);
  Bytes a = BuiltCdp(4, 0);
  Queue(1, HexBytes("41"));
  t->Translate(4, 0);
  Bytes b = BuiltCdp(4, 0);
  EXPECT_EQ(0x02, PacketOf(b)[0]);  // first packet: sequence 0
  Queue(1, HexBytes("41"));
  t->Translate(4, 0);
  Bytes c = BuiltCdp(4, 0);
  EXPECT_EQ(0x42, PacketOf(c)[0]);
  EXPECT_EQ(0, a[6]);
  EXPECT_EQ(1, b[6]);
  EXPECT_EQ(2, c[6]);
}

TEST_F(TranslatorTest, ResetEmptiesTheDecoderAndKeepsItsSequence) {
  Receive(HexBytes(kValid2113));
  t->Reset();
  EXPECT_EQ(0, Queued(1));
  EXPECT_EQ(0, t->decoder.Get608DataFromQueue(1, nullptr, nullptr, nullptr));
  EXPECT_EQ(0x8001, t->decoder.GetPreviousSequence());
  CDPParseResults r;
  t->GetDebugParseResults(&r);
  EXPECT_EQ(0, r.header.cdp_identifier);
  t->SetDebugFlags(kDebug708);
  EXPECT_EQ(kDebug708, t->decoder.GetService(5).GetDebugFlags());
}

TEST_F(TranslatorTest, FrameBufferRoadBothWays) {
  // One translator writes its CDP into a 720p frame buffer, another finds it there.
  Queue(1, HexBytes("41 42"));
  t->decoder.Add608DataToQueue(1, 0x94, 0x2C, 1);
  t->Translate(1, 1);
  ASSERT_EQ(1, t->MakeSMPTE334AncPacket(1, 1, nullptr, nullptr));
  AncFrameGeometry g;
  ASSERT_EQ(1, CQRX8SMPTEAncData::GetFrameGeometry(QRX8_VIDEOFORMAT_720p_6000,
                                                   QRX8_FBF_10BIT_YCBCR, &g));
  std::vector<uint32_t> frame(static_cast<size_t>(g.format.numLines) * g.format.linePitch, 0);
  ASSERT_EQ(1, t->DoSMPTE334FrameBufferOutput(8, frame.data(), QRX8_VIDEOFORMAT_720p_6000,
                                              QRX8_FBF_10BIT_YCBCR));
  auto rx = std::make_unique<TestTranslator708>();
  int flag = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, rx->GetAndParseSMPTE334AncPacket(frame.data(), QRX8_VIDEOFORMAT_720p_6000,
                                                QRX8_FBF_10BIT_YCBCR, &flag));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, flag);  // cleared, and the walk found nothing wrong
  uint8_t* held = nullptr;
  int heldSize = 0;
  rx->decoder.GetSMPTE334AncData(&held, &heldSize);
  EXPECT_EQ(43, heldSize);
  uint8_t a = 0, b = 0;
  int valid = 0;
  EXPECT_EQ(1, rx->decoder.Get608DataFromQueue(1, &a, &b, &valid));
  EXPECT_EQ(0x94, a);
  uint8_t data[32];
  EXPECT_EQ(1, rx->decoder.PopServiceBlockData(1, data));
  EXPECT_EQ(0x41, data[0]);
  // An empty frame buffer holds no CDP.
  std::vector<uint32_t> blank(frame.size(), 0);
  EXPECT_EQ(0, rx->GetAndParseSMPTE334AncPacket(blank.data(), QRX8_VIDEOFORMAT_720p_6000,
                                                QRX8_FBF_10BIT_YCBCR, &flag));
}

// Builds an incoming CDP for the split (cdp_length right, checksum right).
Bytes SplitInput(uint16_t sequence, const std::vector<Bytes>& triples, const Bytes& tail = {}) {
  Bytes c = {0x96, 0x69, 0, 0x4F, 0x43, static_cast<uint8_t>(sequence >> 8),
             static_cast<uint8_t>(sequence), 0x72, static_cast<uint8_t>(0xE0 | triples.size())};
  for (const Bytes& t : triples) c.insert(c.end(), t.begin(), t.end());
  c.insert(c.end(), tail.begin(), tail.end());
  c.insert(c.end(), {0x74, static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)});
  c[2] = static_cast<uint8_t>(c.size() + 1);
  unsigned sum = 0;
  for (uint8_t b : c) sum += b;
  c.push_back(static_cast<uint8_t>(256 - (sum & 0xFF)));
  return c;
}

TEST_F(TranslatorTest, SplitIntoTwoFieldCdps) {
  card.Deliver(SplitInput(0x1234, {{0xFC, 0x94, 0x2C}, {0xFD, 0x15, 0x2C}, {0xFF, 0x02, 0x21},
                                   {0xFE, 0x41, 0x00}, {0xFA, 0x00, 0x00}}),
               1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, t->SplitSMPTE334AncPacket(1));
  EXPECT_EQ("Field 1: 9320,  Field 2: 9321\n", testing::internal::GetCapturedStdout());
  ASSERT_EQ(2u, card.committed.size());
  // Room 2 and 3: each pair to its field's side, DTVCC triples to field 1
  // while it has room, then to field 2; lengths, counts and checksums real.
  EXPECT_EQ(HexBytes("96 69 13 7F 43 24 68 72 E2 FC 94 2C FF 02 21 74 24 68 6E"),
            card.committed[0]);
  EXPECT_EQ(HexBytes("96 69 16 7F 43 24 69 72 E3 FD 15 2C FE 41 00 FA 00 00 74 24 69 CF"),
            card.committed[1]);
  EXPECT_EQ((std::vector<int>{2, 3}), card.committedBuffers);
}

TEST_F(TranslatorTest, SplitCopiesTheOtherSectionsAndWrapsTheSequence) {
  const Bytes tail = HexBytes("73 F1 C1 65 6E 67 C1 3F FF 80 02 AA BB");
  card.Deliver(SplitInput(0x8000, {{0xFA, 0, 0}, {0xFA, 0, 0}, {0xFA, 0, 0}, {0xFA, 0, 0},
                                   {0xFA, 0, 0}},
                          tail),
               2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, t->SplitSMPTE334AncPacket(2));
  EXPECT_EQ("Field 1: 0,  Field 2: 1\n", testing::internal::GetCapturedStdout());
  ASSERT_EQ(2u, card.committed.size());
  EXPECT_EQ((std::vector<int>{0, 1}), card.committedBuffers);
  const Bytes& a = card.committed[0];
  const Bytes& b = card.committed[1];
  EXPECT_EQ(0xE2, a[8]);
  EXPECT_EQ(0xE3, b[8]);
  EXPECT_EQ(a.size(), a[2]);
  EXPECT_EQ(b.size(), b[2]);
  EXPECT_EQ(tail, Bytes(a.begin() + 15, a.begin() + 15 + 13));
  EXPECT_EQ(tail, Bytes(b.begin() + 18, b.begin() + 18 + 13));
  EXPECT_EQ(HexBytes("74 00 00"), Bytes(a.end() - 4, a.end() - 1));
  EXPECT_EQ(HexBytes("74 00 01"), Bytes(b.end() - 4, b.end() - 1));
  for (const Bytes& c : card.committed) {
    unsigned sum = 0;
    for (uint8_t x : c) sum += x;
    EXPECT_EQ(0u, sum & 0xFF);
  }
}

TEST_F(TranslatorTest, SplitOfARefusedInputSendsNothing) {
  Bytes noFooter = SplitInput(0x0001, {{0xFA, 0, 0}, {0xFA, 0, 0}});
  noFooter[noFooter.size() - 4] = 0x75;  // no footer where one belongs
  Bytes notCdp = SplitInput(0x0001, {{0xFA, 0, 0}, {0xFA, 0, 0}});
  notCdp[0] = 0x95;
  for (const Bytes& in : {HexBytes("96 69 0A 4F 43 00 01 74 00 01"), noFooter, notCdp}) {
    card.Deliver(in);
    card.log.clear();
    EXPECT_EQ(0, t->SplitSMPTE334AncPacket(0));
    for (const auto& a : card.log) EXPECT_FALSE(a.write && (a.reg == 160 || a.reg == 162));
  }
  EXPECT_TRUE(card.committed.empty());
  card.present = false;
  EXPECT_EQ(0, t->SplitSMPTE334AncPacket(0));
}

}  // namespace
