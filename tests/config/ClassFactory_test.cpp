// The class factory's registry and the shared objects it hands out; sector
// headers and checkpoints.
#include "classes/config/ClassFactory.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "classes/config/Checkpoint.h"
#include "classes/config/IntegerValue.h"
#include "classes/config/SectorHeader.h"
#include "classes/config/StringValue.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ClassFactoryTest, OneSharedObjectPerKnownClass) {
  Serializable* s = ClassFactory::Create(1);
  EXPECT_EQ(s, ClassFactory::Create(1));
  EXPECT_NE(nullptr, dynamic_cast<StringValue*>(s));
  EXPECT_NE(nullptr, dynamic_cast<IntegerValue*>(ClassFactory::Create(0)));
  EXPECT_NE(nullptr, dynamic_cast<Checkpoint*>(ClassFactory::Create(7)));
  Serializable* h = ClassFactory::Create(6);
  EXPECT_NE(nullptr, dynamic_cast<SectorHeader*>(h));
  EXPECT_EQ(h, ClassFactory::Create(6));
  // The class ID is stamped again on every Create.
  s->SetClassID(9);
  EXPECT_EQ(1, ClassFactory::Create(1)->GetClassID());
  for (int id : {2, 3, 4, 5, 8, -1}) {
    CaptureStderr();
    EXPECT_EQ(nullptr, ClassFactory::Create(id));
    EXPECT_EQ("Unable to find class factory for classID = " + std::to_string(id) + "\n", GetCapturedStderr());
  }
}

TEST(ClassFactoryTest, DeleteAllEmptiesTheRegistryAndCreateStartsAfresh) {
  ClassFactory::Create(0);
  ClassFactory::DeleteAll();
  Serializable* fresh = ClassFactory::Create(1);
  ASSERT_NE(nullptr, fresh);
  EXPECT_NE(nullptr, dynamic_cast<StringValue*>(fresh));
  // The sector header outlives its factory and is handed out again.
  Serializable* h = ClassFactory::Create(6);
  ClassFactory::DeleteAll();
  EXPECT_EQ(h, ClassFactory::Create(6));
}

TEST(ClassFactoryTest, FirstCreateFromTwoThreadsGivesOneObject) {
  ClassFactory::DeleteAll();
  Serializable* seen[8] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = ClassFactory::Create(1); });
  for (auto& t : threads) t.join();
  for (Serializable* s : seen) EXPECT_EQ(seen[0], s);
}

TEST(ClassFactoryTest, SectorHeadersAndCheckpointsCompare) {
  SectorHeader a(1, 2, 3), b(1, 2, 3), c(1, 2, 4);
  Checkpoint p(5), q;
  q.SetOffset(77);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));  // length alone differs
  EXPECT_FALSE(a.IsEqual(&p));
  EXPECT_FALSE(p.IsEqual(&a));
  EXPECT_TRUE(p.IsEqual(&q));  // checkpoints compare by class only
  EXPECT_FALSE(a.IsEqual(nullptr));
  p.SetClassID(SectorHeader::kClassID);  // forged: still not a sector header
  EXPECT_FALSE(a.IsEqual(&p));
  EXPECT_EQ(-1, Checkpoint().GetConfigID());
  EXPECT_EQ(0u, Checkpoint().GetOffset());
}

}  // namespace
