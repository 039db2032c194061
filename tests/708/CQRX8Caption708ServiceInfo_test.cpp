/*
 * Checks a table of 64 service records that keeps a change flag and a search index beside them.
 * Single slots are set, read, reset and counted first, with bad slots and null pointers refused.
 * Whole tables are then passed between objects, where the result, the index and the flag depend on
 * whether a record field differs. Debug lines are caught through a print function or from standard
 * output. The last test applies a repeatable random series of edits and checks that two ways of
 * taking a table agree.
 */
#include "caption/708/CQRX8Caption708ServiceInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/CaptureLines.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Caption708ServiceInfo, NewTable) {
  CQRX8Caption708ServiceInfo info;
  EXPECT_EQ(info.CountActiveServices(0), 0);
  EXPECT_EQ(info.GetIndex(), 0);
  // The change flag starts at 1 even though no service is active yet.
  EXPECT_EQ(info.GetChange(), 1);
  const ServiceRecord* r = info.GetServiceRecord(5);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->serviceNumber, 5);
  EXPECT_EQ(std::memcmp(r->language, "eng", 3), 0);
  EXPECT_EQ(r->digitalCC, 1);
  EXPECT_EQ(r->line21Field, 0);
  EXPECT_EQ(info.GetDigitalCC(0), 0);  // slot 0: the line-21 service
  EXPECT_EQ(info.GetServiceNumber(63), 63);
}

TEST(Caption708ServiceInfo, SlotsOutsideTheTableAreRefused) {
  CQRX8Caption708ServiceInfo info;
  // Copied by value before the refused calls, so the IsDifferent check near the end proves that
  // none of them altered a record.
  const ServiceInfoBlock before = *info.GetServiceInfoData();
  uint8_t lang[3] = {'f', 'r', 'a'};
  ServiceRecord record = before.services[1];
  // These are the nearest values on either side of the valid range 0 to 63.
  for (int slot : {-1, 64}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(info.CountActiveServices(slot), 0);
    EXPECT_EQ(info.ResetService(slot), 0);
    EXPECT_EQ(info.SetActive(slot, 1), 0);
    EXPECT_EQ(info.SetEasyReader(slot, 1), 0);
    EXPECT_EQ(info.SetWideAspect(slot, 1), 0);
    EXPECT_EQ(info.SetDigitalCC(slot, 0), 0);
    EXPECT_EQ(info.SetLanguage(slot, lang), 0);
    EXPECT_EQ(info.SetServiceRecord(slot, &record), 0);
    // A refused slot reads as 0, the same as an inactive one; only GetServiceRecord, with its
    // nullptr, tells the two apart.
    EXPECT_EQ(info.GetActive(slot), 0);
    EXPECT_EQ(info.GetEasyReader(slot), 0);
    EXPECT_EQ(info.GetWideAspect(slot), 0);
    EXPECT_EQ(info.GetDigitalCC(slot), 0);
    EXPECT_EQ(info.GetServiceNumber(slot), 0);
    EXPECT_EQ(info.GetLanguage(slot, lang), 0);
    EXPECT_EQ(info.GetServiceRecord(slot), nullptr);
    EXPECT_EQ(info.IsServiceDifferent(slot, &record), 0);
  }
  // Null pointers are refused too.
  EXPECT_EQ(info.SetLanguage(1, nullptr), 0);
  EXPECT_EQ(info.GetLanguage(1, nullptr), 0);
  EXPECT_EQ(info.SetServiceRecord(1, nullptr), 0);
  EXPECT_EQ(info.IsDifferent(nullptr), 0);
  EXPECT_EQ(info.IsDifferent(&before), 0);
  EXPECT_EQ(lang[0], 'f');
}

TEST(Caption708ServiceInfo, SettersAndGetters) {
  CQRX8Caption708ServiceInfo info;
  const uint8_t spa[3] = {'s', 'p', 'a'};
  EXPECT_EQ(info.SetActive(7, 1), 1);
  EXPECT_EQ(info.SetEasyReader(7, 1), 1);
  EXPECT_EQ(info.SetWideAspect(7, 1), 1);
  EXPECT_EQ(info.SetDigitalCC(7, 0), 1);
  EXPECT_EQ(info.SetLanguage(7, spa), 1);
  uint8_t lang[3] = {};
  EXPECT_EQ(info.GetLanguage(7, lang), 1);
  EXPECT_EQ(std::memcmp(lang, "spa", 3), 0);
  EXPECT_EQ(info.GetActive(7), 1);
  EXPECT_EQ(info.GetEasyReader(7), 1);
  EXPECT_EQ(info.GetWideAspect(7), 1);
  EXPECT_EQ(info.GetDigitalCC(7), 0);
  // Argument 0 counts the active slots of the whole table, while another slot number reports on
  // that slot alone. With only slot 7 active, 0 gives 1, 7 gives 1 and 8 gives 0.
  EXPECT_EQ(info.CountActiveServices(0), 1);
  EXPECT_EQ(info.CountActiveServices(7), 1);
  EXPECT_EQ(info.CountActiveServices(8), 0);
  EXPECT_EQ(info.SetChange(0), 1);
  EXPECT_EQ(info.GetChange(), 0);
  // Init brings everything back.
  EXPECT_EQ(info.Init(), 1);
  EXPECT_EQ(info.CountActiveServices(0), 0);
  EXPECT_EQ(info.GetChange(), 1);
  EXPECT_EQ(info.GetDigitalCC(7), 1);
}

TEST(Caption708ServiceInfo, FindActiveServiceWalksAndWrapsTheIndex) {
  CQRX8Caption708ServiceInfo info;
  info.SetActive(3, 1);
  info.SetActive(9, 1);
  // With true the search begins at the current index, with false at the slot after it. A hit moves
  // the index to the slot found; a miss returns -1 and puts the index back to 0, so the next
  // search starts over.
  EXPECT_EQ(info.FindActiveService(true), 3);
  EXPECT_EQ(info.GetIndex(), 3);
  EXPECT_EQ(info.FindActiveService(true), 3);  // at the index itself
  EXPECT_EQ(info.FindActiveService(false), 9);
  EXPECT_EQ(info.GetIndex(), 9);
  EXPECT_EQ(info.FindActiveService(false), -1);
  EXPECT_EQ(info.GetIndex(), 0);
  // Slot 63 is the last one, so the search after it has no slot left to look at and must end as a
  // miss.
  info.SetActive(63, 1);
  info.FindActiveService(false);  // 3
  info.FindActiveService(false);  // 9
  EXPECT_EQ(info.FindActiveService(false), 63);
  EXPECT_EQ(info.FindActiveService(false), -1);
  EXPECT_EQ(info.GetIndex(), 0);
  EXPECT_EQ(info.ResetIndex(), 1);
}

TEST(Caption708ServiceInfo, SetServiceInfoWithAnEqualBlock) {
  CQRX8Caption708ServiceInfo a, b;
  a.SetActive(3, 1);
  a.SetActive(9, 1);
  b.SetActive(3, 1);
  b.SetActive(9, 1);
  // a still has its initial flag of 1, so the 0 read from it later shows that the flag was copied
  // although the result was "no change".
  b.SetChange(0);
  a.FindActiveService(false);  // index 3
  // Equal apart from bChange: no change, index kept, the flag taken over.
  EXPECT_EQ(a.SetServiceInfo(b.GetServiceInfoData()), 0);
  EXPECT_EQ(a.GetIndex(), 3);
  EXPECT_EQ(a.GetChange(), 0);
  EXPECT_EQ(a.SetServiceInfo(nullptr), 0);
  EXPECT_EQ(a.GetIndex(), 3);
  // A table may be given its own block; it counts as equal.
  EXPECT_EQ(a.SetServiceInfo(a.GetServiceInfoData()), 0);
}

TEST(Caption708ServiceInfo, SetServiceInfoWithADifferentBlock) {
  CQRX8Caption708ServiceInfo a, b;
  a.SetActive(3, 1);
  a.SetActive(9, 1);
  a.FindActiveService(false);
  b.SetActive(3, 1);
  b.SetActive(9, 1);
  b.SetChange(0);
  const uint8_t enh[3] = {'e', 'n', 'h'};
  b.SetLanguage(9, enh);
  // Only the language of slot 9 differs, which is enough to replace the table. The index falls
  // from 3 to 0, and the flag becomes 1 although the source block carries 0, so here it is set by
  // the call and not copied.
  EXPECT_EQ(a.SetServiceInfo(b.GetServiceInfoData()), 1);
  EXPECT_EQ(a.GetIndex(), 0);
  EXPECT_EQ(a.GetChange(), 1);
  uint8_t lang[3];
  a.GetLanguage(9, lang);
  EXPECT_EQ(lang[2], 'h');
  // The flags now differ, 1 in a and 0 in b, yet the blocks count as equal because bChange is left
  // out of the comparison.
  EXPECT_EQ(a.IsDifferent(b.GetServiceInfoData()), 0);
}

TEST(Caption708ServiceInfo, EveryFieldCountsAsADifference) {
  CQRX8Caption708ServiceInfo info;
  const ServiceRecord base = *info.GetServiceRecord(4);
  // Each function changes one field to a value that slot 4 does not hold by default, such as
  // service number 5 instead of 4. A field added to ServiceRecord needs an entry here to be
  // covered.
  void (*const changes[])(ServiceRecord&) = {
      [](ServiceRecord& r) { r.active = 1; },      [](ServiceRecord& r) { r.serviceNumber = 5; },
      [](ServiceRecord& r) { r.language[0] = 'f'; }, [](ServiceRecord& r) { r.language[1] = 'f'; },
      [](ServiceRecord& r) { r.language[2] = 'f'; }, [](ServiceRecord& r) { r.digitalCC = 0; },
      [](ServiceRecord& r) { r.line21Field = 1; },  [](ServiceRecord& r) { r.easyReader = 1; },
      [](ServiceRecord& r) { r.wideAspect = 1; },
  };
  for (size_t i = 0; i < sizeof changes / sizeof changes[0]; ++i) {
    // Starting from base on every pass keeps it to one difference at a time, so a failure names
    // the field that was missed.
    ServiceRecord r = base;
    changes[i](r);
    EXPECT_EQ(info.IsServiceDifferent(4, &r), 1) << i;
  }
  // Padding bytes are not fields: a record equal field by field but with
  // other bytes in the gaps is the same record.
  ServiceInfoBlock copy;
  // The fill has to come before the field assignments: it leaves 0xA5 in any padding, which a
  // memcmp of the whole block would report as a difference.
  std::memset(&copy, 0xA5, sizeof copy);
  copy.bChange = 0;
  for (int s = 0; s < 64; ++s) {
    const ServiceRecord& src = *info.GetServiceRecord(s);
    ServiceRecord& dst = copy.services[s];
    dst.active = src.active;
    dst.serviceNumber = src.serviceNumber;
    std::memcpy(dst.language, src.language, 3);
    dst.digitalCC = src.digitalCC;
    dst.line21Field = src.line21Field;
    dst.easyReader = src.easyReader;
    dst.wideAspect = src.wideAspect;
  }
  EXPECT_EQ(info.IsDifferent(&copy), 0);
  EXPECT_EQ(info.IsServiceDifferent(4, &base), 0);
}

TEST(Caption708ServiceInfo, ResetServiceKeepsTheLine21Field) {
  CQRX8Caption708ServiceInfo info;
  ServiceRecord r = *info.GetServiceRecord(2);
  r.active = 1;
  r.serviceNumber = 40;
  r.line21Field = 1;
  r.easyReader = 1;
  ASSERT_EQ(info.SetServiceRecord(2, &r), 1);
  EXPECT_EQ(info.ResetService(2), 1);
  const ServiceRecord* after = info.GetServiceRecord(2);
  EXPECT_EQ(after->active, 0);
  // The service number returns from 40 to the slot's own number, 2.
  EXPECT_EQ(after->serviceNumber, 2);
  EXPECT_EQ(after->easyReader, 0);
  EXPECT_EQ(after->line21Field, 1);
}

TEST(Caption708ServiceInfo, DebugPrint) {
  CQRX8Caption708ServiceInfo info;
  info.SetActive(0, 1);
  info.SetActive(5, 1);
  info.SetEasyReader(5, 1);
  info.SetWideAspect(5, 1);
  // The zero byte in the middle must come out as a space; printed as a plain C string, the
  // language would stop after the 'e'.
  const uint8_t lang[3] = {'e', 0, 'g'};
  info.SetLanguage(5, lang);
  info.SetChange(0);
  info.SetDebugPrintFunction(testlines::Capture);
  // The category bit 0x04 is moved up by the flag shift, so flags and shift must agree: 0x04 << 8
  // is 0x400, which is also the category each captured line carries.
  info.SetDebugFlags(0x04 << 8);
  info.SetDebugFlagShift(8);
  testlines::Lines().clear();
  info.DebugPrint();
  const std::vector<std::string> expected = {
      "      bChange: false\n",
      "      Services:\n",
      "         00: active  'eng'    \n",
      "         05: active  'e g'  digitalCC EasyReader WideAspect\n",
  };
  ASSERT_EQ(testlines::Lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(testlines::Lines()[i].text, expected[i]);
    EXPECT_EQ(testlines::Lines()[i].category, 0x04u << 8);
  }
  // Other categories, or a shift of 32, select nothing.
  testlines::Lines().clear();
  // Every bit is set except 0x04, the one that selects these lines at shift 0.
  info.SetDebugFlags(0xFFFFFFFB);
  info.SetDebugFlagShift(0);
  info.DebugPrint();
  info.SetDebugFlags(0xFFFFFFFF);
  // Shifting a 32-bit value by 32 is undefined in C++, so this shift needs an answer of its own:
  // nothing is printed even with all flags set.
  info.SetDebugFlagShift(32);
  info.DebugPrint();
  EXPECT_TRUE(testlines::Lines().empty());
  // Without a print function the lines go to standard output.
  info.SetDebugPrintFunction(nullptr);
  // The flags are still all ones from the step above, so a shift of 0 is enough to select the
  // lines again.
  info.SetDebugFlagShift(0);
  info.SetActive(5, 0);
  CaptureStdout();
  info.DebugPrint();
  EXPECT_EQ(GetCapturedStdout(),
            "      bChange: false\n      Services:\n         00: active  'eng'    \n");
}

// The up-conversion's announcement: slot 0 takes its value, the slots of the
// mask become active, every other slot inactive, whatever was set before.
TEST(Caption708ServiceInfo, SetActiveServicesSetsExactlyTheGivenSlots) {
  CQRX8Caption708ServiceInfo info;
  // Slot 0 starts at 2 so that the 1 found later shows its value was replaced, not merely left
  // non-zero.
  info.SetActive(0, 2);
  info.SetActive(3, 1);
  info.SetActive(5, 1);
  info.SetEasyReader(7, 1);  // touched, inactive
  // Bit n stands for slot n, and the 64-bit operand is needed to reach bit 63. Slot 3 was active
  // but is not in the mask, so it must be switched off.
  info.SetActiveServices(1, uint64_t{1} << 5 | uint64_t{1} << 9 | uint64_t{1} << 63 | 1);
  for (int slot = 0; slot < CQRX8Caption708ServiceInfo::kServices; ++slot) {
    const int want = slot == 0 ? 1 : (slot == 5 || slot == 9 || slot == 63) ? 1 : 0;
    EXPECT_EQ(want, info.GetActive(slot)) << slot;
  }
  EXPECT_EQ(4, info.CountActiveServices(0));
  // Only the active field is rewritten; the other settings of an inactive slot survive.
  EXPECT_EQ(1, info.GetEasyReader(7));
  info.SetActiveServices(0, 0);
  EXPECT_EQ(0, info.CountActiveServices(0));
  EXPECT_EQ(-1, info.FindActiveService(true));
}

namespace {

// Field by field, as the tables compare records.
bool SameRecords(const CQRX8Caption708ServiceInfo& a, const CQRX8Caption708ServiceInfo& b) {
  // The search index is not part of this comparison, so the caller has to check it separately.
  for (int slot = 0; slot < CQRX8Caption708ServiceInfo::kServices; ++slot) {
    if (a.IsServiceDifferent(slot, b.GetServiceRecord(slot))) return false;
  }
  return a.GetChange() == b.GetChange();
}

}  // namespace

// Taking another table whole or by its touched slots gives the same table and
// the same answer, whatever was done to either before (line21Field included,
// which a slot's reset keeps).
TEST(Caption708ServiceInfo, TakingATableMatchesTakingItsBlock) {
  // from is the source, byTable takes it through the table overload, and byBlock takes it through
  // the raw block.
  CQRX8Caption708ServiceInfo from, byTable, byBlock;
  {
    // A line-21 slot reset keeps its field: it still differs from a new one.
    CQRX8Caption708ServiceInfo kept, fresh;
    ServiceRecord r = *kept.GetServiceRecord(2);
    r.line21Field = 1;
    kept.SetServiceRecord(2, &r);
    kept.ResetService(2);
    // Both tables have slot 2 inactive and differ only in line21Field, so skipping a slot because
    // it was reset would wrongly report no change.
    EXPECT_EQ(1, kept.SetServiceInfo(fresh));
    EXPECT_EQ(0, kept.GetServiceRecord(2)->line21Field);
  }
  // The fixed seed makes each run repeat the same steps, so a reported step number can be
  // reproduced. The upper bits are used because the low bits of such a generator repeat after
  // short periods.
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 4000; ++step) {
    // About one edit in three goes to the receiving table, so both sides drift away from their
    // defaults.
    CQRX8Caption708ServiceInfo& t = next(3) == 0 ? byTable : from;
    // Gives the eight slots 0, 9, 18 and so on up to 63. Keeping to so few makes edits to both
    // tables often meet in the same slot, and both ends of the table are included.
    const int slot = static_cast<int>(next(8)) * 9 % 64;
    switch (next(7)) {
      case 0: t.SetActive(slot, static_cast<int>(next(2))); break;
      case 1: t.ResetService(slot); break;
      case 2: {
        ServiceRecord r = *t.GetServiceRecord(slot);
        r.line21Field = static_cast<uint8_t>(next(2));
        t.SetServiceRecord(slot, &r);
        break;
      }
      case 3: t.SetEasyReader(slot, static_cast<int>(next(2))); break;
      // Init is held to one in eight of these draws, since frequent resets would wipe out the
      // differences the edits build up.
      case 4: if (next(8) == 0) t.Init(); break;
      case 5: t.SetChange(static_cast<int>(next(2))); break;
      default: {
        // Both copies start equal, then take from the same table.
        byBlock.SetServiceInfo(byTable.GetServiceInfoData());
        // Has to follow SetServiceInfo, which leaves the flag at 1 when records differed. If
        // byTable's flag is 0 at that point, the two copies would otherwise not start equal.
        byBlock.SetChange(byTable.GetChange());
        ASSERT_TRUE(SameRecords(byTable, byBlock)) << step;
        const int a = byTable.SetServiceInfo(from);
        const int b = byBlock.SetServiceInfo(from.GetServiceInfoData());
        ASSERT_EQ(a, b) << step;
        ASSERT_TRUE(SameRecords(byTable, byBlock)) << step;
        ASSERT_EQ(byTable.GetIndex(), byBlock.GetIndex()) << step;
        // Whatever the call answered, the receiver now holds the source's records.
        ASSERT_EQ(0, byTable.IsDifferent(from.GetServiceInfoData())) << step;
        ASSERT_EQ(byTable.CountActiveServices(0), from.CountActiveServices(0)) << step;
      }
    }
  }
}
