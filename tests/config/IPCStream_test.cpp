// One serialized object as a header message and a body message on a real
// System V queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "classes/config/ClassFactory.h"
#include "classes/config/IntegerValue.h"
#include "classes/config/StringValue.h"
#include "classes/config/serialization/IPCDeSerializer.h"
#include "classes/config/serialization/IPCSerializer.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::QueueTest;
using cfgtest::Clock;
using cfgtest::MsSince;

// Configuration objects are written by IPCSerializer and read by IPCDeSerializer on client 4's
// queue, with some messages sent or taken by hand to see each half. The header travels under the
// given message type and the body under the next one up, so 27 is followed by 28. The body starts
// with the request ID, which ties it to its header. A read takes the header first and then looks
// for the matching body, so several tests withhold, delay or mismatch that body to see what the
// read returns and what stays queued.
class IPCStreamTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    q = ClientQueue(4);
    ASSERT_GE(q, 0);
  }
  int q = -1;
};

TEST_F(IPCStreamTest, AStringSetTravelsAsHeaderAndBody) {
  StringValue v(0, 256, 12, "ab");
  StreamHeader h;
  h.messageType = 27;
  h.requestID = 2;
  h.clientID = 4;
  IPCSerializer w(1024, q);
  ASSERT_EQ(1, w.Write(h, &v));
  // The two 27s differ in meaning: the first is the message type, the fourth the total length, 19
  // object bytes plus 8. The 1024 is the size given to the serializer.
  EXPECT_EQ((std::vector<int32_t>{27, 2, 4, 27, 1024, 0, 0}), TakeWords(q));
  // Body text is 23 bytes: the request ID, then the 19-byte object.
  std::vector<unsigned char> buf(sizeof(long) + 64, 0xCC);
  ASSERT_EQ(23, msgrcv(q, buf.data(), 64, 28, IPC_NOWAIT));
  int32_t words[5];
  memcpy(words, buf.data() + sizeof(long), sizeof words);
  EXPECT_EQ(2, words[0]);
  EXPECT_EQ(1, words[1]);
  EXPECT_EQ(0, words[2]);
  EXPECT_EQ(0x100, words[3]);
  EXPECT_EQ(12, words[4]);
  // The text starts after the request ID and four object words, 5 * 4 = 20 bytes. Comparing three
  // bytes includes the terminating zero, which the 0xCC fill cannot supply by chance.
  EXPECT_EQ(0, memcmp(buf.data() + sizeof(long) + 20, "ab", 3));
  EXPECT_EQ(0u, Waiting(q));
}

TEST_F(IPCStreamTest, ReadGivesTheSharedObjectAndTheHeader) {
  StringValue v(0, 0x32060000, 12, "ab");
  StreamHeader out;
  out.messageType = 25;
  out.requestID = 3;
  out.stamp = {1, 9};
  ASSERT_EQ(1, IPCSerializer(1024, q).Write(out, &v));
  StreamHeader in;
  in.messageType = 25;
  Serializable* object = IPCDeSerializer(1024, q).Read(&in, 1);
  ASSERT_NE(nullptr, object);
  // The result is the very object the factory hands out for class ID 1, so the caller must not
  // delete it.
  EXPECT_EQ(object, ClassFactory::Create(1));
  EXPECT_EQ(3, in.requestID);
  EXPECT_EQ(27u, in.totalLength);
  EXPECT_EQ((ConfigStamp{1, 9}), in.stamp);
  EXPECT_TRUE(static_cast<StringValue*>(object)->IsEqual(&v));
}

TEST_F(IPCStreamTest, NoHeaderWithoutWaitingIsNullAtOnce) {
  StreamHeader h;
  h.messageType = 25;
  h.requestID = 77;
  const auto t0 = Clock::now();
  EXPECT_EQ(nullptr, IPCDeSerializer(1024, q).Read(&h, 0));
  EXPECT_LT(MsSince(t0), 5);
  EXPECT_EQ(77, h.requestID);  // untouched without a header
  const auto t1 = Clock::now();
  // A second argument of 1 makes the read wait, here for at most about 200 ms, instead of
  // returning at once.
  EXPECT_EQ(nullptr, IPCDeSerializer(1024, q).Read(&h, 1, 200));
  EXPECT_GT(MsSince(t1), 200);
}

TEST_F(IPCStreamTest, OutOfBoundsLengthsConsumeTheHeaderAndLeaveTheBody) {
  // 0, 4 and 7 are below the 8 that the length counts on top of the object; the other two are far
  // beyond 1024, and 0xFFFFFFF8 would wrap to 0 if 8 were added in 32 bits.
  for (uint32_t bad : {0u, 4u, 7u, 0x7FFFFFFFu, 0xFFFFFFF8u}) {
    ASSERT_TRUE(Send(q, 25, {1, 4, static_cast<int32_t>(bad), 1024, 0, 0}));
    ASSERT_TRUE(Send(q, 26, {1, 1, 0, 5, 12, 0}));
    StreamHeader h;
    h.messageType = 25;
    EXPECT_EQ(nullptr, IPCDeSerializer(1024, q).Read(&h, 0)) << bad;
    EXPECT_EQ(bad, h.totalLength);
    EXPECT_EQ(1u, Waiting(q)) << bad;  // the body only
    // Removes the leftover body, or the next pass would count two messages waiting.
    TakeWords(q);
  }
}

TEST_F(IPCStreamTest, AHeaderWithoutBodyDoesNotHoldAReadThatDoesNotWait) {
  StringValue v(0, 1, 12, "x");
  manager = nullptr;
  ConfigManagerStandIn peer(keys);  // only its injection helpers
  ASSERT_TRUE(peer.InjectStream(4, 34, 5, v, /*headerOnly=*/true));
  StreamHeader h;
  h.messageType = 34;
  const auto t0 = Clock::now();
  EXPECT_EQ(nullptr, IPCDeSerializer(1024, q).Read(&h, 0));
  EXPECT_LT(MsSince(t0), 10);
  // The header is used up even though the read failed, so a later read cannot pick this object up
  // again.
  EXPECT_EQ(0u, Waiting(q));
}

TEST_F(IPCStreamTest, ABodyOfAnotherRequestIsNeverPairedWithTheHeader) {
  ConfigManagerStandIn peer(keys);
  StringValue orphan(0, 1, 12, "old"), mine(0, 1, 12, "new");
  // Leave an orphan body of request 4 waiting, then send request 5 whole.
  ASSERT_TRUE(peer.InjectStream(4, 34, 5, orphan, false, 0, /*bodyRequestID=*/4));
  // Takes just the type 34 header, leaving the body of request 4 on the queue under type 35.
  ASSERT_FALSE(TakeWords(q, 34).empty());
  ASSERT_TRUE(peer.InjectStream(4, 34, 5, mine));
  StreamHeader h;
  h.messageType = 34;
  Serializable* object = IPCDeSerializer(1024, q).Read(&h, 0);
  ASSERT_NE(nullptr, object);
  std::string text;
  static_cast<StringValue*>(object)->GetValue(&text);
  EXPECT_EQ("new", text);
  // Nothing is left over, so the read has also removed the orphan body and not merely skipped it.
  EXPECT_EQ(0u, Waiting(q));
}

TEST_F(IPCStreamTest, ALateBodyIsStillRead) {
  ConfigManagerStandIn peer(keys);
  StringValue v(0, 1, 12, "late");
  ASSERT_TRUE(peer.InjectStream(4, 25, 8, v, /*headerOnly=*/true));
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    StreamHeader again;
    again.messageType = 25;
    again.requestID = 8;
    // This write also queues a second header, but the reader already holds the first one and waits
    // only for a body of request 8.
    IPCSerializer(1024, q).Write(again, &v);  // its body is the one awaited
  });
  StreamHeader h;
  h.messageType = 25;
  const auto t0 = Clock::now();
  Serializable* object = IPCDeSerializer(1024, q).Read(&h, 1, 2000);
  // Joined before the assertion, because a failed ASSERT returns and destroying a joinable thread
  // would end the whole program.
  late.join();
  ASSERT_NE(nullptr, object);
  // The thread may begin its 400 ms sleep before t0 is taken, so the bound leaves 50 ms of slack.
  EXPECT_GE(MsSince(t0), 350);
  std::string text;
  static_cast<StringValue*>(object)->GetValue(&text);
  EXPECT_EQ("late", text);
}

TEST_F(IPCStreamTest, AFullQueueFailsTheWriteWithoutBlocking) {
  msqid_ds ds;
  ASSERT_EQ(0, msgctl(q, IPC_STAT, &ds));
  // The header text is six words, 24 bytes, and fits; the 23-byte body would bring the total to
  // 47.
  ds.msg_qbytes = 30;  // room for the header only
  ASSERT_EQ(0, msgctl(q, IPC_SET, &ds));
  StringValue v(0, 1, 12, "ab");
  StreamHeader h;
  h.messageType = 27;
  const auto t0 = Clock::now();
  EXPECT_EQ(0, IPCSerializer(1024, q).Write(h, &v));
  EXPECT_LT(MsSince(t0), 50);
  EXPECT_EQ((std::vector<std::string>{"msgsnd() failed"}), cfgtest::HookTexts());
  EXPECT_EQ(0, IPCSerializer(1024, -1).Write(h, &v));
}

TEST(IPCStreamPauseTest, PausesGrowAsTenTimesFactorialAndHold) {
  EXPECT_EQ(10, IPCDeSerializer::ReadPauseNs(1));
  EXPECT_EQ(20, IPCDeSerializer::ReadPauseNs(2));
  EXPECT_EQ(60, IPCDeSerializer::ReadPauseNs(3));
  EXPECT_EQ(240, IPCDeSerializer::ReadPauseNs(4));
  // 11! is 39916800, so the pause is 399168000 ns, about 0.4 s. It holds from there on: ten times
  // 12! would be 4790016000, too large for 32 bits.
  EXPECT_EQ(399168000, IPCDeSerializer::ReadPauseNs(11));
  EXPECT_EQ(399168000, IPCDeSerializer::ReadPauseNs(12));
  EXPECT_EQ(399168000, IPCDeSerializer::ReadPauseNs(500));
}

}  // namespace
