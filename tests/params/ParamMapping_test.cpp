// The mapping build: 45 generic parameters with the variant each selector
// value picks, in the surrogate map and the proxy map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "classes/config/params/CProxyMap.h"
#include "classes/config/params/CSurrogateMap.h"
#include "classes/config/params/GenericParams.h"
#include "classes/config/params/MappingDescriptorFactory.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Each test calls this first so that it also works when run alone. After the first complete build,
// further calls change nothing.
void Build() { MappingDescriptorFactory::Instance().CreateMappingDescriptors(); }

struct Counts {
  size_t selector = 0, universal = 0, input = 0;
};

// Sums the entries over all generics of each family. The map pointers are dereferenced unchecked,
// which holds as long as the generic lists contain just parameters with a map;
// eParamID_DefaultGateway, for which GetSelectorMap returns null, may not be added to them.
Counts SurrogateCounts() {
  const CSurrogateMap& s = CSurrogateMap::Instance();
  Counts c;
  c.selector = s.GetSelectorMap(eParamID_OutputFormat)->size();
  for (eParamID g : generic_params::kProcAmp) c.selector += s.GetSelectorMap(g)->size();
  for (eParamID g : generic_params::kOutputTiming) c.selector += s.GetSelectorMap(g)->size();
  for (eParamID g : generic_params::kNetwork) c.selector += s.GetSelectorMap(g)->size();
  for (eParamID g : generic_params::kAudio) c.input += s.GetInputMap(g)->size();
  c.universal = s.GetUniversalMap().size();
  return c;
}

// Runs first: builders on several threads at once make one build, and none
// returns before it is complete.
TEST(ParamMapping, OneBuildWhateverTheThreads) {
  // The threads spin on this flag until all have been started, so that their calls to Build
  // overlap as much as possible instead of running one after the other.
  std::atomic<bool> go{false};
  std::atomic<int> complete{0};
  std::vector<std::thread> builders;
  CaptureStderr();
  for (int i = 0; i < 8; ++i) {
    builders.emplace_back([&] {
      while (!go) std::this_thread::yield();
      Build();
      const Counts c = SurrogateCounts();
      // Each thread checks the totals right after its own call. A caller that returned while
      // another thread was still building would see smaller numbers and not be counted.
      if (g_mappingDescriptors.size() == 45 && c.selector == 69 && c.universal == 33 && c.input == 165) ++complete;
    });
  }
  go = true;
  for (auto& t : builders) t.join();
  // The pattern has to match the whole captured text, so a second build, which would log a second
  // line, fails here. So would a build made earlier in the process, since this one would then
  // print nothing.
  EXPECT_THAT(GetCapturedStderr(), testing::MatchesRegex("::CreateMappingDescriptors completed in [0-9]+ ms\n"));
  EXPECT_EQ(8, complete.load());
}

TEST(ParamMapping, ASecondBuildChangesNothing) {
  // This first call makes sure that the maps are built when the test runs alone. Only the repeated
  // call is captured, and it must be silent.
  Build();
  CaptureStderr();
  Build();
  EXPECT_EQ("", GetCapturedStderr());
  ASSERT_EQ(45u, g_mappingDescriptors.size());
  for (const auto& entry : g_mappingDescriptors) EXPECT_EQ(entry.first, entry.second->GetParamID());
  EXPECT_EQ(1u, g_mappingDescriptors.count(eParamID_DefaultGateway));  // a generic without pairs
}

TEST(ParamMapping, PairCounts) {
  Build();
  const Counts c = SurrogateCounts();
  EXPECT_EQ(69u, c.selector);  // 3 + 5 x 6 + 3 x 10 + 2 x 3
  EXPECT_EQ(33u, c.universal);
  EXPECT_EQ(165u, c.input);  // 33 x 5
  // The proxy map must hold as many pairs as the surrogate map, since both are filled by the same
  // build.
  EXPECT_EQ(69u, CProxyMap::Instance().SelectorPairCount());
  EXPECT_EQ(33u, CProxyMap::Instance().UniversalPairCount());
}

TEST(ParamMapping, SurrogateMaps) {
  Build();
  const CSurrogateMap& s = CSurrogateMap::Instance();
  // Selectors 1 and 2 lead to variants 3 and 2, so the variant of an output format cannot be
  // worked out as selector plus one.
  EXPECT_EQ((CSurrogateMap::SelectorMap{{0, static_cast<eParamID>(0x01010100)},
                                        {1, static_cast<eParamID>(0x01010300)},
                                        {2, static_cast<eParamID>(0x01010200)}}),
            *s.GetSelectorMap(eParamID_OutputFormat));
  const CSurrogateMap::SelectorMap& timing = *s.GetSelectorMap(eParamID_OutputTimingFinePhase);
  EXPECT_EQ(10u, timing.size());
  // For the timings the variant byte is the selector plus one: 0 gives 0x06040100 and 9 gives
  // 0x06040A00.
  EXPECT_EQ(static_cast<eParamID>(0x06040100), timing.at(0));
  EXPECT_EQ(static_cast<eParamID>(0x06040A00), timing.at(9));
  EXPECT_EQ(0u, timing.count(10));  // "Uninitialized"
  EXPECT_EQ(static_cast<eParamID>(0x0A040600), s.GetSelectorMap(eParamID_ProcAmpHue)->at(5));
  EXPECT_EQ(static_cast<eParamID>(0x32030300), s.GetSelectorMap(eParamID_SubnetMask)->at(2));
  // Universal variants carry 0xFF in the variant byte, while the per-input variants of inputs 0 to
  // 4 carry 1 to 5.
  EXPECT_EQ(static_cast<eParamID>(0x0402FF00), s.GetUniversalMap().at(eParamID_AudioDelay));
  EXPECT_EQ(static_cast<eParamID>(0x04020100), s.GetInputMap(eParamID_AudioDelay)->at(0));
  EXPECT_EQ(static_cast<eParamID>(0x04020500), s.GetInputMap(eParamID_AudioDelay)->at(4));
  EXPECT_EQ(static_cast<eParamID>(0x1508FF00), s.GetUniversalMap().at(eParamID_AudioPhaseChannel8));
  EXPECT_EQ(nullptr, s.GetSelectorMap(eParamID_DefaultGateway));
  EXPECT_EQ(nullptr, s.GetInputMap(eParamID_ProcAmpHue));
}

TEST(ParamMapping, ProxyLookups) {
  Build();
  const CProxyMap& p = CProxyMap::Instance();
  // Each case holds the lookup's result beside the expected identifier. Three kinds of miss must
  // return the generic itself: a selector without a pair, such as 10 or 3, a parameter of another
  // family, and a generic without pairs.
  struct Case {
    eParamID got, want;
  } cases[] = {
      {p.GetOutputTimingProxy(eParamID_OutputTimingHorizontal, 10), eParamID_OutputTimingHorizontal},
      {p.GetOutputTimingProxy(eParamID_OutputTimingHorizontal, 0), eParamID_OutputTimingHorizontal_1},
      {p.GetProcAmpProxy(eParamID_ProcAmpHue, 5), eParamID_ProcAmpHue_DualLink},
      {p.GetProcAmpProxy(eParamID_OutputFormat, 0), eParamID_OutputFormat},
      {p.GetUniversalProxy(eParamID_AudioDelay), eParamID_AudioDelay_Universal},
      {p.GetUniversalProxy(eParamID_ProcAmpHue), eParamID_ProcAmpHue},
      {p.GetNetworkProxy(eParamID_DefaultGateway, 1), eParamID_DefaultGateway},
      {p.GetNetworkProxy(eParamID_IPAddress, 1), eParamID_IPAddress_2},
      {p.GetNetworkProxy(eParamID_IPAddress, 3), eParamID_IPAddress},
      {p.GetOutputFormatProxy(eParamID_OutputFormat, 1), eParamID_OutputFormat_3},
      {p.GetOutputFormatProxy(eParamID_OutputFormat, 2), eParamID_OutputFormat_2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

// The singletons live as long as the process, so these four adds must all be refused. One that
// took effect would also upset the counts in tests that run later.
TEST(ParamMapping, AddsNeverReplaceAndKeepToTheirFamily) {
  Build();
  CSurrogateMap& s = CSurrogateMap::Instance();
  // eParamID_OutputFormat does not belong to the ProcAmp family, so selector 7 must not appear in
  // its map, although that key is still free.
  s.AddProcAmpSurrogate(eParamID_OutputFormat, 7, eParamID_OutputFormat_2);
  // The family is right this time but selector 0 is taken, and the pair already stored wins.
  s.AddOutputFormatSurrogate(eParamID_OutputFormat, 0, eParamID_OutputFormat_2);
  s.AddUniversalSurrogate(eParamID_ProcAmpHue, eParamID_ProcAmpHue_SDI1);
  CProxyMap::Instance().AddNetworkProxy(eParamID_IPAddress, 0, eParamID_IPAddress_3);
  EXPECT_EQ(3u, s.GetSelectorMap(eParamID_OutputFormat)->size());
  EXPECT_EQ(eParamID_OutputFormat_1, s.GetSelectorMap(eParamID_OutputFormat)->at(0));
  EXPECT_EQ(0u, s.GetUniversalMap().count(eParamID_ProcAmpHue));
  EXPECT_EQ(eParamID_IPAddress_1, CProxyMap::Instance().GetNetworkProxy(eParamID_IPAddress, 0));
  EXPECT_EQ(69u, SurrogateCounts().selector);
}

}  // namespace
