// The mapping as this process has it: the singletons exist, nothing has
// built the pairs.
#include <gtest/gtest.h>

#include "classes/config/params/CProxyMap.h"
#include "classes/config/params/CSurrogateMap.h"
#include "classes/config/params/MappingDescriptorFactory.h"

namespace {

// Without a stored pair each proxy lookup returns the generic it was given, so callers get a
// usable identifier before the build. Fetching the singletons must not start the build themselves.
TEST(ParamMappingEmpty, EveryLookupGivesTheGenericBack) {
  const CProxyMap& proxies = CProxyMap::Instance();
  EXPECT_EQ(eParamID_IPAddress, proxies.GetNetworkProxy(eParamID_IPAddress, 1));
  EXPECT_EQ(eParamID_OutputFormat, proxies.GetOutputFormatProxy(eParamID_OutputFormat, 0));
  EXPECT_EQ(eParamID_OutputTimingVertical, proxies.GetOutputTimingProxy(eParamID_OutputTimingVertical, 3));
  EXPECT_EQ(eParamID_ProcAmpHue, proxies.GetProcAmpProxy(eParamID_ProcAmpHue, 5));
  EXPECT_EQ(eParamID_AudioDelay, proxies.GetUniversalProxy(eParamID_AudioDelay));
  EXPECT_EQ(0u, proxies.SelectorPairCount());
  EXPECT_EQ(0u, proxies.UniversalPairCount());

  const CSurrogateMap& surrogates = CSurrogateMap::Instance();
  // The map of a known generic exists before it has entries, so the pointer is not null and only
  // the contents are missing. Null is the answer for a parameter outside the family, as opposed to
  // one whose pairs are not yet there.
  ASSERT_NE(nullptr, surrogates.GetSelectorMap(eParamID_OutputFormat));
  EXPECT_TRUE(surrogates.GetSelectorMap(eParamID_OutputFormat)->empty());
  ASSERT_NE(nullptr, surrogates.GetInputMap(eParamID_AudioDelay));
  EXPECT_TRUE(surrogates.GetInputMap(eParamID_AudioDelay)->empty());
  EXPECT_TRUE(surrogates.GetUniversalMap().empty());
  EXPECT_TRUE(g_mappingDescriptors.empty());
}

}  // namespace
