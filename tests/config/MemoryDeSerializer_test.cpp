// Reading the serialized value format: never past the buffer's end, never a
// half-read object.
#include "classes/config/serialization/MemoryDeSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "classes/config/ClassFactory.h"
#include "classes/config/IntegerValue.h"
#include "classes/config/SectorHeader.h"
#include "classes/config/StringValue.h"

namespace {

using Bytes = std::vector<unsigned char>;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Builds a message body as the reader expects it: each word in the byte order of this machine,
// then the tail bytes unchanged. Words({1, 0, 0x100, 12}, {'a', 'b', 0}) gives 16 + 3 = 19 bytes.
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

// The buffer sits at the end of its own heap block, so ASan sees any read
// past it.
struct Exact {
  // An empty body still gets a block of one byte, so the pointer is valid, while size stays 0 and
  // the reader starts at its end.
  explicit Exact(const Bytes& b) : data(new unsigned char[b.size() ? b.size() : 1]), size(b.size()) {
    if (!b.empty()) memcpy(data.get(), b.data(), b.size());
  }
  // The reader works in place on this block, so the Exact must outlive it. The end comes from
  // size, not from the allocation, which is one byte longer for an empty body.
  MemoryDeSerializer Reader() { return MemoryDeSerializer(1024, data.get(), data.get() + size, 0); }
  std::unique_ptr<unsigned char[]> data;
  size_t size;
};

TEST(MemoryDeSerializerTest, ReadsAStringValueIntoTheSharedObject) {
  Exact in(Words({1, 0, 0x100, 12}, {'a', 'b', 0}));
  MemoryDeSerializer r = in.Reader();
  Serializable* object = nullptr;
  r.ReadSerializable("Serializable", &object);
  ASSERT_NE(nullptr, object);
  EXPECT_FALSE(r.HasFailed());
  EXPECT_TRUE(r.IsAtEnd());
  // The factory hands out the same pointer again, so the object is shared and the test must not
  // delete it. The checks below also show that asking again leaves the values just read in place.
  EXPECT_EQ(object, ClassFactory::Create(1));
  const StringValue* s = dynamic_cast<const StringValue*>(object);
  ASSERT_NE(nullptr, s);
  std::string text;
  s->GetValue(&text);
  EXPECT_EQ("ab", text);
  EXPECT_EQ(0x100, s->GetParamID());
  EXPECT_EQ(12, s->GetParamType());
  EXPECT_EQ(0, s->IsModified());  // deserializing never marks a value modified
}

// The word 1 reads as false too, so the usual rule that any nonzero value is true does not hold in
// this format.
TEST(MemoryDeSerializerTest, BooleansAreTrueOnlyFor0xBEEF) {
  Exact in(Words({0xBEEF, 0xDEAD, 0, 1}));
  MemoryDeSerializer r = in.Reader();
  bool b[4];
  for (bool& x : b) r.ReadBool("b", &x);
  EXPECT_TRUE(b[0]);
  EXPECT_FALSE(b[1]);
  EXPECT_FALSE(b[2]);
  EXPECT_FALSE(b[3]);
}

TEST(MemoryDeSerializerTest, BytesAndBlocks) {
  Exact in(Words({5}, {1, 2, 3, 4, 5, 0xAA, 0xBB}));
  MemoryDeSerializer r = in.Reader();
  unsigned char small[4];
  unsigned n = 99;
  // The length word says 5 and the capacity is 4, so nothing is copied and n goes from 99 to 0.
  // Only the length word is consumed. This does not count as a failure, and the reads below get 1
  // and 2 out of the block itself.
  r.ReadBytes("b", small, sizeof small, &n);  // longer than the capacity
  EXPECT_EQ(0u, n);
  EXPECT_EQ(in.data.get() + 4, r.GetCursor());  // next read starts at the block
  unsigned char a = 0, b = 0;
  r.ReadUInt8("a", &a);
  r.ReadUInt8("b", &b);
  EXPECT_EQ(1, a);
  EXPECT_EQ(2, b);
  EXPECT_FALSE(r.HasFailed());
}

TEST(MemoryDeSerializerTest, ABlockLongerThanTheMessageIsNeitherReadNorAllocated) {
  Exact in(Words({0xFFFFFFF0u}, {1, 2}));
  MemoryDeSerializer r = in.Reader();
  unsigned char* data = nullptr;
  unsigned n = 99;
  // The length claims 4294967280 bytes where two follow. It has to be checked against the rest of
  // the message before any allocation, and data stays null.
  r.ReadAllocatedBytes("b", &data, &n);
  EXPECT_EQ(nullptr, data);
  EXPECT_EQ(0u, n);
  EXPECT_TRUE(r.HasFailed());

  Exact in2(Words({3}, {1, 2}));
  MemoryDeSerializer r2 = in2.Reader();
  unsigned char big[8];
  // Here 3 is within the capacity of 8 but only two bytes are left. Unlike a block too long for
  // the caller's array, this marks the reader as failed.
  r2.ReadBytes("b", big, sizeof big, &n);  // fits the capacity, not the message
  EXPECT_EQ(0u, n);
  EXPECT_TRUE(r2.HasFailed());

  Exact in3(Words({2}, {7, 9}));
  MemoryDeSerializer r3 = in3.Reader();
  // The matching good case: the length equals the bytes left. The caller owns the array and frees
  // it with delete[].
  r3.ReadAllocatedBytes("b", &data, &n);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(2u, n);
  EXPECT_EQ(9, data[1]);
  delete[] data;
}

TEST(MemoryDeSerializerTest, DamagedBodiesReadNothingPastTheEnd) {
  const std::vector<Bytes> bodies = {
      Words({1, 0, 0x100, 12}, {'a', 'b'}),  // text without its NUL
      Words({1, 0, 0x100}),                  // cut inside the IDs
      Words({0, 0, 0x100, 12}, {3, 0}),      // cut inside the value
      Bytes{1, 0},                           // cut inside the class ID
      Bytes{},
  };
  for (const Bytes& body : bodies) {
    Exact in(body);
    MemoryDeSerializer r = in.Reader();
    Serializable* object = nullptr;
    r.ReadSerializable("Serializable", &object);
    // The printed size tells the bodies apart except for 18, which is both the text without its
    // NUL and the cut integer.
    EXPECT_TRUE(r.HasFailed()) << body.size();
    // A failure moves the cursor to the end even when bytes were left, as with the two of the cut
    // class ID, so later reads cannot pick up from the middle of a value.
    EXPECT_TRUE(r.IsAtEnd());
  }
}

TEST(MemoryDeSerializerTest, AClassWithoutFactoryGivesNullAndTwoLines) {
  Exact in(Words({3, 0, 0, 0}));
  MemoryDeSerializer r = in.Reader();
  // Starts as a non-null marker that is never dereferenced, so the null at the end proves that the
  // reader wrote it.
  Serializable* object = reinterpret_cast<Serializable*>(1);
  CaptureStderr();
  r.ReadSerializable("Serializable", &object);
  EXPECT_EQ(
      "Unable to find class factory for classID = 3\n"
      "pValue == NULL after ClassFactory::Create() for classID = 3\n",
      GetCapturedStderr());
  EXPECT_EQ(nullptr, object);
}

}  // namespace
