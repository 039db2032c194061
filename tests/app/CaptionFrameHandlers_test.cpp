// Frame handlers, card set-up and the output frame-rate mapping.
#include "app/CaptionFrameHandlers.h"

#include <gtest/gtest.h>

#include "app/CaptionConverter.h"
#include "caption/708/CQRX8CaptionEncoder708.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/app/CardDoubles.h"

namespace {

// For tests that need only the calls made on the card; the translators are left without a card
// here.
class FrameHandlersTest : public testing::Test {
 protected:
  void SetUp() override {
    kr9sim::KR9Sim::Instance().Reset();
    g_card = &card;
  }
  void TearDown() override { g_card = nullptr; }
  RecordingCard card;
};

// The rates are card indexes, where 1 is 60, 2 is 59.94, 3 is 30, 4 is 29.97, 5 is 25 and 8 is 50.
// Standard 0 therefore turns 8 into 5, 50 into 25, while an index with no counterpart, such as 7,
// passes unchanged.
TEST_F(FrameHandlersTest, OutputFrameRateFollowsTheConverterStandard) {
  struct Row {
    int standard;
    int cardRate;
    int expected;
  } rows[] = {
      // Interlaced and segmented outputs halve the progressive rates.
      {0, 1, 3}, {0, 2, 4}, {0, 8, 5}, {0, 7, 7}, {0, 4, 4}, {0, 0, 0}, {0, 9, 9},
      {4, 1, 3}, {4, 2, 4}, {4, 8, 5}, {4, 6, 6},
      // 720p output doubles the interlaced rates.
      {1, 3, 1}, {1, 4, 2}, {1, 5, 8}, {1, 1, 1}, {1, 7, 7},
      // 525 and 625 lines fix the rate whatever the card says.
      {2, 0, 4}, {2, 1, 4}, {2, 12, 4}, {3, 0, 5}, {3, 4, 5}, {3, 99, 5},
      // 1080p and anything else pass the card's rate on.
      {5, 2, 2}, {5, 8, 8}, {6, 3, 3}, {8, 1, 1}, {-1, 2, 2},
  };
  auto& sim = kr9sim::KR9Sim::Instance();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "standard " << row.standard << " rate " << row.cardRate);
    sim.SetStandard(row.standard);
    sim.SetFrameRate(row.cardRate);
    EXPECT_EQ(row.expected, GetCaptionFrameRate());
  }
}

TEST_F(FrameHandlersTest, InitWritesRegister88ThenEnablesTheFrameEvent) {
  EXPECT_EQ(1, InitCaptionHardware());
  // An assertion rather than an expectation, because the lines below index both calls. Their order
  // matters too: the register is written before the event is enabled.
  ASSERT_EQ(2u, card.calls.size());
  EXPECT_EQ("write", card.calls[0].op);
  EXPECT_EQ(88u, card.calls[0].a);
  EXPECT_EQ(24u, card.calls[0].b);
  EXPECT_EQ(0xFFFFFFFFu, card.calls[0].c);
  EXPECT_EQ(0u, card.calls[0].d);
  EXPECT_EQ("enable", card.calls[1].op);
  EXPECT_EQ(1u, card.calls[1].a);
  EXPECT_EQ(12u, card.calls[1].b);
}

TEST_F(FrameHandlersTest, FrameWaitCountsEventsOnlyWhenAFrameCame) {
  EXPECT_EQ(1, WaitForCaptionFrame());
  EXPECT_EQ((std::vector<std::string>{"wait", "count"}), card.Trace());
  card.calls.clear();
  card.frameArrives = false;
  // A failed wait returns 0 and skips the count, so the handlers can use the result to end the
  // pass.
  EXPECT_EQ(0, WaitForCaptionFrame());
  EXPECT_EQ(std::vector<std::string>{"wait"}, card.Trace());
  EXPECT_EQ(0, DoCaptionWaitFrame());
}

TEST_F(FrameHandlersTest, UpConversionSendsNothingWithoutAValidPair) {
  // The top two bits hold the buffer number: 0xC0001234 >> 30 is 3.
  card.registers[152] = 0xC0001234;  // buffer 3, pair not valid
  card.registers[153] = 0x00005678;
  EXPECT_EQ(0, DoCaption608to708Frame());
  // Packet words go out through register 162, so a trace without it means that nothing was sent.
  for (const CardCall& c : card.calls) EXPECT_NE(162u, c.a) << c.op;
}

// The frame handlers against the simulated card itself.
class CardFrameHandlersTest : public testing::Test {
 protected:
  void SetUp() override {
    sim.Reset();
    card = new CQRX8Card(0, false, 207, nullptr);
    g_card = card;
    g_translator608.SetCard(card);
    g_translator708.SetCard(card);
    // The translators are globals that outlive the fixture; without a reset, captions queued by an
    // earlier test could come out in this one.
    ResetTranslators();
    InitCaptionHardware();
  }
  void TearDown() override {
    // The translators and g_card drop the card before it is deleted, so none of them is left with
    // a dangling pointer.
    g_translator608.SetCard(nullptr);
    g_translator708.SetCard(nullptr);
    g_card = nullptr;
    delete card;
  }
  static void ResetTranslators() {
    g_translator608.Reset();
    g_translator708.Reset();
  }

  // An incoming 29.97 CDP carrying one 608 pair per field, as an upstream
  // encoder sends it.
  static std::vector<uint8_t> IncomingCdp(uint8_t a1, uint8_t a2, uint8_t b1, uint8_t b2) {
    CQRX8CaptionEncoder708 upstream;
    // Each record is a valid flag and two bytes. A 29.97 CDP has room for two 608 triples, so the
    // third record is only an invalid filler holding the 608 null pair 0x80 0x80.
    const Caption608Data pairs[3] = {{1, a1, a2}, {1, b1, b2}, {0, 0x80, 0x80}};
    upstream.Set608Data(pairs);
    uint16_t* words = nullptr;
    int count = 0;
    EXPECT_EQ(1, upstream.MakeSMPTE334AncPacket(QRX8_FRAMERATE_2997, 1, &words, &count));
    std::vector<uint8_t> cdp;
    // An ancillary packet opens with three flag words, DID and SDID, so word 5 is the data count
    // and the payload starts at word 6. The words are 10 bits wide with parity on top, hence the
    // 0xFF masks.
    for (int i = 0; i < (words[5] & 0xFF); ++i) cdp.push_back(words[6 + i] & 0xFF);
    return cdp;
  }

  // The 608 triples (cc_data_pkt) of an outgoing CDP.
  static std::vector<std::vector<int>> Triples608(const std::vector<uint8_t>& cdp, int n) {
    std::vector<std::vector<int>> out;
    // Seven header bytes, the section id and the count byte come before the triples, so triple i
    // starts at byte 9 + 3 * i; two triples need at least 15 bytes.
    EXPECT_GE(cdp.size(), 9u + 3 * n);
    EXPECT_EQ(0x72, cdp[7]);  // ccdata_id
    // The size is tested again because a failed EXPECT_GE does not stop the function, and a short
    // CDP would otherwise be read past its end.
    for (int i = 0; i < n && 9u + 3 * i + 2 < cdp.size(); ++i)
      out.push_back({cdp[9 + 3 * i], cdp[10 + 3 * i], cdp[11 + 3 * i]});
    return out;
  }

  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  CQRX8Card* card = nullptr;
};

TEST_F(CardFrameHandlersTest, UpConversionOutputBuffers) {
  struct Row {
    int rate;
    int buffer;
    std::vector<int> outBuffers;
  } rows[] = {
      {QRX8_FRAMERATE_5994, 1, {2, 3}},  // two CDPs a frame: 2b, then 2b + 1
      {QRX8_FRAMERATE_5994, 0, {0, 1}},
      {QRX8_FRAMERATE_6000, 3, {3}},     // 60 makes one CDP a frame
      {QRX8_FRAMERATE_2997, 2, {2}},
  };
  // 1080p passes the card's rate on unchanged, so each row's rate is also the output rate.
  sim.SetStandard(QRX8_STANDARD_1080p);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "rate " << row.rate << " buffer " << row.buffer);
    sim.SetFrameRate(row.rate);
    // Drops the packets of the previous row, so the buffers collected below belong to this frame
    // alone.
    sim.ClearRecords();
    kr9sim::Frame frame;
    frame.f1 = 0x9420;  // RCL on CC1
    frame.f2 = 0x8080;
    frame.buffer = row.buffer;
    sim.AddFrame(frame);
    DoCaption608to708Frame();
    std::vector<int> buffers;
    for (const kr9sim::Packet& p : sim.Packets()) buffers.push_back(p.buffer);
    EXPECT_EQ(row.outBuffers, buffers);
    // At 59.94 the field-1 pair rides in the first CDP and field 2 in the second.
    if (row.rate == QRX8_FRAMERATE_5994 && sim.Packets().size() == 2) {
      // 0xFC is the marker bits 0xF8, the valid bit 0x04 and type 0 for field 1; the two bytes of
      // 0x9420 follow, high byte first.
      EXPECT_EQ((std::vector<std::vector<int>>{{0xFC, 0x94, 0x20}}), Triples608(sim.Packets()[0].cdp, 1));
      // Type 1 marks field 2. The null pair is still sent as valid, so 0xFD and not 0xF9.
      EXPECT_EQ((std::vector<std::vector<int>>{{0xFD, 0x80, 0x80}}), Triples608(sim.Packets()[1].cdp, 1));
    }
  }
}

TEST_F(CardFrameHandlersTest, CrossDownKeepsTheFieldRegister21Selects) {
  sim.SetFrameRate(QRX8_FRAMERATE_2997);
  sim.SetStandard(QRX8_STANDARD_1080p);
  struct Row {
    int fieldBit;
    int inbuf;
    // The first byte tells field and validity: 0xFC and 0xFD are valid pairs of fields 1 and 2,
    // 0xF8 and 0xF9 the same fields without a valid pair. The dropped field keeps its place in the
    // CDP as an invalid null pair.
    std::vector<std::vector<int>> triples;
  } rows[] = {
      // Field 1 kept: its pair goes out, the field-2 record is empty.
      {0, 2, {{0xFC, 0x94, 0x20}, {0xF9, 0x80, 0x80}}},
      // Field 2 kept.
      {1, 1, {{0xF8, 0x80, 0x80}, {0xFD, 0x15, 0x2C}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fieldBit);
    ResetTranslators();
    sim.ClearRecords();
    kr9sim::Frame frame;
    frame.inbuf = row.inbuf;
    frame.field = row.fieldBit;
    // Both rows receive the same CDP with a pair in each field, so only the field bit can account
    // for the different output.
    frame.cdp = IncomingCdp(0x94, 0x20, 0x15, 0x2C);
    sim.AddFrame(frame);
    EXPECT_EQ(1, DoCaptionCrossDownFrame());
    ASSERT_EQ(1u, sim.Packets().size());
    const kr9sim::Packet& out = sim.Packets()[0];
    // The packet goes back out in the buffer number it came in on.
    EXPECT_EQ(row.inbuf, out.buffer);
    // DID 0x61 with SDID 0x01 identifies a CEA-708 CDP in ancillary data.
    EXPECT_EQ(0x61, out.did);
    EXPECT_EQ(0x01, out.sdid);
    EXPECT_EQ(row.triples, Triples608(out.cdp, 2));
  }
}

TEST_F(CardFrameHandlersTest, CrossUpEmitsOnlyOnFramesOfTheMarkedParity) {
  sim.SetFrameRate(QRX8_FRAMERATE_2997);
  sim.SetStandard(QRX8_STANDARD_720p);  // 29.97 in, 59.94 out
  for (int parity : {1, 0}) {
    SCOPED_TRACE(parity);
    ResetTranslators();
    sim.ClearRecords();
    // Four frames with buffers 0 to 3 give two of each parity, so two packets are expected from
    // four calls.
    for (int b = 0; b < 4; ++b) {
      kr9sim::Frame frame;
      frame.inbuf = b;
      frame.parity = parity;
      frame.cdp = IncomingCdp(0x94, 0x20, 0x15, 0x2C);
      sim.AddFrame(frame);
      // The result is not checked, since half of these frames are meant to send nothing; the
      // recorded packets decide.
      DoCaptionCrossUpFrame();
    }
    std::vector<int> buffers;
    for (const kr9sim::Packet& p : sim.Packets()) buffers.push_back(p.buffer);
    // With parity 1 the odd buffers send, with parity 0 the even ones, each under its own buffer
    // number.
    EXPECT_EQ(parity ? std::vector<int>({1, 3}) : std::vector<int>({0, 2}), buffers);
    for (const kr9sim::Packet& p : sim.Packets()) {
      // 0x96 0x69 is the identifier that opens every CDP.
      EXPECT_EQ(0x96, p.cdp[0]);
      EXPECT_EQ(0x69, p.cdp[1]);
      EXPECT_EQ(0x7F, p.cdp[3]);  // cdp_frame_rate 7 (59.94), reserved bits set
    }
  }
}

}  // namespace
