// The serialized value format as written: 32-bit words in host order, texts
// NUL-terminated, nothing between values.
#include "classes/config/serialization/MemorySerializer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classes/config/Checkpoint.h"
#include "classes/config/IntegerValue.h"
#include "classes/config/SectorHeader.h"
#include "classes/config/StringValue.h"
#include "classes/config/serialization/MemorySerializerSizer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Host-order bytes of 32-bit words, then raw tail bytes.
Bytes Words(std::initializer_list<uint32_t> words, const Bytes& tail = {}) {
  Bytes b;
  for (uint32_t w : words) {
    unsigned char x[4];
    memcpy(x, &w, 4);
    b.insert(b.end(), x, x + 4);
  }
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// Returns just the bytes the object produced. GetByteCount goes on counting past the end of the
// buffer, so an object of more than 64 bytes would come back padded with zeros by resize; the
// largest one here takes 20.
Bytes Write(const Serializable& object) {
  Bytes buf(64, 0xCC);
  MemorySerializer w(1024, buf.data(), buf.data() + buf.size(), 0);
  w.WriteSerializable("Serializable", &object);
  buf.resize(w.GetByteCount());
  return buf;
}

TEST(MemorySerializerTest, ObjectsAreTheirClassIDThenTheirFields) {
  struct Case {
    const char* what;
    std::unique_ptr<Serializable> object;
    Bytes expected;
  };
  // Filled by push_back because an initializer list would have to copy the cases, and a unique_ptr
  // cannot be copied.
  std::vector<Case> cases;
  cases.push_back({"StringValue ab", std::make_unique<StringValue>(0, 256, 12, "ab"),
                   Words({1, 0, 0x100, 12}, {'a', 'b', 0})});
  cases.push_back({"StringValue empty", std::make_unique<StringValue>(0, 256, 12, ""), Words({1, 0, 0x100, 12}, {0})});
  // The length of 3 keeps the inner NUL in the std::string. The writer stops there, so 'b' is lost
  // and the object takes 16 + 2 = 18 bytes.
  cases.push_back({"StringValue cut at NUL", std::make_unique<StringValue>(0, 1, 12, std::string("a\0b", 3)),
                   Words({1, 0, 1, 12}, {'a', 0})});
  cases.push_back({"IntegerValue", std::make_unique<IntegerValue>(0, 0x79060000, 0, 3), Words({0, 0, 0x79060000, 0, 3})});
  cases.push_back({"SectorHeader", std::make_unique<SectorHeader>(1, 2, 3), Words({6, 1, 2, 3})});
  // The second field of a default Checkpoint is written as 0xFFFFFFFF, the 32-bit form of -1.
  cases.push_back({"default Checkpoint", std::make_unique<Checkpoint>(), Words({7, 0, 0xFFFFFFFF})});
  // Two different numbers show the order: the constructor's 5 is written last and the offset 9
  // before it.
  auto cp = std::make_unique<Checkpoint>(5);
  cp->SetOffset(9);
  cases.push_back({"Checkpoint offset first", std::move(cp), Words({7, 9, 5})});
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Write(*c.object)) << c.what;
    // The sizer must agree with the real writer to the byte, for example 19 for "ab", or a buffer
    // sized with it would be too small or leave a gap.
    EXPECT_EQ(c.expected.size(), MemorySerializerSizer::GetSize(c.object.get(), MemorySerializerSizer(1024))) << c.what;
  }
}

TEST(MemorySerializerTest, HostOrderOnThisMachineAndNetworkOrderOnRequest) {
  Bytes buf(8, 0);
  MemorySerializer host(1024, buf.data(), buf.data() + 8, 0);
  host.WriteUInt32("x", 0x0000010C);
  // The last argument selects the order: 0 for the host's, 1 for network order. This writer starts
  // at byte 4, so both results sit side by side in one buffer.
  MemorySerializer net(1024, buf.data() + 4, buf.data() + 8, 1);
  net.WriteUInt32("x", 0x0000010C);
  const Bytes be{0x00, 0x00, 0x01, 0x0C};
  const Bytes le{0x0C, 0x01, 0x00, 0x00};
  // htonl changes nothing only on a big-endian machine, which is how the test picks the expected
  // host bytes.
  EXPECT_EQ(htonl(1) == 1 ? be : le, Bytes(buf.begin(), buf.begin() + 4));
  EXPECT_EQ(be, Bytes(buf.begin() + 4, buf.end()));
}

TEST(MemorySerializerTest, BooleansBlocksAndBytes) {
  Bytes buf(32, 0xCC);
  MemorySerializer w(1024, buf.data(), buf.data() + buf.size(), 0);
  w.WriteBool("a", true);
  w.WriteBool("b", false);
  // An empty block may come with a null pointer; only its length word 0 is written.
  w.WriteBytes("c", nullptr, 0);
  const unsigned char block[3] = {9, 8, 7};
  w.WriteBytes("d", block, 3);
  w.WriteUInt8("e", 0x42);
  w.WriteInt32("f", -2);
  buf.resize(w.GetByteCount());
  // Four words, the 3 block bytes, one single byte and the 4 bytes of -2 make 24, with no padding
  // between them.
  EXPECT_EQ(Words({0xBEEF, 0xDEAD, 0, 3}, {9, 8, 7, 0x42, 0xFE, 0xFF, 0xFF, 0xFF}), buf);
  EXPECT_EQ(w.GetCursor(), w.GetStart() + buf.size());
}

TEST(MemorySerializerTest, FieldNamesNeverReachTheBytes) {
  Bytes a(4), b(4);
  MemorySerializer wa(1024, a.data(), a.data() + 4, 0), wb(1024, b.data(), b.data() + 4, 0);
  wa.WriteInt("ConfigID", 77);
  wb.WriteInt("SomethingElseEntirely", 77);
  EXPECT_EQ(a, b);
}

TEST(MemorySerializerTest, NothingIsWrittenPastTheEnd) {
  Bytes buf(16, 0xCC);
  // The third word would end at byte 12, past the limit of 10, so only the first two are stored.
  // The buffer really has 16 bytes, so a write past the limit would land in the 0xCC filler and
  // show.
  MemorySerializer w(1024, buf.data(), buf.data() + 10, 0);  // an IntegerValue needs 20
  IntegerValue v(1, 2, 3, 4);
  w.WriteSerializable("Serializable", &v);
  EXPECT_TRUE(w.HasOverflowed());
  EXPECT_EQ(20u, w.GetByteCount());  // the count still follows the object
  EXPECT_EQ(Bytes(6, 0xCC), Bytes(buf.begin() + 10, buf.end()));
  EXPECT_EQ(Words({0, 1}), Bytes(buf.begin(), buf.begin() + 8));  // whole values only

  Bytes text(4, 0xCC);
  MemorySerializer s(1024, text.data(), text.data() + 3, 0);
  // A text that does not fit is left out whole, not cut short: even the three bytes that had room
  // keep their filler.
  s.WriteString("t", "abc");  // needs 4 with its NUL
  EXPECT_TRUE(s.HasOverflowed());
  EXPECT_EQ(Bytes(4, 0xCC), text);
}

}  // namespace
