#include "caption/708/CQRX8CaptionDecoder708.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/708/AncCardDouble.h"
#include "tests/support/CaptureLines.h"
#include "tests/708/TestAccess708.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using testsupport::Bytes;
using testsupport::HexBytes;

// Builds a CDP around its sections: header with the given sequence, the body,
// footer and checksum. cdp_length is the real length.
Bytes Cdp(uint16_t sequence, const Bytes& body, uint8_t rateByte = 0x4F, uint8_t flags = 0x43) {
  // The third byte is a placeholder for cdp_length, which is known once the footer is in place.
  Bytes c = {0x96, 0x69, 0, rateByte, flags, static_cast<uint8_t>(sequence >> 8),
             static_cast<uint8_t>(sequence)};
  c.insert(c.end(), body.begin(), body.end());
  c.push_back(0x74);
  c.push_back(static_cast<uint8_t>(sequence >> 8));
  c.push_back(static_cast<uint8_t>(sequence));
  // The + 1 counts the checksum, which is appended last because it covers the length byte too.
  c[2] = static_cast<uint8_t>(c.size() + 1);
  unsigned sum = 0;
  for (uint8_t b : c) sum += b;
  // Brings the sum of all bytes to 0 modulo 256. With a low byte of 0x38 it appends 256 - 0x38 =
  // 0xC8; with a low byte of 0 the outer mask turns 256 into 0.
  c.push_back(static_cast<uint8_t>((256 - (sum & 0xFF)) & 0xFF));
  return c;
}

// A cc_data section of the given triples.
Bytes CCData(const std::vector<Bytes>& triples) {
  // The count has five bits, so at most 31 triples fit; with 32 the byte would read as a count of
  // 0.
  Bytes s = {0x72, static_cast<uint8_t>(0xE0 | triples.size())};
  for (const Bytes& t : triples) s.insert(s.end(), t.begin(), t.end());
  return s;
}

// Peeks before each pop, because the peek tells how many bytes the pop will write. A block comes
// with its header, at most two bytes, and up to 31 data bytes, so 64 are enough.
std::vector<Bytes> DrainService(CQRX8CaptionDecoder708& d, int service) {
  std::vector<Bytes> out;
  uint8_t buf[64];
  int total = 0;
  while (d.PeekServiceBlock(service, &total, nullptr, nullptr, nullptr)) {
    d.PopServiceBlock(service, buf);
    out.emplace_back(buf, buf + total);
  }
  return out;
}

// The state of the pool's first packet, as the pool's count tells it.
int FirstPacketStatus(CQRX8CaptionDecoder708& d) {
  // Records are taken in order and a new start closes the packet before it, so one completed
  // packet means that the first is complete, even while a later one is still in progress.
  int started = 0;
  if (d.CountCompletedCaptionChannelPacketInfo(nullptr, &started) > 0) return kPacketComplete;
  return started ? kPacketStarted : kPacketEmpty;
}

// The bytes pooled packet i has taken.
Bytes PacketBytes(CQRX8CaptionDecoder708& d, int i) {
  uint8_t* data = nullptr;
  int count = 0;
  if (!d.GetCaptionChannelPacketInfoData(i, &data, &count)) return {};
  return Bytes(data, data + count);
}

// Each entry is the byte pair followed by its valid flag, in the order queued.
std::vector<Bytes> DrainField(CQRX8CaptionDecoder708& d, int field) {
  std::vector<Bytes> out;
  uint8_t a, b;
  int valid;
  while (d.Get608DataFromQueue(field, &a, &b, &valid)) out.push_back({a, b, uint8_t(valid)});
  return out;
}

// 82 bytes: header 7, cc_data 62, service information 9 and footer 4. Among the triples are the
// field 1 pair 94 2C, a null field 2 pair, and FF 02 22 with FE 48 69, which form a whole
// four-byte packet for service 1.
const char* kValid2111 =
    "96 69 52 4F 7F 80 01 72 F4 FC 94 2C FD 80 80 FF 02 22 FE 48 69 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 73 F1 E1 65 6E 67 C1 3F FF 74 80 01 5C";
// Differs in the field 1 pair and in the service information: F2 announces two entries where one
// follows, so the section would need more bytes than the CDP has left. The checksum is adjusted to
// match.
const char* kMalformed2111 =
    "96 69 52 4F 7F 80 01 72 F4 FC C1 C2 FD 80 80 FF 02 22 FE 48 69 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
    "FA 00 00 FA 00 00 FA 00 00 73 F2 E1 65 6E 67 C1 3F FF 74 80 01 98";

// Offers two ways in: Frame takes the CDP through the card double, while Parse sets the bytes
// directly. Both return what was printed during the call, so an empty string means a silent parse.
class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = std::make_unique<TestDecoder708>();
    d->SetCard(&card);
    testlines::Lines().clear();
  }
  // Acquire from the card and parse, returning what was printed.
  std::string Frame(const Bytes& cdp, int* acquired = nullptr, int* parsed = nullptr) {
    card.Deliver(cdp);
    testing::internal::CaptureStdout();
    const int a = d->GetSMPTE334AncPacketFromHardware();
    // Parsing depends on the acquisition having succeeded; -1 marks a parse that was not
    // attempted.
    const int p = a ? d->ParseSMPTE334AncPacket(nullptr) : -1;
    if (acquired) *acquired = a;
    if (parsed) *parsed = p;
    return testing::internal::GetCapturedStdout();
  }
  std::string Parse(const Bytes& cdp, int* parsed) {
    static const uint8_t none = 0;
    // Setting the bytes comes before the capture starts, so the returned text belongs to the
    // parser alone.
    d->SetSMPTE334AncData(cdp.empty() ? &none : cdp.data(), static_cast<int>(cdp.size()));
    CaptureStdout();
    *parsed = d->ParseSMPTE334AncPacket(nullptr);
    return GetCapturedStdout();
  }
  // The CDP bytes the decoder holds.
  Bytes Held() {
    uint8_t* data = nullptr;
    int count = 0;
    d->GetSMPTE334AncData(&data, &count);
    return Bytes(data, data + count);
  }
  // The service information being gathered, as its dump shows it: the
  // change flag and the active services.
  std::string PendingServiceInfo() {
    // Given no bytes at all, the validator still dumps both status blocks under this flag, and the
    // text between their headings is what the caller gets. The helper leaves the debug flags at 0
    // and reads standard output, so it suits tests that set neither flags nor a print function.
    d->SetDebugFlags(kDebugServiceInfo);
    CaptureStdout();
    d->DebugParseCDPServiceInfo(nullptr, 0, 0, nullptr, nullptr, nullptr);
    const std::string all = GetCapturedStdout();
    d->SetDebugFlags(0);
    const std::string from = "   _newSvcInfo Status:\n";
    const size_t a = all.find(from);
    const size_t b = all.find("\n   _currSvcInfo Status:\n");
    // Returning the whole output makes the caller's comparison fail with the text in view, instead
    // of cutting at wrong positions.
    if (a == std::string::npos || b == std::string::npos || b < a) return "no dump: " + all;
    return all.substr(a + from.size(), b - a - from.size());
  }
  // Whether the dump of the CDP held notes that it was not contiguous with
  // the one before (and the pool and the gathered information flushed).
  bool NotContiguousNoted() {
    // The walk repeats what the last parse found out about the sequence, so call this after the
    // parse in question and before the next one. Like PendingServiceInfo, it leaves the flags at
    // 0.
    d->SetDebugFlags(kDebugServiceInfo);
    CaptureStdout();
    d->DebugParseSMPTE334AncPacket(nullptr);
    const std::string all = GetCapturedStdout();
    d->SetDebugFlags(0);
    return all.find(
               "   Note: current frame is not contiguous with previous frame - accumulated "
               "data and service info have been flushed\n") != std::string::npos;
  }
  // Declared before the decoder and so destroyed after it: the decoder is given this object's
  // address.
  testcard::AncCard card;
  std::unique_ptr<TestDecoder708> d;
};

TEST_F(DecoderTest, ValidCdpFillsQueuesPoolAndServiceInfo) {
  int acquired = 0, parsed = 0;
  // Silent because 0x8001 directly follows the 0x8000 a new decoder starts from.
  EXPECT_EQ("", Frame(HexBytes(kValid2111), &acquired, &parsed));
  EXPECT_EQ(1, acquired);
  EXPECT_EQ(1, parsed);
  EXPECT_EQ(82u, Held().size());
  Caption608Data f[3];
  // Index 0 holds the field 1 pair and index 1 the field 2 pair; the third entry stays not valid.
  ASSERT_EQ(1, d->Get608FrameData(f));
  EXPECT_EQ(1, f[0].valid);
  EXPECT_EQ(0x94, f[0].char1);
  EXPECT_EQ(0x2C, f[0].char2);
  EXPECT_EQ(1, f[1].valid);
  EXPECT_EQ(0x80, f[1].char1);
  EXPECT_EQ(0, f[2].valid);
  uint8_t* dtvcc = nullptr;
  int count = 0;
  // The payload of the FF and FE triples, strung together without their marker bytes.
  ASSERT_EQ(1, d->GetDTVCCFrameData(&dtvcc, &count));
  EXPECT_EQ(HexBytes("02 22 48 69"), Bytes(dtvcc, dtvcc + count));
  EXPECT_EQ(kPacketComplete, FirstPacketStatus(*d));
  EXPECT_EQ(HexBytes("02 22 48 69"), PacketBytes(*d, 0));  // closed at its size, 4
  // The incoming block 22 48 69 is split so that each character or command becomes a block of its
  // own with a new header: 0x21 is service 1, size 1.
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x48}, {0x21, 0x69}}), DrainService(*d, 1));
  EXPECT_EQ((std::vector<Bytes>{{0x94, 0x2C, 1}}), DrainField(*d, 1));
  EXPECT_TRUE(DrainField(*d, 2).empty());  // a valid 80 80 is not queued
  const ServiceRecord* r = d->GetCurrentServiceInfo().GetServiceRecord(1);
  EXPECT_EQ(1, r->active);
  EXPECT_EQ(0, std::memcmp(r->language, "eng", 3));
  EXPECT_EQ(1, r->digitalCC);
  // F1 has the complete bit set, so the gathered information becomes current at once and is handed
  // on to the services.
  EXPECT_EQ(1, d->GetCurrentServiceInfo().GetChange());
  EXPECT_EQ(1, d->GetService(1).GetServiceRecord().active);
  EXPECT_EQ(0x8001, d->GetPreviousSequence());
  EXPECT_FALSE(NotContiguousNoted());
}

TEST_F(DecoderTest, RefusedServiceInfoKeepsEarlierSectionsAndSkipsTheRest) {
  int parsed = -1;
  EXPECT_EQ("", Frame(HexBytes(kMalformed2111), nullptr, &parsed));
  EXPECT_EQ(0, parsed);
  // Sections are acted on one after another, so the pair and the packet from the cc_data section
  // stand although the service information behind it is refused.
  EXPECT_EQ((std::vector<Bytes>{{0xC1, 0xC2, 1}}), DrainField(*d, 1));
  EXPECT_EQ(kPacketComplete, FirstPacketStatus(*d));
  // The packet is complete but was not cut into blocks: that step follows the sections and is
  // skipped when one is refused.
  EXPECT_TRUE(DrainService(*d, 1).empty());
  EXPECT_EQ("      bChange: true\n      Services:\n", PendingServiceInfo());  // none gathered
  EXPECT_EQ(0, d->GetCurrentServiceInfo().GetServiceRecord(1)->active);
  // A refused CDP does not move the previous sequence, so the next one is compared with 0x8000 and
  // 0x8002 does not follow it.
  EXPECT_EQ(0x8000, d->GetPreviousSequence());
  // The next CDP is not contiguous: the pool is emptied before it is parsed.
  const std::string out = Frame(Cdp(0x8002, CCData({{0xFE, 0x41, 0x42}})), nullptr, &parsed);
  EXPECT_EQ(
      "ParseSMPTE334AncPacket(): new frame 32770 is not contiguous with previous frame 32768\n",
      out);
  EXPECT_EQ(1, parsed);
  EXPECT_TRUE(DrainService(*d, 1).empty());
  // The FE triple found no started packet after the flush, so the pool stays empty.
  EXPECT_EQ(kPacketEmpty, FirstPacketStatus(*d));
}

TEST_F(DecoderTest, CardAccessSequence) {
  // Nothing present: one read of 157 and nothing else.
  card.present = false;
  EXPECT_EQ(0, d->GetSMPTE334AncPacketFromHardware());
  ASSERT_EQ(1u, card.log.size());
  EXPECT_EQ(157u, card.log[0].reg);
  EXPECT_TRUE(Held().empty());

  // Count byte 0: result 0, nothing read behind it.
  card.log.clear();
  card.Deliver({}, 2);
  EXPECT_EQ(0, d->GetSMPTE334AncPacketFromHardware());
  // The access count is 2 + 2(n + 1), and n = 0 gives 4: the count byte itself still has to be
  // selected and read.
  ASSERT_EQ(4u, card.log.size());
  EXPECT_TRUE(card.log[2].write);
  EXPECT_EQ(0x00020000u, card.log[2].value);

  // n bytes from buffer 3: 2 + 2(n + 1) accesses, selecting (b << 16 | i << 8).
  card.log.clear();
  const Bytes cdp = HexBytes(kValid2111);
  card.Deliver(cdp, 3);
  EXPECT_EQ(1, d->GetSMPTE334AncPacketFromHardware());
  EXPECT_EQ(2u + 2u * (82u + 1u), card.log.size());
  // The last select but one entry from the end names the last data byte. Index 0 is the count
  // byte, so the data lie at 1 to 82 and the final value is 0x00035200.
  EXPECT_EQ(0x00030000u | (82u << 8), card.log[card.log.size() - 2].value);
  EXPECT_EQ(cdp, Held());

  // Count 255 reads indexes 1..255.
  Bytes big(255, 0x11);
  card.Deliver(big, 1);
  EXPECT_EQ(1, d->GetSMPTE334AncPacketFromHardware());
  EXPECT_EQ(big, Held());

  CQRX8CaptionDecoder708* none = new CQRX8CaptionDecoder708;
  // Without a card both reads return 0 instead of touching one.
  EXPECT_EQ(0, none->GetSMPTE334AncPacketFromHardware());
  EXPECT_EQ(0, none->ReadAncExtractorByte(0, 0));
  delete none;
}

TEST_F(DecoderTest, ShortCdpsAreIgnoredWithoutReadingThem) {
  // Leave stale bytes behind that a read past the size would see.
  int parsed = -1;
  // Leaves 82 bytes of a good CDP in the decoder, so that reading beyond a shorter one would find
  // plausible data.
  Parse(HexBytes(kValid2111), &parsed);
  DrainField(*d, 1);
  DrainService(*d, 1);
  const uint16_t prev = d->GetPreviousSequence();
  // The longest of these has 10 bytes, one less than a header of 7 and a footer of 4 need
  // together.
  for (const char* text : {"", "96", "96 69", "96 69 08 7F 43 12 34 00",
                           "96 69 0A 4F 43 80 02 74 80 02"}) {
    const Bytes cdp = HexBytes(text);
    const std::string out = Parse(cdp, &parsed);
    EXPECT_EQ(0, parsed) << text;
    EXPECT_EQ("ParseSMPTE334AncPacket(): CDP too short (" + std::to_string(cdp.size()) +
                  " bytes) - ignoring frame\n",
              out);
  }
  // A CDP that is too short has no effect on the sequence or the pool, and the packet from the
  // first parse is still there.
  EXPECT_EQ(prev, d->GetPreviousSequence());
  EXPECT_EQ(kPacketComplete, FirstPacketStatus(*d));
  EXPECT_TRUE(DrainField(*d, 1).empty());
}

TEST_F(DecoderTest, IdentifierAndSequenceChecks) {
  int parsed = -1;
  Bytes bad = Cdp(0x8001, CCData({{0xFC, 0x94, 0x20}}));
  bad[1] = 0x6A;
  EXPECT_EQ("ParseSMPTE334AncPacket(): Incorrect ccsvcinfo_id: 0x96 6a - ignoring frame\n",
            Parse(bad, &parsed));
  EXPECT_EQ(0, parsed);
  EXPECT_TRUE(DrainField(*d, 1).empty());

  Bytes mismatch = Cdp(0x0102, CCData({{0xFC, 0x94, 0x20}}));
  // Second byte from the end: the low half of the footer's sequence, 02 before.
  mismatch[mismatch.size() - 2] = 0x03;
  mismatch[1] = 0x6A;  // both lines for one CDP
  EXPECT_EQ(
      "ParseSMPTE334AncPacket(): Incorrect ccsvcinfo_id: 0x96 6a - ignoring frame\n"
      "ParseSMPTE334AncPacket(): Header and Footer sequence numbers don't match: 0x01 02, 0x01 "
      "03 - ignoring frame\n",
      Parse(mismatch, &parsed));
  // Neither of the two refused CDPs moved the previous sequence.
  EXPECT_EQ(0x8000, d->GetPreviousSequence());

  // Two above the last accepted one: flushed and parsed. Service 4 is
  // being gathered (start, not complete) before it.
  Parse(Cdp(0x8000, HexBytes("73 E1 C4 65 6E 67 C4 3F FF")), &parsed);
  // The CDP 0x8000 does not follow 0x8000 either, but the flush comes before the sections are
  // parsed, so the service it brings itself survives.
  ASSERT_EQ("      bChange: true\n      Services:\n         04: active  'eng'  digitalCC  \n",
            PendingServiceInfo());
  EXPECT_EQ(
      "ParseSMPTE334AncPacket(): new frame 32770 is not contiguous with previous frame 32768\n",
      Parse(Cdp(0x8002, CCData({{0xFC, 0x94, 0x20}})), &parsed));
  EXPECT_EQ(1, parsed);
  EXPECT_TRUE(NotContiguousNoted());
  // The gap threw away service 4, which had been waiting for a section with the complete bit.
  EXPECT_EQ("      bChange: true\n      Services:\n", PendingServiceInfo());
  EXPECT_EQ((std::vector<Bytes>{{0x94, 0x20, 1}}), DrainField(*d, 1));

  Parse(Cdp(0xFFFF, CCData({})), &parsed);
  // Sequence numbers wrap at 16 bits: 0x0000 follows 0xFFFF.
  EXPECT_EQ("", Parse(Cdp(0x0000, CCData({})), &parsed));
  EXPECT_FALSE(NotContiguousNoted());
  // A repeated CDP is parsed again (flagged as not contiguous).
  const Bytes again = Cdp(0x0001, CCData({{0xFC, 0x94, 0x20}}));
  Parse(again, &parsed);
  Parse(again, &parsed);
  EXPECT_EQ(1, parsed);
  // Both copies are queued. The flush for a gap covers packets and gathered service information
  // and leaves the 608 queues alone.
  EXPECT_EQ(2u, DrainField(*d, 1).size());
}

TEST_F(DecoderTest, CcDataTriples) {
  int parsed = -1;
  Parse(Cdp(0x8001, CCData({{0xFC, 0x80, 0x80}, {0xF8, 0x94, 0x20}, {0xF9, 0x15, 0x2C},
                            {0xFD, 0x15, 0x20}})),
        &parsed);
  Caption608Data f[3];
  // The F8 and F9 triples have the valid bit 0x04 clear and must not replace the pairs of FC and
  // FD in the frame data.
  d->Get608FrameData(f);
  EXPECT_EQ(1, f[0].valid);  // 80 80 marked valid but not queued
  EXPECT_EQ(0x80, f[0].char1);
  EXPECT_EQ(0x15, f[1].char1);
  EXPECT_EQ(0x20, f[1].char2);
  EXPECT_TRUE(DrainField(*d, 1).empty());
  EXPECT_EQ((std::vector<Bytes>{{0x15, 0x20, 1}}), DrainField(*d, 2));

  // cc_count whose triples run past the CDP: nothing taken, the parse goes on.
  Bytes cut = Cdp(0x8002, HexBytes("72 E5 FC 94 20"));
  // E5 claims five triples, 15 bytes, but seven bytes remain with the footer included. The section
  // is skipped as a whole, the one present triple too, without a message.
  EXPECT_EQ("", Parse(cut, &parsed));
  EXPECT_EQ(1, parsed);
  EXPECT_TRUE(DrainField(*d, 1).empty());
  // cc_data identifier at the last byte before... a cut CDP refuses at that point.
  Bytes tail = HexBytes("96 69 0C 4F 43 80 03 71 00 00 00 74 80 03 00");
  tail = HexBytes("96 69 0C 4F 43 80 03 72 00 80 03 00");
  tail[8] = 0x74;  // footer right behind 0x72 is read as cc_count
  Parse(tail, &parsed);
  // Byte 8 serves as count and as footer id: 0x74 & 0x1F = 20 triples do not fit, so nothing is
  // taken. The footer's sequence still matches the header's, so the result is 1.
  EXPECT_EQ(1, parsed);
}

TEST_F(DecoderTest, PacketStartsSizesAndSpanningCdps) {
  int parsed = -1;
  // Sets the previous sequence so that the numbers from 0x1000 on are contiguous.
  Parse(Cdp(0x0FFF, CCData({})), &parsed);
  Parse(Cdp(0x1000, CCData({{0xFF, 0xC3, 0x00}})), &parsed);
  EXPECT_EQ(kPacketStarted, FirstPacketStatus(*d));
  // The packet header C3 is 11 000011: sequence number 3 and size code 3, which stands for 3 * 2 =
  // 6 bytes.
  EXPECT_EQ(6, d->_packetInfo[0].packetSize);
  EXPECT_EQ(3, d->_packetInfo[0].sequenceNumber);
  // Empties the pool so that the next start takes record 0 again.
  d->ClearAllCaptionChannelPacketInfo();
  Parse(Cdp(0x1001, CCData({{0xFF, 0x00, 0x00}})), &parsed);
  // Size code 0 stands for 128 bytes, not for an empty packet.
  EXPECT_EQ(128, d->_packetInfo[0].packetSize);
  d->ClearAllCaptionChannelPacketInfo();

  // 8-byte packet 04 23 41 42 43 00 00 00 for service 1, in one CDP.
  Parse(Cdp(0x1002, CCData({{0xFF, 0x04, 0x23}, {0xFE, 0x41, 0x42}, {0xFE, 0x43, 0x00},
                            {0xFE, 0x00, 0x00}})),
        &parsed);
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}, {0x21, 0x42}, {0x21, 0x43}}), DrainService(*d, 1));

  // Over two contiguous CDPs: cut in the second.
  Parse(Cdp(0x1003, CCData({{0xFF, 0x04, 0x23}, {0xFE, 0x41, 0x42}})), &parsed);
  // Four of eight bytes have arrived. The packet waits in the pool, and nothing of it is queued
  // before it is complete.
  EXPECT_TRUE(DrainService(*d, 1).empty());
  Parse(Cdp(0x1004, CCData({{0xFE, 0x43, 0x00}, {0xFE, 0x00, 0x00}})), &parsed);
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}, {0x21, 0x42}, {0x21, 0x43}}), DrainService(*d, 1));

  // Second part non-contiguous: first part dropped, second refused as not started.
  Parse(Cdp(0x1005, CCData({{0xFF, 0x04, 0x23}, {0xFE, 0x41, 0x42}})), &parsed);
  d->SetDebugPrintFunction(testlines::Capture);
  d->SetDebugFlags(kDebugErrors);
  Parse(Cdp(0x1007, CCData({{0xFE, 0x43, 0x00}, {0xFE, 0x00, 0x00}})), &parsed);
  EXPECT_TRUE(DrainService(*d, 1).empty());
  ASSERT_FALSE(testlines::Lines().empty());
  EXPECT_EQ(
      "AddCaptionChannelPacketInfoData() - Error: CaptionChannelPacketInfo[0] is not started! "
      "(status = 0)\n",
      testlines::Lines()[1].text);

  // A new start closes the packet in progress; its missing bytes are 0 and end its walk.
  d->SetDebugFlags(0);
  Parse(Cdp(0x1008, CCData({{0xFF, 0x04, 0x22}, {0xFE, 0x41, 0x42}, {0xFF, 0x02, 0x21},
                            {0xFE, 0x5A, 0x00}})),
        &parsed);
  // 41 and 42 come from the first packet, cut off after four of its eight bytes, and 5A from the
  // one whose start closed it.
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}, {0x21, 0x42}, {0x21, 0x5A}}), DrainService(*d, 1));
}

TEST_F(DecoderTest, PoolExhaustion) {
  std::vector<Bytes> triples;
  // 31 is the most a section can hold and six more than the pool has records. Each start brings
  // two of its packet's four bytes, so none is completed by its size.
  for (int i = 0; i < 31; i++) triples.push_back({0xFF, 0x02, 0x21});  // 4-byte packets, cut short
  d->SetDebugPrintFunction(testlines::Capture);
  d->SetDebugFlags(kDebugErrors);
  int parsed = -1;
  Parse(Cdp(0x8001, CCData(triples)), &parsed);
  // Each start closes the one before; the 26th finds no record left.
  EXPECT_EQ(25, d->CountCompletedCaptionChannelPacketInfo(nullptr, nullptr));
  const auto& lines = testlines::Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(
      "StartNewCaptionChannelPacketInfo() - Error: We're out of CaptionChannelPacketInfo "
      "structs! 25\n",
      lines[0].text);
  EXPECT_EQ(
      "AddCaptionChannelPacketInfoData() - Error: Invalid CaptionChannelPacketInfo index: 25\n",
      lines[1].text);
  EXPECT_EQ(
      "StartNewCaptionChannelPacketInfo() - Error: Invalid CaptionChannelPacketInfo index: 25\n",
      lines[3].text);
  // The next section recycles the pool.
  Parse(Cdp(0x8002, CCData({{0xFF, 0x02, 0x21}, {0xFE, 0x41, 0x00}})), &parsed);
  // The 25 completed packets are gone and the new one, four bytes long and whole, is the only one
  // counted.
  EXPECT_EQ(1, d->CountCompletedCaptionChannelPacketInfo(nullptr, nullptr));
}

TEST_F(DecoderTest, ServiceInfoSections) {
  int parsed = -1;
  // Start + change, no complete: only the information being gathered changes.
  Parse(Cdp(0x8001, HexBytes("73 E1 C1 65 6E 67 C1 3F FF")), &parsed);
  EXPECT_EQ(1, parsed);
  EXPECT_EQ("      bChange: true\n      Services:\n         01: active  'eng'  digitalCC  \n",
            PendingServiceInfo());
  // Gathered and current information are separate: without the complete bit neither the current
  // set nor the service itself learns of the entry.
  EXPECT_EQ(0, d->GetCurrentServiceInfo().GetServiceRecord(1)->active);
  EXPECT_EQ(0, d->GetService(1).GetServiceRecord().active);

  // Without start the entries add up; complete makes them current.
  Parse(
      Cdp(0x8002, HexBytes("73 93 85 73 70 61 C5 3F FF E6 66 72 61 C6 BF FF 3F 64 65 75 FF FF FF")),
      &parsed);
  EXPECT_EQ(1, parsed);
  const CQRX8Caption708ServiceInfo& info = d->GetCurrentServiceInfo();
  // Service 1 came with the first CDP, the other three with the second. 0x93 has start clear and
  // complete set, so its three entries are added to the one already gathered before all become
  // current.
  for (int k : {1, 5, 6, 63}) {
    EXPECT_EQ(1, info.GetServiceRecord(k)->active) << k;
    EXPECT_EQ(1, d->GetService(k).GetServiceRecord().active) << k;
    EXPECT_EQ(k, d->GetService(k).GetServiceRecord().serviceNumber);
  }
  EXPECT_EQ(1, info.GetServiceRecord(1)->digitalCC);
  EXPECT_EQ(0, std::memcmp(info.GetServiceRecord(5)->language, "spa", 3));
  EXPECT_EQ(1, info.GetServiceRecord(6)->easyReader);
  EXPECT_EQ(0, info.GetServiceRecord(6)->wideAspect);
  EXPECT_EQ(1, info.GetServiceRecord(63)->wideAspect);
  EXPECT_EQ(1, info.GetServiceRecord(63)->easyReader);
  // Service 63 has no channel name: its full queue says so with none.
  const Bytes many(400, 0x41);
  CaptureStdout();
  d->AddCommandsToServiceQueue(63, many.data(), static_cast<int>(many.size()));
  const std::string said = GetCapturedStdout();
  // Compares the first line alone, so repeats of the message do not matter. With no newline at
  // all, find gives npos, npos + 1 is 0, and the empty string fails the comparison.
  EXPECT_EQ("AddServiceBlockToQueue: ERROR -  Queue Full!\n", said.substr(0, said.find('\n') + 1));
}

// The service information is taken only with a byte behind its entries,
// where a whole CDP has its footer. Here the count byte claims a second
// entry that runs into the footer: ending with the CDP it is refused, one
// byte short of the end it is taken.
TEST_F(DecoderTest, ServiceInfoNeedsAByteBehindItsEntries) {
  const struct {
    const char* body;
    int parsed;
    const char* gathered;
  } cases[] = {
      {"73 E2 C1 65 6E 67 C1 3F FF C5 66 72", 0, "      bChange: true\n      Services:\n"},
      {"73 E2 C1 65 6E 67 C1 3F FF C5 66 72 61", 1,
       "      bChange: true\n      Services:\n         01: active  'eng'  digitalCC  \n"
       "         05: active  'fra'   EasyReader \n"},  // 74 80: not digital, easy reader
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    int parsed = -1;
    EXPECT_EQ("", Parse(Cdp(0x8001, HexBytes(c.body)), &parsed));
    EXPECT_EQ(c.parsed, parsed);
    EXPECT_EQ(c.gathered, PendingServiceInfo());
  }
}

TEST_F(DecoderTest, LineTwentyOneFieldIsKept) {
  int parsed = -1;
  // Two line-21 entries: CC3 on field 2 (number 2), CC1 on field 1 (number 1).
  Parse(Cdp(0x8001, HexBytes("73 D2 C2 65 6E 67 7F 3F FF C1 65 6E 67 7E 3F FF")), &parsed);
  EXPECT_EQ(1, parsed);
  const ServiceRecord* cc3 = d->GetCurrentServiceInfo().GetServiceRecord(2);
  EXPECT_EQ(1, cc3->active);
  EXPECT_EQ(0, cc3->digitalCC);
  // The field is the low bit of the entry's fifth byte: 7F gives 1 for field 2, and 7E gives 0 for
  // field 1. The top bit, digital_cc, is clear in both.
  EXPECT_EQ(1, cc3->line21Field);
  EXPECT_EQ(0, d->GetCurrentServiceInfo().GetServiceRecord(1)->line21Field);
  EXPECT_EQ(1, d->GetService(2).GetServiceRecord().line21Field);
}

TEST_F(DecoderTest, ServiceBlockHeaders) {
  int parsed = -1;
  // E2 0A: 2 bytes for service 10; 43: 3 bytes for service 2; then 00 ends the packet.
  Parse(Cdp(0x8001, CCData({{0xFF, 0x05, 0xE2}, {0xFE, 0x0A, 0x41}, {0xFE, 0x42, 0x43},
                            {0xFE, 0x58, 0x59}, {0xFE, 0x5A, 0x00}})),
        &parsed);
  // Blocks for extended services keep both header bytes: E1 for size 1, then the service number
  // 0x0A. The size in the header does not count the number byte.
  EXPECT_EQ((std::vector<Bytes>{{0xE1, 0x0A, 0x41}, {0xE1, 0x0A, 0x42}}), DrainService(*d, 10));
  EXPECT_EQ((std::vector<Bytes>{{0x41, 0x58}, {0x41, 0x59}, {0x41, 0x5A}}), DrainService(*d, 2));

  // Service 0 with a size ends the packet; extended number 0 is skipped, not queued.
  Parse(Cdp(0x8002, CCData({{0xFF, 0x03, 0x02}, {0xFE, 0xE1, 0x00}, {0xFE, 0x41, 0x21},
                            {0xFE, 0x42, 0x00}})),
        &parsed);
  // The header 02 is service 0 with size 2, which ends the packet, so the well-formed block 21 42
  // behind it is not reached.
  for (int k = 0; k < 64; k++) EXPECT_TRUE(DrainService(*d, k).empty()) << k;
  Parse(Cdp(0x8003, CCData({{0xFF, 0x03, 0xE1}, {0xFE, 0x00, 0x41}, {0xFE, 0x21, 0x42}})),
        &parsed);
  EXPECT_TRUE(DrainService(*d, 0).empty());
  // Here the packet goes on: the block E1 00 41 is stepped over with its one data byte, and the
  // next header, 21, is read in its proper place.
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x42}}), DrainService(*d, 1));

  uint8_t buf[64];
  // Service numbers run from 0 to 63; values on either side are refused instead of used as an
  // index.
  EXPECT_EQ(0, d->PopServiceBlockData(64, buf));
  EXPECT_EQ(0, d->PopServiceBlockData(-1, buf));
  EXPECT_EQ(0, d->PopServiceBlock(64, buf));
  EXPECT_EQ(0, d->PeekServiceBlock(64, nullptr, nullptr, nullptr, nullptr));
  d->AddCommandsToServiceQueue(1, buf, 0);
  const uint8_t a = 0x41;
  d->AddCommandsToServiceQueue(1, &a, 1);
  // A null buffer is refused without removing the block, since the pop below still finds 0x41.
  // PopServiceBlockData delivers the data without the header.
  EXPECT_EQ(0, d->PopServiceBlockData(1, nullptr));
  EXPECT_EQ(0, d->PopServiceBlock(1, nullptr));
  EXPECT_EQ(1, d->PopServiceBlockData(1, buf));
  EXPECT_EQ(0x41, buf[0]);
}

// The incoming vectors of the service, parser and dump, checked at the queues.
TEST_F(DecoderTest, ServiceVectors) {
  int parsed = -1;
  Parse(HexBytes("96 69 2B 7F 43 80 01 72 EA FF 06 E5 FE 07 90 FE 05 00 FE 41 03 FE C3 90 FE 05 00 "
                 "FA 00 00 FA 00 00 FA 00 00 FA 00 00 74 80 01 42"),
        &parsed);
  EXPECT_EQ(1, parsed);
  // E5 07 holds five bytes for service 7: the command 90 with its two parameters, the character 41
  // and the code 03, each queued on its own. C3 then opens service 6 with three bytes, one whole
  // command.
  EXPECT_EQ((std::vector<Bytes>{{0xE3, 0x07, 0x90, 0x05, 0x00}, {0xE1, 0x07, 0x41},
                                {0xE1, 0x07, 0x03}}),
            DrainService(*d, 7));
  EXPECT_EQ((std::vector<Bytes>{{0xC3, 0x90, 0x05, 0x00}}), DrainService(*d, 6));

  Parse(HexBytes("96 69 2B 7F 43 80 02 72 EA FF 05 25 FE 41 98 FE 38 00 FE 00 41 FE 5A 00 FA 00 00 "
                 "FA 00 00 FA 00 00 FA 00 00 FA 00 00 74 80 02 93"),
        &parsed);
  EXPECT_EQ(1, parsed);
  // The command 98 takes six parameter bytes but its block ends after three, so it is dropped. The
  // next block still starts where the header 25 said, and 5A reaches service 2.
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}}), DrainService(*d, 1));
  EXPECT_EQ((std::vector<Bytes>{{0x41, 0x5A}}), DrainService(*d, 2));

  // Block size 3 runs past the 4-byte packet: nothing queued.
  Parse(HexBytes("96 69 2B 7F 43 80 03 72 EA FF 02 23 FE 98 00 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
                 "FA 00 00 FA 00 00 FA 00 00 FA 00 00 74 80 03 B8"),
        &parsed);
  EXPECT_TRUE(DrainService(*d, 1).empty());
}

TEST_F(DecoderTest, ParsedCommandsDriveTheWindows) {
  int parsed = -1;
  Parse(HexBytes("96 69 2B 7F 43 80 01 72 EA FF 07 2B FE 9B 38 FE 00 00 FE 00 1F FE 12 91 FE 2A 00 "
                 "FE 15 00 FA 00 00 FA 00 00 FA 00 00 74 80 01 5B"),
        &parsed);
  // The blocks the decoder cut, parsed by a service of its own.
  CQRX8Caption708Service s;
  std::vector<Bytes> blocks = DrainService(*d, 1);
  ASSERT_EQ((std::vector<Bytes>{HexBytes("27 9B 38 00 00 00 1F 12"), HexBytes("24 91 2A 00 15")}),
            blocks);
  // The + 1 skips the block header, because ParseCommand expects the command byte first. Its
  // result is the number of bytes used, here the whole command.
  EXPECT_EQ(7, s.ParseCommand(blocks[0].data() + 1, 7));
  EXPECT_EQ(4, s.ParseCommand(blocks[1].data() + 1, 4));
  const PenColor& c = s.GetWindow(3).GetPenColor();
  // The command 9B made window 3 the current one, so the colours of 91 go there. 0x2A is 00 10 10
  // 10: opacity 0, then 2 for each colour; the edge byte 0x15 gives 1 for each.
  EXPECT_EQ(2, c.foreground.red);
  EXPECT_EQ(2, c.foreground.green);
  EXPECT_EQ(2, c.foreground.blue);
  EXPECT_EQ(0, c.foreground.opacity);
  EXPECT_EQ(0, c.background.red + c.background.green + c.background.blue + c.background.opacity);
  EXPECT_EQ(1, c.edge.red);
  EXPECT_EQ(1, c.edge.green);
  EXPECT_EQ(1, c.edge.blue);

  // Window 0 defined, located, then hidden.
  Parse(HexBytes("96 69 2B 7F 43 80 02 72 EA FF 07 2C FE 98 3B FE 00 00 FE 00 1F FE 14 92 FE 04 0A "
                 "FE 8A 01 FA 00 00 FA 00 00 FA 00 00 74 80 02 FD"),
        &parsed);
  blocks = DrainService(*d, 1);
  ASSERT_EQ((std::vector<Bytes>{HexBytes("27 98 3B 00 00 00 1F 14"), HexBytes("23 92 04 0A"),
                                HexBytes("22 8A 01")}),
            blocks);
  s.SetDebugPrintFunction(testlines::Capture);
  s.SetDebugFlags(kDebug708);
  // 98 makes window 0 current in place of window 3, so the pen location that follows belongs to
  // window 0. The blocks must be parsed in queue order.
  for (const Bytes& b : blocks) s.ParseCommand(b.data() + 1, static_cast<int>(b.size()) - 1);
  const CQRX8Caption708Window& w = s.GetWindow(0);
  EXPECT_EQ(1, w.IsDefined());
  EXPECT_EQ(3, w.GetWindowParameters().priority);
  // 0x3B defines the window as visible with priority 0x3B & 7 = 3; the command 8A 01 then hides
  // window 0 and clears the flag.
  EXPECT_EQ(0, w.GetWindowParameters().visible);
  EXPECT_EQ(0, w.GetWindowParameters().rowCount);
  EXPECT_EQ(31, w.GetWindowParameters().colCount);
  // The last byte, 0x14, is 00 010 100: window style 2, pen style 4.
  EXPECT_EQ(2, w.GetWindowParameters().windowStyleID);
  EXPECT_EQ(4, w.GetWindowParameters().penStyleID);
  EXPECT_EQ(4, w.GetPenLocation().row);
  EXPECT_EQ(10, w.GetPenLocation().column);
  bool seen = false;
  for (const auto& l : testlines::Lines())
    seen |= l.text == "Window [0] Pen Location:  row = 4, column = 10\n";
  EXPECT_TRUE(seen);
  s.SetDebugFlags(0);

  // Commands for the undefined window 0 of a fresh service.
  Parse(HexBytes("96 69 2B 7F 43 80 03 72 EA FF 06 29 FE 91 3F FE 00 15 FE 89 01 FE 92 0F FE 3F 00 "
                 "FA 00 00 FA 00 00 FA 00 00 FA 00 00 74 80 03 E7"),
        &parsed);
  blocks = DrainService(*d, 1);
  const std::vector<Bytes> cut = {HexBytes("24 91 3F 00 15"), HexBytes("22 89 01"),
                                  HexBytes("23 92 0F 3F")};
  ASSERT_EQ(cut, blocks);
  CQRX8Caption708Service fresh;
  for (const Bytes& b : blocks) fresh.ParseCommand(b.data() + 1, static_cast<int>(b.size()) - 1);
  EXPECT_EQ(0, fresh.GetWindow(0).IsDefined());
  // Visible and defined are separate states, so a visible window is not necessarily a defined one.
  EXPECT_EQ(1, fresh.GetWindow(0).IsVisible());
  EXPECT_EQ(3, fresh.GetWindow(0).GetPenColor().foreground.red);
  // The command's edge byte 0x15 would give blue 1. The 3 shows that pen colours sent to an
  // undefined window are ignored, and the zeros below show the same for the location 0F 3F.
  EXPECT_EQ(3, fresh.GetWindow(0).GetPenColor().edge.blue);
  EXPECT_EQ(0, fresh.GetWindow(0).GetPenLocation().row);
  EXPECT_EQ(0, fresh.GetWindow(0).GetPenLocation().column);

  // A lone EXT1 at the block end: only the character before it is queued.
  Parse(HexBytes("96 69 2B 7F 43 80 04 72 EA FF 02 22 FE 41 10 FA 00 00 FA 00 00 FA 00 00 FA 00 00 "
                 "FA 00 00 FA 00 00 FA 00 00 FA 00 00 74 80 04 00"),
        &parsed);
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}}), DrainService(*d, 1));
}

TEST_F(DecoderTest, ResetEmptiesQueuesButKeepsTheSequence) {
  int parsed = -1;
  Parse(HexBytes(kValid2111), &parsed);
  d->Reset();
  EXPECT_TRUE(DrainField(*d, 1).empty());
  EXPECT_TRUE(DrainService(*d, 1).empty());
  EXPECT_EQ(0, d->GetCurrentServiceInfo().GetServiceRecord(1)->active);
  // Keeping the sequence lets the next CDP, 0x8002, count as contiguous after a reset.
  EXPECT_EQ(0x8001, d->GetPreviousSequence());
  // The reset must leave each service with its own number, not zero.
  for (int k = 0; k < 64; k++) EXPECT_EQ(k, d->GetService(k).GetServiceRecord().serviceNumber);
  EXPECT_EQ(0, d->SetDisplayChannel(9));
  EXPECT_EQ(1, d->SetDisplayChannel(8));
  EXPECT_EQ(0, d->SetSMPTE334AncData(nullptr, 1));
  uint8_t b[256] = {};
  // A CDP holds at most 255 bytes, so 256 is refused, as are a negative size and a null pointer.
  EXPECT_EQ(0, d->SetSMPTE334AncData(b, 256));
  EXPECT_EQ(0, d->SetSMPTE334AncData(b, -1));
  // Ten-bit words carry the byte in their low eight bits: 0x296 & 0xFF = 0x96. The two upper bits
  // are dropped.
  const uint16_t words[3] = {0x296, 0x169, 0x152};
  EXPECT_EQ(1, d->SetSMPTE334AncDataFromWords(words, 3));
  EXPECT_EQ(HexBytes("96 69 52"), Held());
}

}  // namespace
