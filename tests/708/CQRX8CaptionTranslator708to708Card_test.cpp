// Cross-conversion through the simulated card: incoming CDPs played by the
// card, the translator driven as the cross-down and cross-up frame handlers
// drive it, and the outgoing CDPs taken apart again by a decoder of our own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "caption/708/CQRX8CaptionTranslator708to708.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9Sim.h"
#include "platform/kr9/KR9SimMcc.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kr9sim::KR9Sim;

// What a stream of CDPs carries: the non-null 608 pairs per field, and every
// CEA-708 command per service, in order.
struct Content {
  std::vector<Bytes> field1, field2;
  std::map<int, std::vector<Bytes>> commands;
};

// Runs the CDPs in order through one fresh decoder, so state that spans CDPs, such as a caption
// channel packet, carries from one to the next. The queues are emptied after each CDP to keep a
// long stream from piling up in them. Console output is captured and thrown away; gtest allows one
// stdout capture at a time, so finish a capture of your own before calling this.
Content Decode(const std::vector<Bytes>& cdps) {
  auto d = std::make_unique<CQRX8CaptionDecoder708>();
  Content c;
  testing::internal::CaptureStdout();
  for (const Bytes& cdp : cdps) {
    if (cdp.empty()) continue;
    d->SetSMPTE334AncData(cdp.data(), static_cast<int>(cdp.size()));
    d->ParseSMPTE334AncPacket(nullptr);
    uint8_t a, b;
    int valid;
    while (d->Get608DataFromQueue(1, &a, &b, &valid)) c.field1.push_back({a, b});
    while (d->Get608DataFromQueue(2, &a, &b, &valid)) c.field2.push_back({a, b});
    for (int k = 1; k < 64; k++) {
      uint8_t data[64];
      int size = 0;
      // The peek supplies the size that the pop does not return, so it has to come first.
      while (d->PeekServiceBlock(k, nullptr, &size, nullptr, nullptr)) {
        d->PopServiceBlockData(k, data);
        // The map entry is created here, once a block is known to exist, so a service without
        // commands has no key and whole maps can be compared with EXPECT_EQ.
        c.commands[k].emplace_back(data, data + size);
      }
    }
  }
  testing::internal::GetCapturedStdout();
  return c;
}

size_t CommandCount(const Content& c) {
  size_t n = 0;
  for (const auto& s : c.commands) n += s.second.size();
  return n;
}

// Incoming CDPs built by our encoder at the given rate: frame i carries the
// given pairs and a caption channel packet of its own.
class Source {
 public:
  explicit Source(int rate) : rate_(rate) {
    enc_.SetServiceActive(1, 1);
    enc_.SetServiceActive(9, 1);
  }
  // A negative f1 or f2 means no pair for that field: it is handed over with its valid flag off.
  // Otherwise the high byte is the first character, so 0x942C becomes 94 2C.
  Bytes Make(int field, int f1, int f2, const Bytes& packetBody) {
    enc_.Set608Pair(1, static_cast<uint8_t>(f1 >> 8), static_cast<uint8_t>(f1), f1 >= 0);
    enc_.Set608Pair(2, static_cast<uint8_t>(f2 >> 8), static_cast<uint8_t>(f2), f2 >= 0);
    // Without this, a call with an empty packetBody could still send the packet of the call
    // before.
    enc_.ClearPacketBuffer();
    if (!packetBody.empty()) {
      Bytes packet = {0};
      packet.insert(packet.end(), packetBody.begin(), packetBody.end());
      if (packet.size() & 1) packet.push_back(0);
      // The header holds a two-bit sequence number above a six-bit size in byte pairs, which is
      // why the packet is padded to an even length first. A three-byte body makes four bytes, size
      // code 2; with sequence 1 the header is 0x42. A packet of 128 bytes would give 64 and spill
      // into the sequence bits, so bodies must stay shorter.
      packet[0] = static_cast<uint8_t>((sequence_++ & 3) << 6 | (packet.size() / 2));
      enc_.SetPacketBuffer(packet.data(), static_cast<int>(packet.size()));
    }
    uint16_t* words = nullptr;
    int count = 0;
    enc_.MakeSMPTE334AncPacket(rate_, field, &words, &count);
    Bytes cdp;
    // Skips the six ANC header words and the checksum word at the end; the cast drops the two
    // parity bits above each byte.
    for (int i = 6; i < count - 1; i++) cdp.push_back(static_cast<uint8_t>(words[i]));
    return cdp;
  }

 private:
  int rate_;
  int sequence_ = 0;
  CQRX8CaptionEncoder708 enc_;
};

// A 608 pair with odd parity from two 7-bit codes.
int Pair(int a, int b) {
  // Sets bit 7 when the low seven bits hold an even number of ones: 0x14 has two and becomes 0x94,
  // 0x2C has three and stays.
  auto odd = [](int c) {
    int ones = 0;
    for (int i = 0; i < 7; i++) ones += (c >> i) & 1;
    return (ones & 1) ? c : c | 0x80;
  };
  return odd(a) << 8 | odd(b);
}

class CrossConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator is a single shared instance, so frames or packets left by an earlier test must
    // go before the card is made.
    sim.Reset();
    card = std::make_unique<CQRX8Card>(0, false, 0, "kr9");
    card->EnableEvent(1, 12);
    t = std::make_unique<CQRX8CaptionTranslator708to708>();
    t->SetCard(card.get());
  }
  void TearDown() override { sim.Reset(); }
  uint32_t Read(uint32_t reg) {
    uint32_t v = 0;
    card->ReadRegister(reg, &v, 0xFFFFFFFF, 0);
    return v;
  }
  // One pass of the cross-down frame handler.
  bool CrossDownFrame(int rate) {
    // A failed wait means the simulator has no more frames, which is what ends the loops in the
    // tests.
    if (!card->WaitForEvent(12, 43)) return false;
    // The two-bit index of the buffer just captured, 0 to 3; the outgoing CDP is sent to the same
    // index.
    const int b = static_cast<int>((Read(159) >> 18) & 3);
    const int field = (Read(21) >> 21) & 1 ? 2 : 1;
    t->GetAndParseSMPTE334AncPacket(nullptr, QRX8_VIDEOFORMAT_UNKNOWN, QRX8_FBF_10BIT_YCBCR,
                                    nullptr);
    // The order matters: Translate takes queued data for this frame, the build turns it into a
    // packet, and the output call sends what was built.
    t->Translate(rate, field);
    uint16_t* words = nullptr;
    int count = 0;
    if (t->MakeSMPTE334AncPacket(rate, field, &words, &count)) t->DoSMPTE334HardwareOutput(b);
    return true;
  }
  // One pass of the cross-up frame handler.
  bool CrossUpFrame(int rate) {
    if (!card->WaitForEvent(12, 43)) return false;
    const int b = static_cast<int>((Read(159) >> 18) & 3);
    Read(21);
    t->GetAndParseSMPTE334AncPacket(nullptr, QRX8_VIDEOFORMAT_UNKNOWN, QRX8_FBF_10BIT_YCBCR,
                                    nullptr);
    const uint32_t parity = (Read(160) >> 30) & 1;
    // Every frame is parsed, but output happens only when the low bit of the buffer index matches
    // the marked parity. With the index counting 0, 1, 2, 3, two incoming CDPs feed one outgoing
    // CDP.
    if (static_cast<uint32_t>(b & 1) == parity) {
      t->Translate(rate, 0);
      uint16_t* words = nullptr;
      int count = 0;
      if (t->MakeSMPTE334AncPacket(rate, 0, &words, &count)) t->DoSMPTE334HardwareOutput(b);
    }
    return true;
  }
  std::vector<Bytes> Output() {
    std::vector<Bytes> out;
    for (const auto& p : sim.Packets()) out.push_back(p.cdp);
    return out;
  }
  KR9Sim& sim = KR9Sim::Instance();
  std::unique_ptr<CQRX8Card> card;
  // Declared after card so that it is destroyed first, as it was given a raw pointer to the card.
  std::unique_ptr<CQRX8CaptionTranslator708to708> t;
};

TEST_F(CrossConversionTest, CrossDownFrom5994To2997FollowsTheFieldBit) {
  // 59.94 input: field-1 CDPs and field-2 CDPs in turn, text in service 1
  // on every frame and a window definition in service 9 now and then.
  Source src(QRX8_FRAMERATE_5994);
  std::vector<Bytes> in;
  const int frames = 80, switchAt = 40;
  for (int i = 0; i < frames; i++) {
    const int field = (i & 1) ? 2 : 1;
    Bytes body = {0x22, static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>('a' + i % 26)};
    // 0xE7 announces an extended service number and seven bytes, 0x09 is the service, and the
    // seven bytes from 0x99 on form one command.
    if (i % 10 == 3) body.insert(body.end(), {0xE7, 0x09, 0x99, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12});
    in.push_back(src.Make(field, field == 1 ? Pair(0x41 + i % 26, 0x20) : -1,
                          field == 2 ? Pair(0x61 + i % 26, 0x21) : -1, body));
    kr9sim::Frame f;
    f.cdp = in.back();
    f.inbuf = i & 3;
    f.field = i >= switchAt ? 1 : 0;
    sim.AddFrame(f);
  }
  // Frames without a CDP give the translator passes in which to send what is still queued.
  sim.AddEmptyFrames(10);
  int passes = 0;
  testing::internal::CaptureStdout();
  while (CrossDownFrame(QRX8_FRAMERATE_2997)) passes++;
  EXPECT_EQ("ParseSMPTE334AncPacket(): new frame 0 is not contiguous with previous frame 32768\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(frames + 10, passes);

  const auto& packets = sim.Packets();
  ASSERT_EQ(static_cast<size_t>(frames + 10), packets.size());
  for (size_t i = 0; i < static_cast<size_t>(frames); i++) {
    EXPECT_EQ(static_cast<int>(i & 3), packets[i].buffer);
    EXPECT_EQ(0x4F, packets[i].cdp[3]);  // 29.97 out
    EXPECT_EQ(0xF4, packets[i].cdp[8]);  // cc_count 20
  }
  const Content expected = Decode(in);
  const Content out = Decode(Output());
  // Field 1 before the switch, field 2 from it on; nothing stale, nothing twice.
  std::vector<Bytes> f1(expected.field1.begin(), expected.field1.begin() + switchAt / 2);
  // Each field gets a pair every other frame, so the 40 frames before the switch hold 20 pairs per
  // field. The first 20 field-2 pairs must be missing from the output, since pairs of the
  // unselected field are dropped and not saved up.
  std::vector<Bytes> f2(expected.field2.begin() + switchAt / 2, expected.field2.end());
  EXPECT_EQ(f1, out.field1);
  EXPECT_EQ(f2, out.field2);
  EXPECT_EQ(expected.commands, out.commands);
  // Two characters in each of 80 frames, plus one window command in frames 3, 13, up to 73: 168.
  EXPECT_EQ(static_cast<size_t>(frames * 2 + 8 * 1), CommandCount(out));
}

TEST_F(CrossConversionTest, CrossUpFrom2997To5994EmitsOnTheMarkedParity) {
  for (int parity : {1, 0}) {
    SCOPED_TRACE(parity);
    sim.Reset();
    card->EnableEvent(1, 12);
    t->Reset();
    Source src(QRX8_FRAMERATE_2997);
    std::vector<Bytes> in;
    const int frames = 64;
    for (int i = 0; i < frames; i++) {
      // A pair every other frame and a few characters each frame: less than
      // one output CDP at 59.94 carries per two frames.
      Bytes body = {0x21, static_cast<uint8_t>('A' + i % 26)};
      if (i % 8 == 0) body.insert(body.end(), {0xE2, 0x09, 0x8C, 0xFF});
      // Pairs ride on even frames, giving 32 pairs for 32 output passes, so one pair per output
      // keeps up.
      in.push_back(src.Make(0, (i & 1) ? -1 : Pair(0x41 + i % 26, 0x42), -1, body));
      kr9sim::Frame f;
      f.cdp = in.back();
      f.inbuf = i & 3;
      f.parity = parity;
      sim.AddFrame(f);
    }
    // The buffer index goes on alternating here, so half of these 16 frames give an output pass to
    // drain the queues.
    for (int i = frames; i < frames + 16; i++) {
      kr9sim::Frame f;
      f.inbuf = i & 3;
      sim.AddFrame(f);
    }
    testing::internal::CaptureStdout();
    while (CrossUpFrame(QRX8_FRAMERATE_5994)) {
    }
    // Only the first CDP breaks the run (reset keeps the last sequence number).
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, console.find("ParseSMPTE334AncPacket(): new frame 0 is not contiguous"));
    // The only newline is the last character, so exactly one line was printed. The previous
    // sequence number is left out of the check above because it differs between the two rounds.
    EXPECT_EQ(console.size() - 1, console.find('\n'));
    const auto& packets = sim.Packets();
    ASSERT_EQ(static_cast<size_t>(frames / 2 + 8), packets.size());
    for (const auto& p : packets) {
      EXPECT_EQ(parity, p.buffer & 1);
      EXPECT_EQ(0x7F, p.cdp[3]);  // 59.94 out
      EXPECT_EQ(0xEA, p.cdp[8]);  // cc_count 10
    }
    const Content expected = Decode(in);
    const Content out = Decode(Output());
    EXPECT_EQ(expected.field1, out.field1);
    EXPECT_EQ(expected.commands, out.commands);
    // One character per frame and a service 9 command every eighth frame: 64 + 8 = 72.
    EXPECT_EQ(static_cast<size_t>(frames + frames / 8), CommandCount(out));
  }
}

TEST_F(CrossConversionTest, RealMccCapturePlaysThroughCrossDown) {
  std::vector<kr9sim::Step> steps;
  std::string error;
  ASSERT_TRUE(kr9sim::KR9SimMcc::Load(std::string(KR9_TEST_DATA_DIR) + "/captions-test_708.mcc",
                                      4, &steps, &error))
      << error;
  std::vector<Bytes> in;
  for (const auto& s : steps) in.push_back(s.frame.cdp);
  ASSERT_EQ(578u, in.size());
  const Content expected = Decode(in);
  // The capture's 608 triples are all 80 80; its captions are CEA-708.
  ASSERT_GT(CommandCount(expected), 100u);

  for (int field : {0, 1}) {
    SCOPED_TRACE(field);
    sim.Reset();
    card->EnableEvent(1, 12);
    auto tr = std::make_unique<CQRX8CaptionTranslator708to708>();
    // A new translator for each round, so neither queues nor sequence numbers carry over from the
    // other field.
    t = std::move(tr);
    t->SetCard(card.get());
    // The card plays the same capture that was decoded directly above, with the field bit fixed
    // for the whole run; the 60 frames at the end let the queues drain.
    const std::string script = "board rate=4 conversion=4\nframe inbuf=1 field=" +
                               std::to_string(field) +
                               "\nmcc captions-test_708.mcc\nframes 60\n";
    ASSERT_TRUE(sim.ParseScript(script, KR9_TEST_DATA_DIR, &error)) << error;
    testing::internal::CaptureStdout();
    while (CrossDownFrame(QRX8_FRAMERATE_2997)) {
    }
    const std::string console = testing::internal::GetCapturedStdout();
    // A full queue would mean lost captions; the start of the console text is shown on failure.
    EXPECT_EQ(std::string::npos, console.find("Queue Full")) << console.substr(0, 400);
    const Content out = Decode(Output());
    if (field == 0) {
      EXPECT_EQ(expected.field1, out.field1);
      EXPECT_TRUE(out.field2.empty());
    } else {
      EXPECT_EQ(expected.field2, out.field2);
      EXPECT_TRUE(out.field1.empty());
    }
    EXPECT_EQ(expected.commands, out.commands);
  }
}

TEST_F(CrossConversionTest, EncoderCdpsRoundTripThroughTheDecoder) {
  for (int rate = 1; rate <= 8; rate++) {
    SCOPED_TRACE(rate);
    Source src(rate);
    const Bytes body = {0x23, 0x41, 0x42, 0x43, 0xE3, 0x09, 0x92, 0x01, 0x05};
    const Bytes cdp = src.Make(1, Pair(0x14, 0x2C), Pair(0x15, 0x2C), body);
    const Content c = Decode({cdp});
    int triples = 0;
    CQRX8CaptionEncoder708::GetCDPFrameRateInfo(rate, nullptr, nullptr, &triples);
    const std::vector<Bytes> none, f1 = {{0x94, 0x2C}}, f2 = {{0x15, 0x2C}};
    // How many 608 triples a CDP has depends on the rate. With one, just the field-1 pair fits;
    // the field-2 pair needs a second.
    EXPECT_EQ(triples >= 1 ? f1 : none, c.field1);
    EXPECT_EQ(triples >= 2 ? f2 : none, c.field2);
    // Characters come back as one-byte commands of their own, while the 0x92 command keeps its two
    // parameter bytes. A service that is missing makes at() throw, which fails the test.
    EXPECT_EQ((std::vector<Bytes>{{0x41}, {0x42}, {0x43}}), c.commands.at(1));
    EXPECT_EQ((std::vector<Bytes>{{0x92, 0x01, 0x05}}), c.commands.at(9));
  }
}

}  // namespace
