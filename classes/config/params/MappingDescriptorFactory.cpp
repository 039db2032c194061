/*
 * Turns a static table of generic parameters into heap-allocated mapping descriptors and files
 * each one under its generic identifier in g_mappingDescriptors. CreateMappingDescriptors guards
 * Build with a once flag; Build walks the table in order, and Register passes each row's variants
 * to the Add calls that suit its family. A variant's place in its row is the selector value that
 * picks it, so the order of the table's inner lists carries meaning.
 */
#include "classes/config/params/MappingDescriptorFactory.h"

#include <cstdio>
#include <mutex>

#include "platform/kr9/CTimeVal.h"

// Binding a reference to a heap object means no destructor runs at exit, so code in static
// destructors can still look descriptors up. The binding itself happens during dynamic
// initialisation, so static initialisers in other source files can't rely on it.
std::map<eParamID, ParamMappingDescriptor*>& g_mappingDescriptors =
    *new std::map<eParamID, ParamMappingDescriptor*>();

namespace {

// Made during static initialisation, never deleted.
[[maybe_unused]] MappingDescriptorFactory& g_mappingFactory = MappingDescriptorFactory::Instance();

// Which selector picks a generic's variant.
enum class Family { kOutputFormat, kAudio, kOutputTiming, kProcAmp, kNetwork, kNone };

// Variants by selector value (audio: by video input).
constexpr int kVariantCount[] = {3, 5, 10, 6, 3, 0};

// Slots beyond the family's count are zero-filled by aggregate initialisation, and Register
// doesn't read them.
struct MappingRow {
  eParamID generic;
  Family family;
  eParamID variants[10];
  eParamID universal;  // audio only
};

// KR9_AUDIO(AudioDelay) pastes together the generic, its five per-input copies and
// eParamID_AudioDelay_Universal. The copies must stay in the order of kVideoInput, SDI 1 at 0 to
// Component at 4.
#define KR9_AUDIO(g)                                                                                             \
  {eParamID_##g, Family::kAudio,                                                                                 \
   {eParamID_##g##_SDI1, eParamID_##g##_SDI2, eParamID_##g##_Composite, eParamID_##g##_SVideo,                   \
    eParamID_##g##_Component},                                                                                   \
   eParamID_##g##_Universal}
// The suffix is one more than the selector value: detected format 1, 1080i 59.94, takes the _2
// copy.
#define KR9_TIMING(g)                                                                                            \
  {eParamID_##g, Family::kOutputTiming,                                                                          \
   {eParamID_##g##_1, eParamID_##g##_2, eParamID_##g##_3, eParamID_##g##_4, eParamID_##g##_5, eParamID_##g##_6,  \
    eParamID_##g##_7, eParamID_##g##_8, eParamID_##g##_9, eParamID_##g##_10},                                    \
   eParamID_##g}
// The last field merely repeats the generic, since Register reads universal for audio rows alone.
#define KR9_PROCAMP(g)                                                                                           \
  {eParamID_##g, Family::kProcAmp,                                                                               \
   {eParamID_##g##_SDI1, eParamID_##g##_SDI2, eParamID_##g##_Composite, eParamID_##g##_SVideo,                   \
    eParamID_##g##_Component, eParamID_##g##_DualLink},                                                          \
   eParamID_##g}
// The three copies line up with kIPConfig: 0 default, 1 DHCP, 2 static.
#define KR9_NETWORK(g) \
  {eParamID_##g, Family::kNetwork, {eParamID_##g##_1, eParamID_##g##_2, eParamID_##g##_3}, eParamID_##g}

// In build order. Frame-rate family: 0 "59.94 / 23.98", 1 "50 / 25", 2 "60 / 24".
// Proc-amp maps also pair 5 with the dual-link copy, a value the video input
// selector does not offer. Detected output format 10 ("Uninitialized") has
// no pair. The default gateway has no variant to follow.
const MappingRow kMappingTable[] = {
    {eParamID_OutputFormat, Family::kOutputFormat,
     {eParamID_OutputFormat_1, eParamID_OutputFormat_3, eParamID_OutputFormat_2}, eParamID_OutputFormat},
    KR9_AUDIO(AudioInputSelect),
    KR9_AUDIO(AudioMapChannel1),
    KR9_AUDIO(AudioMapChannel2),
    KR9_AUDIO(AudioMapChannel3),
    KR9_AUDIO(AudioMapChannel4),
    KR9_AUDIO(AudioMapChannel5),
    KR9_AUDIO(AudioMapChannel6),
    KR9_AUDIO(AudioMapChannel7),
    KR9_AUDIO(AudioMapChannel8),
    KR9_AUDIO(AudioMapStereoCh1_2),
    KR9_AUDIO(AudioMapStereoCh3_4),
    KR9_AUDIO(AudioMapStereoCh5_6),
    KR9_AUDIO(AudioMapStereoCh7_8),
    KR9_AUDIO(AudioDelay),
    KR9_AUDIO(AudioSRCBypass),
    KR9_TIMING(OutputTimingHorizontal),
    KR9_TIMING(OutputTimingVertical),
    KR9_TIMING(OutputTimingFinePhase),
    KR9_PROCAMP(ProcAmpEnable),
    KR9_PROCAMP(ProcAmpBlackYCGain),
    KR9_PROCAMP(ProcAmpBlackYCOffset),
    KR9_PROCAMP(ProcAmpHue),
    KR9_PROCAMP(ProcAmpSat),
    KR9_AUDIO(AudioLevelAdjustEnable),
    KR9_AUDIO(AudioLevelChannel1),
    KR9_AUDIO(AudioLevelChannel2),
    KR9_AUDIO(AudioLevelChannel3),
    KR9_AUDIO(AudioLevelChannel4),
    KR9_AUDIO(AudioLevelChannel5),
    KR9_AUDIO(AudioLevelChannel6),
    KR9_AUDIO(AudioLevelChannel7),
    KR9_AUDIO(AudioLevelChannel8),
    KR9_AUDIO(AudioPhaseAdjustEnable),
    KR9_AUDIO(AudioPhaseChannel1),
    KR9_AUDIO(AudioPhaseChannel2),
    KR9_AUDIO(AudioPhaseChannel3),
    KR9_AUDIO(AudioPhaseChannel4),
    KR9_AUDIO(AudioPhaseChannel5),
    KR9_AUDIO(AudioPhaseChannel6),
    KR9_AUDIO(AudioPhaseChannel7),
    KR9_AUDIO(AudioPhaseChannel8),
    KR9_NETWORK(IPAddress),
    KR9_NETWORK(SubnetMask),
    {eParamID_DefaultGateway, Family::kNone, {}, eParamID_DefaultGateway},
};

#undef KR9_AUDIO
#undef KR9_TIMING
#undef KR9_PROCAMP
#undef KR9_NETWORK

// The 45 rows are 1 output format, 33 audio, 3 timing, 5 proc-amp, 2 network and the gateway. A
// new row needs kGenericCount raised with it.
static_assert(sizeof kMappingTable / sizeof kMappingTable[0] == MappingDescriptorFactory::kGenericCount,
              "one row per generic parameter");

// Each family adds its proxies before its surrogates. Audio has one universal proxy and one
// universal surrogate, then a surrogate per video input, 7 calls in all; a proc-amp row makes 12,
// six of each kind.
void Register(ParamMappingDescriptor* d, const MappingRow& row) {
  // The enumerator's position is the index, so Family and kVariantCount must keep the same order.
  const int n = kVariantCount[static_cast<int>(row.family)];
  switch (row.family) {
    case Family::kOutputFormat:
      for (int v = 0; v < n; ++v) d->AddOutputFormatProxy(v, row.variants[v]);
      for (int v = 0; v < n; ++v) d->AddOutputFormatSurrogate(v, row.variants[v]);
      break;
    case Family::kAudio:
      d->AddUniversalProxy(row.universal);
      d->AddUniversalSurrogate(row.universal);
      for (int v = 0; v < n; ++v) d->AddInputSurrogate(v, row.variants[v]);
      break;
    case Family::kOutputTiming:
      for (int v = 0; v < n; ++v) d->AddOutputTimingProxy(v, row.variants[v]);
      for (int v = 0; v < n; ++v) d->AddOutputTimingSurrogate(v, row.variants[v]);
      break;
    case Family::kProcAmp:
      for (int v = 0; v < n; ++v) d->AddProcAmpProxy(v, row.variants[v]);
      for (int v = 0; v < n; ++v) d->AddProcAmpSurrogate(v, row.variants[v]);
      break;
    case Family::kNetwork:
      for (int v = 0; v < n; ++v) d->AddNetworkProxy(v, row.variants[v]);
      for (int v = 0; v < n; ++v) d->AddNetworkSurrogate(v, row.variants[v]);
      break;
    case Family::kNone:
      break;
  }
}

}  // namespace

MappingDescriptorFactory& MappingDescriptorFactory::Instance() {
  // Initialisation of a local static is thread-safe, so concurrent first callers get the same
  // object.
  static MappingDescriptorFactory* instance = new MappingDescriptorFactory();
  return *instance;
}

MappingDescriptorFactory::MappingDescriptorFactory() {}
MappingDescriptorFactory::~MappingDescriptorFactory() {}

void MappingDescriptorFactory::CreateMappingDescriptors() {
  // A mapper made on another thread during the build waits here rather than
  // reading half-filled maps.
  static std::once_flag once;
  // Build's writes are visible to any thread that has returned from this call.
  std::call_once(once, [this] { Build(); });
}

void MappingDescriptorFactory::Build() {
  // Any entry already in the map makes Build leave it alone and print nothing.
  if (!g_mappingDescriptors.empty()) return;
  CTimeVal watch;
  for (const MappingRow& row : kMappingTable) {
    ParamMappingDescriptor* d = new ParamMappingDescriptor(row.generic);
    Register(d, row);
    // Filed only once its pairs are registered. Assignment replaces an earlier pointer, so a
    // generic may have just one row.
    g_mappingDescriptors[row.generic] = d;
  }
  fprintf(stderr, "::CreateMappingDescriptors completed in %ld ms\n", static_cast<long>(watch.get_elapsed_ms()));
}
