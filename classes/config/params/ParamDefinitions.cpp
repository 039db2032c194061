/*
 * Holds the compile-time tables that describe the device's parameters: titles, ranges, defaults,
 * units and choice lists, plus a smaller table of attribute names. The choice lists come first
 * because the definition rows refer to them. Callers reach the tables only through the two lookup
 * functions at the end, which scan from the first row and return a pointer into static storage, or
 * nullptr when nothing matches. A compile-time check keeps the definitions ascending and free of
 * duplicates. The data is constant, so lookups from several threads need no lock.
 */
#include "classes/config/params/ParamDefinitions.h"

namespace {

// ---- Choice lists ---------------------------------------------------------

constexpr EnumValueRow kOffOn[] = {{0, "Off", "Off"}, {1, "On", "On"}};

// Output formats by frame-rate family: the generic row offers all twelve.
constexpr EnumValueRow kOutputFormatAll[] = {
    {0, "INPUT", "Follow INPUT"},     {1, "FollwREF", "Follow REF"},  {2, "1080i 60", "HD 1080i 60"},
    {3, "1080i 59", "HD 1080i 59.94"}, {4, "1080i 50", "HD 1080i 50"}, {5, "1080pS24", "1080pSF 24 "},
    {6, "1080pS23", "1080pSF 23.98"},  {7, "720p 60", "HD 720p 60"},   {8, "720p 59", "HD 720p 59.94"},
    {9, "720p 50", "HD 720p 50"},      {10, "525 59", "SD 525   59.94"}, {11, "625 50", "SD 625   50"},
};
// 59.94 Hz and 23.98 Hz formats.
constexpr EnumValueRow kOutputFormat59[] = {
    {0, "INPUT", "Follow INPUT"},     {1, "FollwREF", "Follow REF"},    {3, "1080i 59", "HD 1080i 59.94"},
    {6, "1080pS23", "1080pSF 23.98"}, {8, "720p 59", "HD 720p 59.94"}, {10, "525 59", "SD 525   59.94"},
};
// 60 Hz and 24 Hz formats.
constexpr EnumValueRow kOutputFormat60[] = {
    {0, "INPUT", "Follow INPUT"}, {1, "FollwREF", "Follow REF"}, {2, "1080i 60", "HD 1080i 60"},
    {5, "1080pS24", "1080pSF 24 "}, {7, "720p 60", "HD 720p 60"},
};
// 50 Hz and 25 Hz formats.
constexpr EnumValueRow kOutputFormat50[] = {
    {0, "INPUT", "Follow INPUT"}, {1, "FollwREF", "Follow REF"}, {4, "1080i 50", "HD 1080i 50"},
    {9, "720p 50", "HD 720p 50"}, {11, "625 50", "SD 625   50"},
};

// Each row holds the stored value, a short label and a long one. The value also serves as the
// index into the audio and proc-amp variants of the mapping table: 2, Composite, leads to
// eParamID_AudioDelay_Composite and eParamID_ProcAmpHue_Composite. Renumbering an input here
// therefore means reordering those variant lists as well, or settings would be read for the wrong
// input.
constexpr EnumValueRow kVideoInput[] = {
    {0, "SDI 1", "SDI 1"}, {1, "SDI 2", "SDI 2"}, {2, "Cmposite", "Composite"},
    {3, "S-Video", "S-Video"}, {4, "Cmponent", "Component"},
};

// Values 0 to 3 name a physical or embedded source. Values 4 and 5 name a map instead, and the
// source of each output channel or pair then comes from the parameters that use kAudioChannel or
// kAudioPair.
constexpr EnumValueRow kAudioInput[] = {
    {0, "AESUnbal", "AES unbal"},   {1, "Analog", "Analog"},        {2, "Embed S1", "Embed. SDI 1"},
    {3, "Embed S2", "Embed. SDI 2"}, {4, "Ch Map", "Channel Map"}, {5, "Str Map", "Stereo Map"},
};

// Source of one output audio channel.
constexpr EnumValueRow kAudioChannel[] = {
    {0, "Mute", "Mute"},
    {1, "AES Ch1", "AES Ch1"},       {2, "AES Ch2", "AES Ch2"},       {3, "AES Ch3", "AES Ch3"},
    {4, "AES Ch4", "AES Ch4"},       {5, "AES Ch5", "AES Ch5"},       {6, "AES Ch6", "AES Ch6"},
    {7, "AES Ch7", "AES Ch7"},       {8, "AES Ch8", "AES Ch8"},
    {9, "Anlg Ch1", "Analog Ch1"},   {10, "Anlg Ch2", "Analog Ch2"},  {11, "Anlg Ch3", "Analog Ch3"},
    {12, "Anlg Ch4", "Analog Ch4"},  {13, "Anlg Ch5", "Analog Ch5"},  {14, "Anlg Ch6", "Analog Ch6"},
    {15, "Anlg Ch7", "Analog Ch7"},  {16, "Anlg Ch8", "Analog Ch8"},
    {17, "S 1 Ch1", "SDI 1 Ch1"},    {18, "S 1 Ch2", "SDI 1 Ch2"},    {19, "S 1 Ch3", "SDI 1 Ch3"},
    {20, "S 1 Ch4", "SDI 1 Ch4"},    {21, "S 1 Ch5", "SDI 1 Ch5"},    {22, "S 1 Ch6", "SDI 1 Ch6"},
    {23, "S 1 Ch7", "SDI 1 Ch7"},    {24, "S 1 Ch8", "SDI 1 Ch8"},
    {25, "S 2 Ch1", "SDI 2 Ch1"},    {26, "S 2 Ch2", "SDI 2 Ch2"},    {27, "S 2 Ch3", "SDI 2 Ch3"},
    {28, "S 2 Ch4", "SDI 2 Ch4"},    {29, "S 2 Ch5", "SDI 2 Ch5"},    {30, "S 2 Ch6", "SDI 2 Ch6"},
    {31, "S 2 Ch7", "SDI 2 Ch7"},    {32, "S 2 Ch8", "SDI 2 Ch8"},
    {33, "S 1 Ch9", "SDI 1 Ch9"},    {34, "S 1 Ch10", "SDI 1 Ch10"},  {35, "S 1 Ch11", "SDI 1 Ch11"},
    {36, "S 1 Ch12", "SDI 1 Ch12"},  {37, "S 1 Ch13", "SDI 1 Ch13"},  {38, "S 1 Ch14", "SDI 1 Ch14"},
    {39, "S 1 Ch15", "SDI 1 Ch15"},  {40, "S 1 Ch16", "SDI 1 Ch16"},
    {41, "S 2 Ch9", "SDI 2 Ch9"},    {42, "S 2 Ch10", "SDI 2 Ch10"},  {43, "S 2 Ch11", "SDI 2 Ch11"},
    {44, "S 2 Ch12", "SDI 2 Ch12"},  {45, "S 2 Ch13", "SDI 2 Ch13"},  {46, "S 2 Ch14", "SDI 2 Ch14"},
    {47, "S 2 Ch15", "SDI 2 Ch15"},  {48, "S 2 Ch16", "SDI 2 Ch16"},
};

// Source of one output stereo pair.
#define KR9_AUDIO_PAIR_TAIL                                                                          \
  {6, "AnlCh3/4", "Analog Ch3/4"}, {7, "AnlCh5/6", "Analog Ch5/6"}, {8, "AnlCh7/8", "Analog Ch7/8"},  \
  {9, "S1 Ch1/2", "SDI 1 Ch1/2"},    {10, "S1 Ch3/4", "SDI 1 Ch3/4"},    {11, "S1 Ch5/6", "SDI 1 Ch5/6"},     \
  {12, "S1 Ch7/8", "SDI 1 Ch7/8"},   {13, "S2 Ch1/2", "SDI 2 Ch1/2"},    {14, "S2 Ch3/4", "SDI 2 Ch3/4"},     \
  {15, "S2 Ch5/6", "SDI 2 Ch5/6"},   {16, "S2 Ch7/8", "SDI 2 Ch7/8"},    {17, "S1  9/10", "SDI 1 Ch9/10"},    \
  {18, "S1 11/12", "SDI 1 Ch11/12"}, {19, "S1 13/14", "SDI 1 Ch13/14"}, {20, "S1 15/16", "SDI 1 Ch15/16"},   \
  {21, "S2  9/10", "SDI 2 Ch9/10"},  {22, "S2 11/12", "SDI 2 Ch11/12"}, {23, "S2 13/14", "SDI 2 Ch13/14"},   \
  {24, "S2 15/16", "SDI 2 Ch15/16"}
// Rows 0 to 4 of both pair lists. An array initialiser can't splice in another array, so the
// shared rows are macros placed around row 5, the one row in which the lists differ. Neither macro
// ends in a comma; the place of use supplies it.
#define KR9_AUDIO_PAIR_HEAD                                                                          \
  {0, "Mute", "Mute"}, {1, "AESCh1/2", "AES Ch1/2"}, {2, "AESCh3/4", "AES Ch3/4"},                    \
  {3, "AESCh5/6", "AES Ch5/6"}, {4, "AESCh7/8", "AES Ch7/8"}
// The parts join into 25 rows with values 0 to 24. Above 0, pair p stands for channels 2p-1 and 2p
// of kAudioChannel: pair 5 is channels 9 and 10, Analog Ch1 and Ch2, and pair 21 is channels 41
// and 42, SDI 2 Ch9 and Ch10. In both lists channels 9 to 16 of the SDI inputs come after channels
// 1 to 8 of both, so an input's sixteen channels don't form one run: SDI 2 Ch7/8 is 16 but SDI 2
// Ch9/10 is 21. Keep the two lists in step when adding sources.
constexpr EnumValueRow kAudioPair[] = {KR9_AUDIO_PAIR_HEAD, {5, "AnlCh1/2", "Analog Ch1/2"}, KR9_AUDIO_PAIR_TAIL};
// The Ch5/6 pair's list spells its first analog pair with a capital H.
constexpr EnumValueRow kAudioPairCh5_6[] = {KR9_AUDIO_PAIR_HEAD, {5, "AnlCH1/2", "Analog Ch1/2"},
                                            KR9_AUDIO_PAIR_TAIL};
#undef KR9_AUDIO_PAIR_HEAD
#undef KR9_AUDIO_PAIR_TAIL

// The value picks the output format variant, and it does not follow the variants' suffixes: 0
// leads to OutputFormat_1, 1 to OutputFormat_3 and 2 to OutputFormat_2. The family lists keep the
// numbers of kOutputFormatAll and so have gaps. With 0 here the choices are 0, 1, 3, 6, 8 and 10,
// and 8 means 720p 59.94 in the generic list too. Because of the gaps, a format value must be
// matched against the rows and not used as an index into a family list.
constexpr EnumValueRow kFrameRates[] = {
    {0, "59/23", "59.94 / 23.98"}, {1, "50/25", "50 / 25"}, {2, "60/24", "60 / 24"}};

// Runs the opposite way to kOffOn because the parameter behind it is a bypass,
// eParamID_AudioSRCBypass, while its title speaks of the conversion. A stored 1 bypasses the
// converter and so reads Off; the default 0 reads On. Swapping in kOffOn would show the user the
// reverse of the real state.
constexpr EnumValueRow kSampleRateConv[] = {{0, "On", "On"}, {1, "Off", "Off"}};
// Labels of the switch over all eight channel levels. The levels themselves are separate numeric
// parameters from -36 to 36 with a default of 0, so choosing Unity is a different thing from
// setting the levels to 0.
constexpr EnumValueRow kLevelAdjust[] = {{0, "Unity", "Unity"}, {1, "Adjust", "Adjust"}};
// Labels of the switch over all channels, whereas kPhase labels each single channel. Normal is 0
// in both, but 1 means Adjust here and Invert there, so the lists can't be merged.
constexpr EnumValueRow kPhaseAdjust[] = {{0, "Normal", "Normal"}, {1, "Adjust", "Adjust"}};
// Shared by the eight channel phase parameters, each of which defaults to 0, Normal.
constexpr EnumValueRow kPhase[] = {{0, "Normal", "Normal"}, {1, "Invert", "Invert"}};

// Selects which copy of the address and mask applies: 0 the first, 1 the second, 2 the third. The
// definition defaults to 1, DHCP, which leads to eParamID_IPAddress_2 and eParamID_SubnetMask_2,
// both marked readonly in kAttributes. The default gateway has a single row that serves all three
// modes.
constexpr EnumValueRow kIPConfig[] = {{0, "Default", "Default Addr"}, {1, "DHCP", "DHCP"}, {2, "Static", "Static Addr"}};
constexpr EnumValueRow kAuthentication[] = {{0, "Disabled", "Disabled"}, {1, "Basic", "Basic"}};
// Must not be read as a boolean, although the parameter's identifier ends in Enable. Disabled is
// 1, while 0, the default, and 2 both show something on the display.
constexpr EnumValueRow kScreenSaver[] = {{0, "QOR Logo", "QOR Logo"}, {1, "Disabled", "Disabled"},
                                         {2, "Sys Name", "System Name"}};

// Steps of a dialogue, not a lasting setting: press Up, confirm with Up, press both keys, then the
// reboot itself. Values 0 and 2 share the short label "Reboot?", so the step has to be told from
// the value or the long label.
constexpr EnumValueRow kSoftwareReset[] = {
    {0, "Reboot?", "Up to Reboot"}, {1, "Confirm?", "Up to Confirm"}, {2, "Reboot?", "Both=Reboot"},
    {3, "Rebooting", "Rebooting"}};

// Numbered independently of kOutputFormatAll, which starts with two Follow entries that a detected
// format can't have. The same format is therefore two lower here: 1080i 59.94 is 1 here and 3
// there, 625 at 50 Hz is 9 here and 11 there. Values 0 to 9 also pick the output timing variants,
// so they must not be renumbered without changing the mapping table.
constexpr EnumValueRow kDetectOutputFormat[] = {
    {0, "1080i 60", "1080i 60"},       {1, "1080i 59", "1080i 59.94"}, {2, "1080i 50", "1080i 50"},
    {3, "1080pS24", "1080pSF 24"},     {4, "1080pS23", "1080pSF 23.98"}, {5, "720p 60", "720p 60"},
    {6, "720p 59", "720p 59.94"},      {7, "720p 50", "720p 50"},     {8, "525i 59", "525i 59.94"},
    {9, "625i 50", "625i 50"},         {10, "Uninit'd", "Uninitialized"},
};

// eUpDownCross_t
constexpr EnumValueRow kUpDownCross[] = {
    {0, "Uninit'd", "Uninitialized"},      {1, "Diseng'd", "Disengaged"},      {2, "Downcvtg", "Downconverting"},
    {3, "Upcvtg", "Upconverting"},          {4, "CrDncvtg", "CrossDownconverting"},
    {5, "CrUpcvtg", "CrossUpconverting"},   {6, "SDAnmrph", "SD Anamorphic"},
};

// Zero, the default, is the settled state; 1 holds while a swap is in progress.
constexpr EnumValueRow kBitfileSwap[] = {{0, "Active", "Active"}, {1, "Swapping", "Swapping Bitfiles"}};

// Values 0 and 1 are stages on the way, 2 and 3 are the two possible outcomes. Code waiting for
// the end has to accept both 2 and 3, or it would wait forever after an error. The parameter is
// marked readonly in kAttributes.
constexpr EnumValueRow kRecallStatus[] = {
    {0, "Wait", "Please wait..."}, {1, "Recall", "Recalling Presets..."},
    {2, "Recalled", "Presets Recalled Successfully"}, {3, "Error", "Presets Recall Error"}};
// Numbered in step with kRecallStatus, with success at 2 and error at 3, so one set of tests fits
// both. Its parameter is also marked readonly.
constexpr EnumValueRow kSaveStatus[] = {
    {0, "Wait", "Please wait..."}, {1, "Saving", "Saving Presets..."},
    {2, "Saved", "Presets Saved Successfully"}, {3, "Error", "Presets Save Error"}};

// Alarm bits.
constexpr EnumValueRow kAlarm[] = {
    {0, "None", "None"},
    {1, "HW Error", "HW Error"},
    {2, "SW Error", "SW Error"},
    {4, "Fmt Err", "Format Error"},
    {8, "Voltage1", "Int. Voltage 1 Fault"},
    {16, "Voltage2", "Int. Voltage 2 Fault"},
    {32, "PwrSup 1", "Power Supply 1 Off"},
    {64, "PwrSup 2", "Power Supply 2 Off"},
    {128, "Voltage5", "Int. Voltage 5 Fault"},
    {256, "Voltage6", "Int. Voltage 6 Fault"},
    {512, "Voltage7", "Int. Voltage 7 Fault"},
    {2048, "Ovr Temp", "Over Temp Fault"},
    {4096, "Ref Err", "Reference Error"},
    {32768, "SafeBoot", "Safe Boot Mode"},
    {67108864, "Sidebar", "Sidebar Jam"},
};

// ---- Choice lists of the plain settings and status rows --------------------

constexpr EnumValueRow kNoYes[] = {{0, "No", "No"}, {1, "Yes", "Yes"}};
// Same values as kOffOn with different wording, used for remote control and SNMP. Both default to
// 0, Disabled.
constexpr EnumValueRow kDisabledEnabled[] = {{0, "Disabled", "Disabled"}, {1, "Enabled", "Enabled"}};

// Analog component levels.
constexpr EnumValueRow kComponentLevel[] = {
    {0, "SMPTE", "SMPTE/N10"}, {1, "Betacam", "Betacam 7.5 IRE"}, {2, "Betacam 0", "Betacam 0 IRE"}, {3, "MII", "MII"}};
// The stored value is not the setup level: 0 stands for 7.5 IRE of setup, and 1 stands for none.
constexpr EnumValueRow kNTSCLevels[] = {{0, "7.5 IRE", "7.5 IRE Setup"}, {1, "0 IRE", "No Setup (Japan)"}};

// Analog audio level that corresponds to digital full scale.
constexpr EnumValueRow kAnalogAudioStandard[] = {
    {0, "+24 dBu", "+24 dBu Full Scale"}, {1, "+22 dBu", "+22 dBu Full Scale"},
    {2, "+20 dBu", "+20 dBu Full Scale"}, {3, "+18 dBu", "+18 dBu Full Scale"},
    {4, "+15 dBu", "+15 dBu Full Scale"}, {5, "+12 dBu", "+12 dBu Full Scale"}};

// Embedded audio groups on the SDI outputs.
constexpr EnumValueRow kEmbeddedAudioOut[] = {
    {0, "Off", "Off"}, {1, "Group 1", "Group 1"}, {2, "Grp 1+2", "Groups 1 and 2"}, {3, "Grp 1-4", "Groups 1 to 4"}};

// Numbered on its own terms. Anamorphic is 0 here but 2 in kDownconvertMode, so a mode value means
// nothing without knowing which direction it belongs to.
constexpr EnumValueRow kUpconvertMode[] = {
    {0, "Anamrph", "Anamorphic"}, {1, "Pillar", "Pillarbox"}, {2, "Zoom 14:9", "Zoom 14:9"},
    {3, "Zoom LB", "Zoom Letterbox"}, {4, "Zoom Wde", "Zoom Wide"}};
// Values 0 to 3 match kAFDDefaultDownconvert row for row, so the fallback can be used as a
// downconversion mode without translation. Follow AFD, 4, has no place in that list because the
// fallback applies exactly when there is no AFD to follow. Changing a number in one list requires
// the same change in the other.
constexpr EnumValueRow kDownconvertMode[] = {
    {0, "Ltrbox", "Letterbox"}, {1, "Crop", "Crop"}, {2, "Anamrph", "Anamorphic"}, {3, "14:9", "14:9 Letterbox"},
    {4, "AFD", "Follow AFD"}};
// Downconversion used when the input carries no AFD.
constexpr EnumValueRow kAFDDefaultDownconvert[] = {
    {0, "Ltrbox", "Letterbox"}, {1, "Crop", "Crop"}, {2, "Anamrph", "Anamorphic"}, {3, "14:9", "14:9 Letterbox"}};
constexpr EnumValueRow kSDAspectRatio[] = {{0, "4:3", "4:3"}, {1, "16:9", "16:9"}};

// Active Format Description inserted in the output (SMPTE 2016-1 codes).
constexpr EnumValueRow kAFDInsert[] = {
    {0, "Off", "Off"},        {1, "Follow", "Follow Conversion"},  {2, "AFD 2", "Box 16:9 (top)"},
    {3, "AFD 3", "Box 14:9 (top)"}, {4, "AFD 4", "Box > 16:9 (center)"}, {5, "AFD 8", "Full Frame"},
    {6, "AFD 9", "4:3 (center)"},   {7, "AFD 10", "16:9 (center)"},     {8, "AFD 11", "14:9 (center)"},
    {9, "AFD 13", "4:3 w/ 14:9 protect"}, {10, "AFD 14", "16:9 w/ 14:9 protect"},
    {11, "AFD 15", "16:9 w/ 4:3 protect"}};

// Starts at 1, so a zeroed value matches no row, and row i holds value i + 1. The definition's
// default is accordingly 1, Follow Input.
constexpr EnumValueRow kOutputTimingMode[] = {
    {1, "Input", "Follow Input"}, {2, "Ref", "Follow Reference"}, {3, "Free Run", "Free Run"}};

// Not interchangeable with kVideoInput. Off takes 0, which moves the SDI inputs up by one, and
// S-Video is absent, so Composite is 3 here against 2 there while Component is 4 in both. A video
// input value has to be translated before it is stored as a keyer source.
constexpr EnumValueRow kKeyerSource[] = {
    {0, "Off", "Off"}, {1, "SDI 1", "SDI 1"}, {2, "SDI 2", "SDI 2"}, {3, "Cmposite", "Composite"},
    {4, "Cmponent", "Component"}, {5, "Logo", "Stored Logo"}};

// Zero does not mean that nothing happens: the default replaces a lost input with black. Leaving
// the signal path as it is takes 3, Pass Through, and freezing is only one of the four choices.
constexpr EnumValueRow kFreezeOnInputLoss[] = {
    {0, "Black", "Black on Loss"}, {1, "Freeze", "Freeze Last Frame"}, {2, "Bars", "Color Bars on Loss"},
    {3, "Pass", "Pass Through"}};

// Action of a general-purpose input.
constexpr EnumValueRow kGPIIn[] = {
    {0, "None", "None"},           {1, "Freeze", "Freeze Output"},      {2, "Video SG", "Video Test Signal"},
    {3, "Audio SG", "Audio Test Signal"}, {4, "Recall 1", "Recall Preset 1"}, {5, "Recall 2", "Recall Preset 2"},
    {6, "Recall 3", "Recall Preset 3"},   {7, "Recall 4", "Recall Preset 4"}, {8, "Recall 5", "Recall Preset 5"},
    {9, "Recall 6", "Recall Preset 6"},   {10, "Recall 7", "Recall Preset 7"}, {11, "Recall 8", "Recall Preset 8"},
    {12, "Recall 9", "Recall Preset 9"},  {13, "Recall 10", "Recall Preset 10"}};

// Condition a general-purpose output signals.
constexpr EnumValueRow kGPIOut[] = {
    {0, "None", "None"},             {1, "Any Alarm", "Any Alarm"},        {2, "In Loss", "Input Loss"},
    {3, "Ref Loss", "Reference Loss"}, {4, "HW Error", "Hardware Error"},  {5, "SW Error", "Software Error"},
    {6, "Fmt Err", "Format Error"},    {7, "Voltage", "Internal Voltage Fault"},
    {8, "PwrSup 1", "Power Supply 1 Off"}, {9, "PwrSup 2", "Power Supply 2 Off"},
    {10, "Ovr Temp", "Over Temp Fault"}, {11, "SafeBoot", "Safe Boot Mode"}, {12, "Sidebar", "Sidebar Jam"},
    {13, "No CC", "Captions Missing"}, {14, "Frozen", "Output Frozen"},  {15, "Tally", "On-Air Tally"}};

// Only 0 turns the generator off. Black, 4, is itself a generated picture, so a test for an active
// test signal should compare with 0 and not look at what is shown.
constexpr EnumValueRow kVideoSG[] = {
    {0, "Off", "Off"},                 {1, "Bars 75%", "Color Bars 75%"},  {2, "Bars 100%", "Color Bars 100%"},
    {3, "SMPTE Bars", "SMPTE Color Bars"}, {4, "Black", "Black"},          {5, "White", "100% White"},
    {6, "Gray 50%", "50% Gray"},       {7, "Ramp", "Luma Ramp"},           {8, "Multiburst", "Multiburst"},
    {9, "Pluge", "Pluge"},             {10, "Crosshatch", "Crosshatch"},   {11, "Checkerbd", "Checkerboard"},
    {12, "Red", "Red Field"},          {13, "Green", "Green Field"},       {14, "Blue", "Blue Field"},
    {15, "SDI Check", "SDI Pathological"}};

// As with the video signals, 0 alone means off; 5 sends digital silence as a test signal. Among
// the tones, 1 and 3 are at -20 dBFS and 2 and 4 at -18 dBFS, so frequency and level both follow
// from the one value.
constexpr EnumValueRow kAudioSG[] = {
    {0, "Off", "Off"},
    {1, "1 kHz -20 dBFS", "1 kHz Tone at -20 dBFS"},
    {2, "1 kHz -18 dBFS", "1 kHz Tone at -18 dBFS"},
    {3, "400Hz -20 dBFS", "400 Hz Tone at -20 dBFS"},
    {4, "400Hz -18 dBFS", "400 Hz Tone at -18 dBFS"},
    {5, "Silence", "Digital Silence"},
    {6, "Chan ID", "Channel Identification"}};

// Follows the same four steps as kSoftwareReset. Here too 0 and 2 share a short label, "Reset?",
// though 0 waits for Up and 2 for both keys.
constexpr EnumValueRow kSetToFactory[] = {
    {0, "Reset?", "Up to Reset"}, {1, "Confirm?", "Up to Confirm"}, {2, "Reset?", "Both=Reset"},
    {3, "Resetting", "Resetting"}};

// Detected input, reference and sidebar formats: the output formats plus
// "nothing there".
#define KR9_DETECTED_FORMATS                                                                          \
  {0, "1080i 60", "1080i 60"}, {1, "1080i 59", "1080i 59.94"}, {2, "1080i 50", "1080i 50"},             \
      {3, "1080pS24", "1080pSF 24"}, {4, "1080pS23", "1080pSF 23.98"}, {5, "720p 60", "720p 60"},       \
      {6, "720p 59", "720p 59.94"}, {7, "720p 50", "720p 50"}, {8, "525i 59", "525i 59.94"},             \
      {9, "625i 50", "625i 50"}, {10, "Uninit'd", "Uninitialized"}
// Values 0 to 10 agree with kDetectOutputFormat, so detected input and output formats can be
// compared as plain numbers. Values 10 and 11 are distinct states: 10, the default, says that no
// detection result exists yet, 11 that no input was found. The definition's range reaches 16, so
// 12 to 16 are in range yet have no label.
constexpr EnumValueRow kDetectInputFormat[] = {KR9_DETECTED_FORMATS, {11, "No Input", "No Input"}};
// Differs from the input and sidebar lists only in the wording of 11, which stands for an absent
// signal in all three. The shared macro keeps the other rows identical.
constexpr EnumValueRow kDetectReferenceFormat[] = {KR9_DETECTED_FORMATS, {11, "No Ref", "No Reference"}};
constexpr EnumValueRow kDetectSidebarFormat[] = {KR9_DETECTED_FORMATS, {11, "None", "No Sidebar"}};
#undef KR9_DETECTED_FORMATS

// A plain enumeration, unlike the alarm bits: both standards together are 4, which is no
// combination of the values for the single ones. Testing for CEA-708 therefore means comparing
// with 3 and 4, not masking a bit.
constexpr EnumValueRow kDetectCaptioning[] = {
    {0, "None", "None"}, {1, "608 Line21", "CEA-608 Line 21"}, {2, "608 Anc", "CEA-608 in Ancillary"},
    {3, "708 CDP", "CEA-708 CDP"}, {4, "608+708", "CEA-608 and CEA-708"}};

// Describes the state of the lock; 0, the default, leaves the panel usable.
constexpr EnumValueRow kFrontPanelLock[] = {{0, "Unlocked", "Unlocked"}, {1, "Locked", "Locked"}};
// Shared by the recall, save and import completion parameters. Their definitions allow values up
// to 10, but only 0 and 1 have labels, so a label lookup must cope with finding no row.
constexpr EnumValueRow kComplete[] = {{0, "Idle", "Idle"}, {1, "Done", "Complete"}};
// Values 1 to 4 each name an action. How far it has got is reported through kConfigCommandStatus,
// whose numbers are unrelated: 2 is Load here and Done there.
constexpr EnumValueRow kConfigCommand[] = {
    {0, "", ""}, {1, "Save", "Save Config"}, {2, "Load", "Load Config"}, {3, "Import", "Import Config"},
    {4, "Export", "Export Config"}};
// Has a busy state that kComplete lacks, which moves Done to 2 where kComplete has it at 1. A test
// written for one must not be reused for the other.
constexpr EnumValueRow kConfigCommandStatus[] = {{0, "Idle", "Idle"}, {1, "Busy", "In Progress"}, {2, "Done", "Complete"}};

// ---- Definitions, ascending by identifier ----------------------------------

constexpr ParamDefinition kDefinitions[] = {
    NoChoices(eParamID_Status, "Status Mode", "Status", 0, 7, 0),

    // Output format per frame-rate family (FrameRateMode 0, 2, 1).
    Choice(eParamID_OutputFormat, "Output Format", "Out Fmt", 0, kOutputFormatAll),
    Choice(eParamID_OutputFormat_1, "Output Format", "Out Fmt", 0, kOutputFormat59),
    Choice(eParamID_OutputFormat_2, "Output Format", "Out Fmt", 0, kOutputFormat60),
    Choice(eParamID_OutputFormat_3, "Output Format", "Out Fmt", 0, kOutputFormat50),
    Choice(eParamID_SDI2OutBypass, "SDI 2 Out Bypass", "SDI2 Byps", 0, kOffOn),
    Choice(eParamID_AnalogOutBypass, "Analog Out Bypass", "AnlgByps", 0, kOffOn),

    Choice(eParamID_VideoInputSelect, "Video Input", "Vid In", 0, kVideoInput),
    Choice(eParamID_AudioInputSelect, "Audio Input", "Aud In", 0, kAudioInput),
    Choice(eParamID_AudioMapChannel1, "Audio Map Ch1", "A MapCh1", 1, kAudioChannel),
    Choice(eParamID_AudioMapChannel2, "Audio Map Ch2", "A MapCh2", 2, kAudioChannel),
    Choice(eParamID_AudioMapChannel3, "Audio Map Ch3", "A MapCh3", 3, kAudioChannel),
    Choice(eParamID_AudioMapChannel4, "Audio Map Ch4", "A MapCh4", 4, kAudioChannel),
    Choice(eParamID_AudioMapChannel5, "Audio Map Ch5", "A MapCh5", 5, kAudioChannel),
    Choice(eParamID_AudioMapChannel6, "Audio Map Ch6", "A MapCh6", 6, kAudioChannel),
    Choice(eParamID_AudioMapChannel7, "Audio Map Ch7", "A MapCh7", 7, kAudioChannel),
    Choice(eParamID_AudioMapChannel8, "Audio Map Ch8", "A MapCh8", 8, kAudioChannel),
    Choice(eParamID_AudioMapStereoCh1_2, "Audio Map Ch 1/2", "A Map1/2", 1, kAudioPair),
    Choice(eParamID_AudioMapStereoCh3_4, "Audio Map Ch 3/4", "A Map3/4", 2, kAudioPair),
    Choice(eParamID_AudioMapStereoCh5_6, "Audio Map Ch 5/6", "A Map5/6", 3, kAudioPairCh5_6),
    Choice(eParamID_AudioMapStereoCh7_8, "Audio Map Ch 7/8", "A Map7/8", 4, kAudioPair),

    Choice(eParamID_ComponentInputLevel, "Component In Level", "CmpInLvl", 0, kComponentLevel),
    Choice(eParamID_ComponentOutputLevel, "Component Out Lvl", "CmpOutLvl", 0, kComponentLevel),

    Choice(eParamID_FrameRateMode, "Frame Rates", "Fm Rates", 0, kFrameRates),
    Choice(eParamID_NTSCLevels, "NTSC Levels", "NTSC Lvls", 0, kNTSCLevels),

    Choice(eParamID_AnalogAudioStandard, "Analog Audio Std", "AnlgAudStd", 0, kAnalogAudioStandard),

    Number(eParamID_AudioDelay, "Audio Delay (mS)", "AudDelay", -32, 512, 0, "mS", 1, 5, 1),
    Choice(eParamID_EmbeddedAudioOut, "Embedded Audio Out", "EmbAudOut", 0, kEmbeddedAudioOut),
    Choice(eParamID_AudioSRCBypass, "Sample Rate Conv", "SampRtCv", 0, kSampleRateConv),
    Choice(eParamID_AudioFollowVideo, "Audio Follow Video", "AFV", 0, kOffOn),
    Choice(eParamID_AudioFollowVideo_Save, "AFV Saved State", "AFV Save", 0, kOffOn),

    Choice(eParamID_UpconvertMode, "Upconvert Mode", "Upcvt Mode", 0, kUpconvertMode),
    Choice(eParamID_DownconvertMode, "Downconvert Mode", "Dncvt Mode", 0, kDownconvertMode),
    Choice(eParamID_SDAspectRatioMode, "SD Aspect Ratio", "SD Aspect", 0, kSDAspectRatio),
    Choice(eParamID_AFDDefaultDownconvert, "AFD Default Dncvt", "AFD Dflt", 0, kAFDDefaultDownconvert),
    Choice(eParamID_AFDInsertSDI1, "AFD Insert SDI 1", "AFD SDI1", 0, kAFDInsert),
    Choice(eParamID_AFDInsertSDI2, "AFD Insert SDI 2", "AFD SDI2", 0, kAFDInsert),

    // Output timing, per detected output format in the numbered rows.
    Choice(eParamID_OutputTimingMode, "Output Timing Mode", "OutTmgMode", 1, kOutputTimingMode),
    Number(eParamID_OutputTimingHorizontal, "Output Timing H", "OuTimngH", 0, 1920, 0, "pixels"),
    Number(eParamID_OutputTimingVertical, "Output Timing V", "OuTimngV", -562, 562, 0, "lines"),
    Number(eParamID_OutputTimingFinePhase, "Analog Out Fine", "AlgOutFn", 0, 127, 0, "1/128px"),

    Choice(eParamID_KeyerSourceSelect, "Keyer Source", "Keyer Src", 0, kKeyerSource),
    Number(eParamID_KeyerSize, "Keyer Size", "Keyer Size", 0, 100, 100),
    Number(eParamID_NoiseReduction, "Noise Reduction", "NoiseRed", 0, 100, 0),
    Number(eParamID_DetailEnhancementH, "Detail Enhance H", "DtlEnhH", 0, 100, 0),
    Number(eParamID_DetailEnhancementV, "Detail Enhance V", "DtlEnhV", 0, 100, 0),

    Choice(eParamID_ProcAmpEnable, "ProcAmp", "ProcAmp", 0, kOffOn),
    Number(eParamID_ProcAmpBlackYCGain, "ProcAmp Gain", "PAmpGain", 0, 150, 100, "", 1, 1, 2),
    Number(eParamID_ProcAmpBlackYCOffset, "ProcAmp Black", "PAmp Blk", -200, 200, 0, "IRE", 5, 1, 1),
    Number(eParamID_ProcAmpHue, "ProcAmp Hue", "PAmp Hue", -180, 180, 0, "deg"),
    Number(eParamID_ProcAmpSat, "ProcAmp Sat", "PAmp Sat", 0, 150, 100, "", 1, 1, 2),
    Choice(eParamID_FreezeOnInputLoss, "Freeze on Loss", "FrzOnLoss", 0, kFreezeOnInputLoss),

    Choice(eParamID_AudioLevelAdjustEnable, "Audio Out Levels", "AuOutLvl", 0, kLevelAdjust),
    Number(eParamID_AudioLevelChannel1, "Audio Level Ch1", "AuLvlCh1", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel2, "Audio Level Ch2", "AuLvlCh2", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel3, "Audio Level Ch3", "AuLvlCh3", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel4, "Audio Level Ch4", "AuLvlCh4", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel5, "Audio Level Ch5", "AuLvlCh5", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel6, "Audio Level Ch6", "AuLvlCh6", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel7, "Audio Level Ch7", "AuLvlCh7", -36, 36, 0, "dB", 1, 5, 1),
    Number(eParamID_AudioLevelChannel8, "Audio Level Ch8", "AuLvlCh8", -36, 36, 0, "dB", 1, 5, 1),
    Choice(eParamID_AudioPhaseAdjustEnable, "Audio Out Phase", "AuOutPh", 0, kPhaseAdjust),
    Choice(eParamID_AudioPhaseChannel1, "Audio Phase Ch1", "AuPhCh1", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel2, "Audio Phase Ch2", "AuPhCh2", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel3, "Audio Phase Ch3", "AuPhCh3", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel4, "Audio Phase Ch4", "AuPhCh4", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel5, "Audio Phase Ch5", "AuPhCh5", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel6, "Audio Phase Ch6", "AuPhCh6", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel7, "Audio Phase Ch7", "AuPhCh7", 0, kPhase),
    Choice(eParamID_AudioPhaseChannel8, "Audio Phase Ch8", "AuPhCh8", 0, kPhase),

    Choice(eParamID_ClosedCaptionOptions, "Caption Xlator", "CaptXlat", 0, kOffOn),
    Choice(eParamID_PassVITCAndCC, "Pass VITC and CC", "PassVITC", 0, kOffOn),
    Choice(eParamID_Remote, "Remote Control", "Remote", 0, kDisabledEnabled),
    Choice(eParamID_Authentication, "Authentication", "Auth", 0, kAuthentication),
    Choice(eParamID_GPIIn, "GPI 1 Input", "GPI1 In", 0, kGPIIn),
    Choice(eParamID_GPI2In, "GPI 2 Input", "GPI2 In", 0, kGPIIn),
    Choice(eParamID_GPIOut, "GPI 1 Output", "GPI1 Out", 0, kGPIOut),
    Choice(eParamID_GPI2Out, "GPI 2 Output", "GPI2 Out", 0, kGPIOut),
    Choice(eParamID_FreezeOutput, "Freeze Output", "Freeze", 0, kOffOn),
    Choice(eParamID_VideoSG, "Video Test Signal", "Video SG", 0, kVideoSG),
    Choice(eParamID_AudioSG, "Audio Test Signal", "Audio SG", 0, kAudioSG),

    // Network. Addresses span 1.0.0.0 to 223.255.255.255, masks 0.0.0.0 to
    // 255.255.255.252.
    Choice(eParamID_IPConfig, "IP Config", "IP Config", 1, kIPConfig),
    Number(eParamID_IPAddress, "IP Address", "IP Addr", Ip4(1, 0, 0, 0), Ip4(223, 255, 255, 255), Ip4(192, 168, 0, 2)),
    Number(eParamID_IPAddress_1, "Default IP", "Dfalt IP", Ip4(10, 81, 79, 82), Ip4(10, 81, 79, 82),
           Ip4(10, 81, 79, 82)),
    Number(eParamID_IPAddress_2, "DHCP Address", "DHCPAddr", Ip4(0, 0, 0, 0), Ip4(223, 255, 255, 255), Ip4(0, 0, 0, 0)),
    Number(eParamID_IPAddress_3, "IP Address", "IP Addr", Ip4(1, 0, 0, 0), Ip4(223, 255, 255, 255), Ip4(192, 168, 0, 2)),
    Number(eParamID_SubnetMask, "Subnet Mask", "SbnetMsk", Ip4(0, 0, 0, 0), Ip4(255, 255, 255, 252), Ip4(255, 255, 0, 0)),
    Number(eParamID_SubnetMask_1, "Default Mask", "DfltMask", Ip4(0, 0, 0, 0), Ip4(255, 255, 255, 252),
           Ip4(255, 0, 0, 0)),
    Number(eParamID_SubnetMask_2, "DHCP Mask", "DHCP Mask", Ip4(0, 0, 0, 0), Ip4(255, 255, 255, 252),
           Ip4(255, 255, 0, 0)),
    Number(eParamID_SubnetMask_3, "Subnet Mask", "SbnetMsk", Ip4(0, 0, 0, 0), Ip4(255, 255, 255, 252),
           Ip4(255, 255, 255, 0)),
    Number(eParamID_DefaultGateway, "Default Gateway", "DfltGtwy", Ip4(1, 0, 0, 0), Ip4(223, 255, 255, 255),
           Ip4(192, 168, 0, 1)),
    Text(eParamID_SysName, "System Name", "Sys Name"),
    Text(eParamID_MACAddress, "MAC Address", "MAC Addr"),
    Choice(eParamID_SNMPEnable, "SNMP", "SNMP", 0, kDisabledEnabled),
    Number(eParamID_SNMPTrapIP1, "SNMP Trap Dest 1", "TrapIP1", Ip4(1, 0, 0, 0), Ip4(223, 255, 255, 255),
           Ip4(192, 168, 0, 3)),
    Number(eParamID_SNMPPort1, "SNMP Trap Port 1", "TrapPrt1", 0, 65535, 162),
    Number(eParamID_SNMPTrapIP2, "SNMP Trap Dest 2", "TrapIP2", Ip4(1, 0, 0, 0), Ip4(223, 255, 255, 255),
           Ip4(192, 168, 0, 3)),
    Number(eParamID_SNMPPort2, "SNMP Trap Port 2", "TrapPrt2", 0, 65535, 162),

    Choice(eParamID_SuppressPSAlarm, "Suppress PS Alarm", "SupPSAlm", 0, kNoYes),
    Choice(eParamID_SuppressFormatAlarm, "Suppress Fmt Alarm", "SupFmtAlm", 0, kNoYes),
    Choice(eParamID_SuppressReferenceAlarm, "Suppress Ref Alarm", "SupRefAlm", 0, kNoYes),
    Choice(eParamID_ScreenSaverEnable, "Screen Saver", "ScrnSavr", 0, kScreenSaver),
    Number(eParamID_DisplayIntensity, "Display Intensity", "DispIntens", 0, 100, 100),

    Number(eParamID_SerialNumber, "Serial Number", "Ser Num", -9999, 39999, 2962),
    Number(eParamID_SWVersion, "SW Version", "SW Ver", 0, static_cast<int32_t>(0xFFFFFFFFu), 0x0202002E),
    Text(eParamID_KR9Groups, "KR9 Groups", "KR9Group"),

    ChoiceUpTo(eParamID_SoftwareReset, "Reboot", "Reboot", 2, 3, kSoftwareReset),
    Number(eParamID_RegisterRecall, "Preset Recall", "PstRecll", 1, 10, 1),
    Number(eParamID_RegisterSave, "Preset Save", "Pst Save", 1, 10, 1),
    Choice(eParamID_SetToFactory, "Factory Reset", "Factory", 0, kSetToFactory),
    Choice(eParamID_IdentifyLed, "Identify LED", "Identify", 0, kOffOn),

    // Detected status. Input, reference and sidebar keep room up to 16.
    ChoiceUpTo(eParamID_DetectInputFormat, "Input Format", "Input Fmt", 16, 10, kDetectInputFormat),
    ChoiceUpTo(eParamID_DetectReferenceFormat, "Reference Format", "Ref Fmt", 16, 10, kDetectReferenceFormat),

    Choice(eParamID_DetectOutputFormat, "Output Format", "OtputFmt", 1, kDetectOutputFormat),
    Choice(eParamID_DetectCaptioning, "Captioning", "Captions", 0, kDetectCaptioning),
    Choice(eParamID_Virtual_UpDownCross, "Conversion Status", "Cnv Stat", 0, kUpDownCross),
    ChoiceUpTo(eParamID_DetectSidebarFormat, "Sidebar Format", "SidebarFmt", 16, 10, kDetectSidebarFormat),
    Choice(eParamID_DetectConfigIsFactory, "Factory Config", "FactCfg", 0, kNoYes),
    Choice(eParamID_ClosedCaptionEnable, "Caption Xlator", "CaptXlat", 0, kOffOn),

    Choice(eParamID_FrontPanelLock, "Front Panel Lock", "Panel Lock", 0, kFrontPanelLock),

    Choice(eParamID_Warning_BitfileSwap, "Xilinx Status", "A/V Core", 0, kBitfileSwap),
    Text(eParamID_SystemPassword, "System Password", "Password"),
    ChoiceUpTo(eParamID_RegisterRecallComplete, "Recall Complete", "ReclCmplt", 10, 0, kComplete),
    ChoiceUpTo(eParamID_RegisterSaveComplete, "Save Complete", "SaveCmplt", 10, 0, kComplete),
    Choice(eParamID_RegisterRecallStatus, "Recall Status", "ReclStat", 0, kRecallStatus),
    ChoiceUpTo(eParamID_RegisterSaveStatus, "Save Status", "SaveStat", 2, 0, kSaveStatus),
    ChoiceUpTo(eParamID_RegisterImportComplete, "Import Complete", "ImprtCmplt", 10, 0, kComplete),
    Text(eParamID_Register1Name, "Preset 1 Name", "Pst1 Name"),
    Text(eParamID_Register2Name, "Preset 2 Name", "Pst2 Name"),
    Text(eParamID_Register3Name, "Preset 3 Name", "Pst3 Name"),
    Text(eParamID_Register4Name, "Preset 4 Name", "Pst4 Name"),
    Text(eParamID_Register5Name, "Preset 5 Name", "Pst5 Name"),
    Text(eParamID_Register6Name, "Preset 6 Name", "Pst6 Name"),
    Text(eParamID_Register7Name, "Preset 7 Name", "Pst7 Name"),
    Text(eParamID_Register8Name, "Preset 8 Name", "Pst8 Name"),
    Text(eParamID_Register9Name, "Preset 9 Name", "Pst9 Name"),
    Text(eParamID_Register10Name, "Preset 10 Name", "Pst10 Name"),

    Choice(eParamID_ConfigCommand, "Config Command", "CfgCmd", 0, kConfigCommand),
    ChoiceUpTo(eParamID_ConfigCommandStatus, "Config Status", "CfgStatus", 4, 0, kConfigCommandStatus),
    Text(eParamID_ConfigPath, "Config Path", "CfgPath"),
    ChoiceUpTo(eParamID_Alarm, "Alarm Status", "Alarms", 512, 0, kAlarm),
    NoChoices(eParamID_LastSelectedParam, "", "", 0, 512, 0),
};

// Runs in the compiler, so the check costs nothing at run time. It compares each row with the one
// before it and therefore starts at index 1; index 0 has no predecessor.
constexpr bool DefinitionsAscending() {
  for (size_t i = 1; i < sizeof(kDefinitions) / sizeof(kDefinitions[0]); ++i) {
    // Equality counts as failure too, which is what rules out duplicates. Identifiers 5, 7, 7
    // would fail at i = 2, since 7 >= 7; a plain > would let them through, and the second row
    // could never be found.
    if (kDefinitions[i - 1].id >= kDefinitions[i].id) return false;
  }
  // Every neighbouring pair rises, so the whole table does.
  return true;
}
// A new definition has to go in at the position its identifier has in the enumeration; appending
// it at the end stops the build here unless its identifier is the highest. The lookup below relies
// on uniqueness but not on the order, because it scans row by row.
static_assert(DefinitionsAscending(), "one definition per identifier, in ascending order");

// ---- Attributes -------------------------------------------------------------

constexpr ParamAttributes kAttributes[] = {
    {eParamID_AudioFollowVideo_Save, {"volatile", nullptr}, 1},
    {eParamID_ProcAmpBlackYCGain, {"show_when_disabled", nullptr}, 1},
    {eParamID_ProcAmpBlackYCOffset, {"show_when_disabled", nullptr}, 1},
    {eParamID_ProcAmpHue, {"show_when_disabled", nullptr}, 1},
    {eParamID_ProcAmpSat, {"show_when_disabled", nullptr}, 1},
    {eParamID_IPConfig, {"volatile", nullptr}, 1},
    {eParamID_IPAddress_1, {"volatile", "readonly"}, 2},
    {eParamID_IPAddress_2, {"readonly", "volatile"}, 2},
    {eParamID_SubnetMask_1, {"volatile", nullptr}, 1},
    {eParamID_SubnetMask_2, {"readonly", "volatile"}, 2},
    {eParamID_SubnetMask_3, {"volatile", nullptr}, 1},
    {eParamID_DefaultGateway, {"volatile", nullptr}, 1},
    {eParamID_RegisterRecall, {"volatile", nullptr}, 1},
    {eParamID_RegisterSave, {"volatile", nullptr}, 1},
    {eParamID_RegisterRecallStatus, {"readonly", nullptr}, 1},
    {eParamID_RegisterSaveStatus, {"readonly", nullptr}, 1},
};

}  // namespace

// Returns a row that lives as long as the program and must not be freed. Not all identifiers have
// one: the per-input audio copies, such as eParamID_AudioDelay_SDI1, are absent from kDefinitions,
// so callers have to test for nullptr before using the result.
const ParamDefinition* FindParamDefinition(eParamID id) {
  for (const ParamDefinition& d : kDefinitions) {
    // The loop variable is a reference, so this is the address of the table row itself. With a
    // copy it would point at a local that is gone after the return.
    if (d.id == id) return &d;
  }
  return nullptr;
}

// Here nullptr is an ordinary answer meaning that the parameter has no attributes: only 16 rows
// exist. eParamID_IPAddress_1 yields "volatile" and "readonly" with a count of 2, while
// eParamID_IPAddress_3 yields nullptr. With a count of 1 the second slot is null. The order of the
// two names varies between rows, so look for a name in both slots instead of expecting it in a
// fixed one.
const ParamAttributes* FindParamAttributes(eParamID id) {
  for (const ParamAttributes& a : kAttributes) {
    // The first match wins, and no compile-time check covers this table. Two attributes of one
    // parameter belong in a single row, as for eParamID_SubnetMask_2, because a second row would
    // not be reached.
    if (a.id == id) return &a;
  }
  return nullptr;
}
