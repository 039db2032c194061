/*
 * Collects the XDS packets of the line-21 data pair by pair and prints each decoded one when its
 * end code arrives. ParseXDSData takes a byte pair, updates the current class and hands the pair
 * to ParseClassPacket, which opens a type, appends data to it or prints and closes it. The table
 * kTypes says which class and code select a type and how it prints, while Locate maps the same
 * type number to the member that stores it. Storage is kept per type, so a packet broken off by
 * another can be resumed by a continue code. Everything hangs on xdsClass and xdsType: data that
 * comes before a class code, or after an end code, is stored nowhere.
 */
#include "caption/608/CQRX8XDSDecodeChannel608.h"

#include <cstdio>
#include <cstring>

#include "caption/608/CQRX8CaptionDecodeChannel608.h"
#include "caption/608/QRX8Caption608Codes.h"

namespace {

// The rating tables have eight entries because they are indexed by three masked bits, so no
// received value can run past the end.
const char* const kMpaRatings[8] = {"N/A", "G", "PG", "PG-13", "R", "NC-17", "X", "Not Rated"};
const char* const kUsTvRatings[8] = {"None", "TV-Y", "TV-Y7", "TV-G", "TV-PG", "TV-14", "TV-MA",
                                     "None"};
const char* const kCanadianEnglishRatings[8] = {
    "E - Exempt",
    "C - Children",
    "C8+ - Children 8 years and older",
    "G - General",
    "PG - Parental Guidance",
    "14+ - Viewers 14 years and older",
    "18+ - Adult Programming",
    "Undefined",
};
const char* const kCanadianFrenchRatings[8] = {"E",       "G",       "8 ans+",    "13 ans+",
                                               "16 ans+", "18 ans+", "Undefined", "Undefined"};

// Bytes from the line may hold anything (ESC included): printable ASCII goes
// out as it is, everything else as \xNN, so nothing raw reaches the console.
class Escaped {
 public:
  // Copies the text in, so the source bytes need not outlive the call. Input beyond 32 bytes is
  // cut off; at four characters for an escaped byte the worst case is 128 plus the terminator,
  // which is just the size of text_.
  Escaped(const uint8_t* bytes, int count) {
    if (count > kMaxBytes) count = kMaxBytes;
    size_t n = 0;
    for (int i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      // A backslash falls in this range and goes out undoubled, so the result is meant for reading
      // and cannot be turned back into bytes with certainty.
      if (b >= 0x20 && b <= 0x7E) {
        text_[n++] = static_cast<char>(b);
      } else {
        static const char kHex[] = "0123456789abcdef";
        text_[n++] = '\\';
        text_[n++] = 'x';
        // The high nibble comes first: 0x1B goes out as the four characters \x1b.
        text_[n++] = kHex[b >> 4];
        text_[n++] = kHex[b & 0x0F];
      }
    }
    text_[n] = '\0';
  }
  explicit Escaped(uint8_t byte) : Escaped(&byte, 1) {}
  // The pointer is good only as long as the object. The printf calls below use temporaries, which
  // live until the end of the full statement; keeping the pointer longer would leave it dangling.
  const char* c_str() const { return text_; }

 private:
  enum : int { kMaxBytes = 32 };
  char text_[kMaxBytes * 4 + 1];
};

// The cast to unsigned bytes matters: with a signed char, values from 0x80 up would turn negative
// and break the range test and the nibble index. A string longer than 32 bytes prints shortened,
// while the stored one stays whole.
Escaped EscapedString(const CQRX8XDSDecodeChannel608::String& s) {
  return Escaped(reinterpret_cast<const uint8_t*>(s.text), s.length);
}

using D = CQRX8XDSDecodeChannel608;

// The classes: their names, and whether their packets are decoded by type
// (Future, Reserved and Private Data packets are followed but not decoded).
const struct {
  const char* name;
  bool typed;
} kClasses[8] = {
    {"Unknown", false},  {"Current", true},        {"Future", false},   {"Channel", true},
    {"Misc", true},      {"Public Service", true}, {"Reserved", false}, {"Private Data", false},
};

// How a type's storage is printed at the end code.
enum Output : int {
  kNone,       // type 0
  kText,       // a string: format with its text
  kExactly,    // exactly `need` bytes: format with the values, else incomplete
  kEachByte,   // per byte: format with its index and the values of the byte
  kEachSet,    // the same, bytes that are 0 passed over
  kOwn,        // printed by its own function below
};

// One printed value, from byte `byte` of the data (byte 0 being the byte
// itself for the per-byte outputs): (b >> shift & mask) + add, plus (byte
// `high` & highMask) * 64 for a number sent as two six-bit halves.
struct Value {
  // A high of -1 means there is no second byte. An entry left out of a kTypes row has mask 0 and
  // high -1 and so yields 0.
  int8_t byte;
  uint8_t mask;
  int16_t add = 0;
  int8_t high = -1;
  uint8_t highMask = 0;
  uint8_t shift = 0;
};
// Must agree with the six values PrintType passes to printf for a kExactly row.
constexpr int kMaxValues = 6;

// Shift and mask come before add. A year byte 0x5E with mask 0x3F and add 1990 gives 30 + 1990 =
// 2020; the halves 0x45 and 0x42 with both masks 0x3F give 5 + 2 * 64 = 133.
int ValueOf(const Value& v, const uint8_t* b) {
  int n = ((b[v.byte] >> v.shift) & v.mask) + v.add;
  if (v.high >= 0) n += (b[v.high] & v.highMask) * 64;
  return n;
}

// The packet types: name, the class and second byte of the start code that
// names it, and its console output at the end code; label names it in the
// "data is incomplete" line.
struct TypeRow {
  // For kExactly rows need is the exact byte count. Rows with kOwn apply it by their own rule: a
  // minimum for the composite packets and the channel map, an exact count for the local time zone.
  int type;
  const char* name;
  int xdsClass;
  uint8_t code;
  Output output;
  int need;
  const char* label;
  const char* format;
  Value values[kMaxValues];
};

// A row's format must take just what its output passes: one string for kText, the values in order
// for kExactly, the index and then the values for the per-byte kinds. The byte numbers in a
// kExactly row must stay below its need, since that is the only bound checked before they are
// read. A kText row needs a string in Locate and the other typed rows need a byte array.
constexpr TypeRow kTypes[D::kTypeCount + 1] = {
    {D::kTypeNone, "Unknown Type", D::kClassNone, 0, kNone, 0, "", "", {}},
    {D::kTypeProgramID, "Program ID Number", D::kClassCurrent, 0x01, kExactly, 4, "Program ID",
     "      Program ID = %d/%d %02d:%02d\n", {{3, 0x0F}, {2, 0x1F}, {1, 0x1F}, {0, 0x3F}}},
    {D::kTypeLengthTimeInShow, "Length/Time-in-Show", D::kClassCurrent, 0x02, kOwn, 0,
     "Length/Time-in-Show", "", {}},
    {D::kTypeProgramName, "Program Name", D::kClassCurrent, 0x03, kText, 0, "",
     "      Program Name = %s\n", {}},
    {D::kTypeProgramType, "Program Type", D::kClassCurrent, 0x04, kEachSet, 0, "Program Type",
     "      Program Type[%d] = 0x%02x\n", {{0, 0xFF}}},
    {D::kTypeContentAdvisory, "Content Advisory", D::kClassCurrent, 0x05, kOwn, 0,
     "Content Advisory", "", {}},
    {D::kTypeAudioServices, "Audio Services", D::kClassCurrent, 0x06, kExactly, 2,
     "Audio Services", "      Audio Services = 0x%02x 0x%02x\n", {{0, 0x3F}, {1, 0x3F}}},
    {D::kTypeCaptionServices, "Caption Services", D::kClassCurrent, 0x07, kEachByte, 0,
     "Captioning Services", "      Captioning Service[%d] = 0x%02x\n", {{0, 0x3F}}},
    {D::kTypeCopyRedistribution, "Copy and Redistribution Control", D::kClassCurrent, 0x08,
     kExactly, 2, "Copy and Redistribution", "      Copy and Redistribution = 0x%02x 0x%02x\n",
     {{0, 0x3F}, {1, 0x3F}}},
    {D::kTypeCompositePacket1, "Composite Packet #1", D::kClassCurrent, 0x0C, kOwn, 10,
     "Composite Packet #1", "", {}},
    {D::kTypeCompositePacket2, "Composite Packet #2", D::kClassCurrent, 0x0D, kOwn, 14,
     "Composite Packet #2", "", {}},
    {11, "Program Description Row 1", D::kClassCurrent, 0x10, kText, 0, "",
     "      Program Desription Row #1 = %s\n", {}},
    {12, "Program Description Row 2", D::kClassCurrent, 0x11, kText, 0, "",
     "      Program Desription Row #2 = %s\n", {}},
    {13, "Program Description Row 3", D::kClassCurrent, 0x12, kText, 0, "",
     "      Program Desription Row #3 = %s\n", {}},
    {14, "Program Description Row 4", D::kClassCurrent, 0x13, kText, 0, "",
     "      Program Desription Row #4 = %s\n", {}},
    {15, "Program Description Row 5", D::kClassCurrent, 0x14, kText, 0, "",
     "      Program Desription Row #5 = %s\n", {}},
    {16, "Program Description Row 6", D::kClassCurrent, 0x15, kText, 0, "",
     "      Program Desription Row #6 = %s\n", {}},
    {17, "Program Description Row 7", D::kClassCurrent, 0x16, kText, 0, "",
     "      Program Desription Row #7 = %s\n", {}},
    {18, "Program Description Row 8", D::kClassCurrent, 0x17, kText, 0, "",
     "      Program Desription Row #8 = %s\n", {}},
    {D::kTypeNetworkName, "Network Name", D::kClassChannel, 0x01, kText, 0, "",
     "      Network Name = %s\n", {}},
    {D::kTypeCallLetters, "Call Letters", D::kClassChannel, 0x02, kOwn, 0, "Call Letters", "",
     {}},
    {D::kTypeTapeDelay, "Tape Delay", D::kClassChannel, 0x03, kExactly, 2, "Tape Delay",
     "      Tape Delay = %d:%d\n", {{1, 0x3F}, {0, 0x3F}}},
    {D::kTypeTransmissionSignalID, "Transmission Signal ID", D::kClassChannel, 0x04, kExactly, 4,
     "Transmission Signal ID", "      Transmission Signal ID = 0x%02x %02x %02x %02x\n",
     {{3, 0x0F}, {2, 0x0F}, {1, 0x0F}, {0, 0x0F}}},
    {D::kTypeTimeOfDay, "Time of Day", D::kClassMisc, 0x01, kExactly, 6, "Time of Day",
     "      Time of Day = %d/%d/%d (%d) %02d:%02d\n",
     {{5, 0x3F, 1990}, {4, 0x07}, {3, 0x0F}, {2, 0x1F}, {1, 0x1F}, {0, 0x3F}}},
    {D::kTypeImpulseCaptureID, "Impulse Capture ID", D::kClassMisc, 0x02, kExactly, 6,
     "Impulse Capture ID", "      Impulse Capture ID = %d/%d %02d:%02d  Length = %02d:%02d\n",
     {{3, 0x0F}, {2, 0x1F}, {1, 0x1F}, {0, 0x3F}, {5, 0x3F}, {4, 0x3F}}},
    {D::kTypeSupplementalDataLocation, "Supplemental Data Location", D::kClassMisc, 0x03,
     kEachByte, 0, "Supplemental Data Location",
     "      Supplemental Data Location %d = Field %d, Line %d\n",
     {{0, 0x01, 1, -1, 0, 5}, {0, 0x1F}}},  // field 2 when bit 5 is set
    {D::kTypeLocalTimeZone, "Local Time Zone", D::kClassMisc, 0x04, kOwn, 2, "Local Time Zone",
     "", {}},
    {D::kTypeOutOfBandChannel, "Out of Band Channel", D::kClassMisc, 0x40, kExactly, 2,
     "Out of Band Channel", "      Out of Band Channel = %d\n", {{0, 0x3F, 0, 1, 0x3F}}},
    {D::kTypeChannelMapPointer, "Channel Map Pointer", D::kClassMisc, 0x41, kExactly, 2,
     "Channel Map Pointer", "      Channel Map Pointer = %d\n", {{0, 0x3F, 0, 1, 0x0F}}},
    {D::kTypeChannelMapHeader, "Channel Map Header", D::kClassMisc, 0x42, kExactly, 4,
     "Channel Map Header", "      Channel = %d, Version = %d\n",
     {{0, 0x3F, 0, 1, 0x0F}, {2, 0x3F}}},
    {D::kTypeChannelMap, "Channel Map", D::kClassMisc, 0x43, kOwn, 2, "Channel Map", "", {}},
    {D::kTypeWeatherServiceCode, "National Weather Service Code", D::kClassPublicService, 0x01,
     kText, 0, "", "      National Weather Service Code = %s\n", {}},
    {D::kTypeWeatherServiceMessage, "National Weather Service Message", D::kClassPublicService,
     0x02, kText, 0, "", "      National Weather Service Message = %s\n", {}},
};

// Recursion walks the table at compile time and ends past the last type. A row left out at the end
// is caught too: it would be zero-filled, and its type 0 would not equal its index.
constexpr bool InTypeOrder(int i) {
  return i > D::kTypeCount || (kTypes[i].type == i && InTypeOrder(i + 1));
}
static_assert(InTypeOrder(0), "kTypes is indexed by type");

// The type a start or continue code of a class names by its second byte; 0
// when it names none.
int TypeOfCode(int xdsClass, uint8_t c2) {
  // Starts at 1 so that the placeholder row 0 is never matched. The code alone is not enough,
  // since 0x01 names a type in several classes.
  for (int t = 1; t <= D::kTypeCount; ++t)
    if (kTypes[t].xdsClass == xdsClass && kTypes[t].code == c2) return t;
  return D::kTypeNone;
}

// The range test comes first because it guards the table read.
bool TypeOfClass(int type, int xdsClass) {
  return type >= 1 && type <= D::kTypeCount && kTypes[type].xdsClass == xdsClass;
}

void PrintIncomplete(const char* label) { std::printf("      %s data is incomplete\n", label); }

}  // namespace

CQRX8XDSDecodeChannel608::CQRX8XDSDecodeChannel608() {
  ClearPacketData();
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8XDSDecodeChannel608::~CQRX8XDSDecodeChannel608() {}

// Gives writable pointers into this object: data, count and capacity for byte types, or str for
// string types. Type 0 and unknown numbers set neither, so callers tell by the null pointers,
// which have to come from the defaults of Storage. A new type needs a case here as well as its row
// in kTypes.
CQRX8XDSDecodeChannel608::Storage CQRX8XDSDecodeChannel608::Locate(int type) {
  Storage at;
  // Generic because each Bytes member has its own size and therefore its own type.
  auto bytes = [&at](auto& b) {
    at.data = b.data;
    at.count = &b.count;
    at.capacity = b.kCapacity;
  };
  switch (type) {
    case kTypeProgramID: bytes(programID); break;
    case kTypeLengthTimeInShow: bytes(lengthTimeInShow); break;
    case kTypeProgramName: at.str = &programName; break;
    case kTypeProgramType: bytes(programType); break;
    case kTypeContentAdvisory: bytes(contentAdvisory); break;
    case kTypeAudioServices: bytes(audioServices); break;
    case kTypeCaptionServices: bytes(captionServices); break;
    case kTypeCopyRedistribution: bytes(copyRedistribution); break;
    case kTypeCompositePacket1: bytes(compositePacket1); break;
    case kTypeCompositePacket2: bytes(compositePacket2); break;
    case kTypeNetworkName: at.str = &networkName; break;
    case kTypeCallLetters: bytes(callLetters); break;
    case kTypeTapeDelay: bytes(tapeDelay); break;
    case kTypeTransmissionSignalID: bytes(transmissionSignalID); break;
    case kTypeTimeOfDay: bytes(timeOfDay); break;
    case kTypeImpulseCaptureID: bytes(impulseCaptureID); break;
    case kTypeSupplementalDataLocation: bytes(supplementalDataLocation); break;
    case kTypeLocalTimeZone: bytes(localTimeZone); break;
    case kTypeOutOfBandChannel: bytes(outOfBandChannel); break;
    case kTypeChannelMapPointer: bytes(channelMapPointer); break;
    case kTypeChannelMapHeader: bytes(channelMapHeader); break;
    case kTypeChannelMap: bytes(channelMap); break;
    case kTypeWeatherServiceCode: at.str = &weatherServiceCode; break;
    case kTypeWeatherServiceMessage: at.str = &weatherServiceMessage; break;
    default:
      // Relies on the eight description types being numbered without a gap, in the order of the
      // array.
      if (type >= kTypeProgramDescription1 && type <= kTypeProgramDescription8)
        at.str = &programDescription[type - kTypeProgramDescription1];
      break;
  }
  return at;
}

// Clears the whole storage and not just the count, so bytes of an earlier, longer packet do not
// linger behind a shorter one. For type 0 it does nothing.
void CQRX8XDSDecodeChannel608::EmptyType(int type) {
  const Storage at = Locate(type);
  if (at.data != nullptr) {
    std::memset(at.data, 0, static_cast<size_t>(at.capacity));
    *at.count = 0;
  }
  if (at.str != nullptr) {
    std::memset(at.str->text, 0, sizeof at.str->text);
    at.str->length = 0;
  }
}

// Forgets the collected packets and also the packet in progress: data is then ignored until the
// next class code.
void CQRX8XDSDecodeChannel608::ClearPacketData() {
  xdsClass = kClassNone;
  xdsType = kTypeNone;
  for (int t = 1; t <= kTypeCount; ++t) EmptyType(t);
}

// The debug settings survive a reset; only packet data and the current class and type go.
void CQRX8XDSDecodeChannel608::Reset() { ClearPacketData(); }

QRX8Caption608Channel CQRX8XDSDecodeChannel608::GetChannelForCCData(uint8_t c1, uint8_t c2,
                                                                    int field) {
  return CQRX8CaptionDecodeChannel608::ApplyChannelRule(c1, c2, field, 0, XDS);
}

int CQRX8XDSDecodeChannel608::ParseXDSData(uint8_t c1, uint8_t c2, int field) {
  // Must come before the parsing below, which is chosen by the class. The class stays set after an
  // end code; only the type is cleared then.
  if (cc608::IsXdsClassCode(c1)) xdsClass = cc608::XdsClassOf(c1);

  // Printed ahead of the parsing because ParseClassPacket resets xdsType at the end code, and the
  // line would then name an unknown type. It also puts this line above the decoded values.
  if (c1 == cc608::kXdsEnd && Tracing())
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x - %s Class End, Type = %s\n", field, c1, c2,
                GetClassName(xdsClass), GetTypeName(xdsType));

  // Pairs received before the first class code belong to no packet and are dropped, though they
  // are still traced.
  if (xdsClass != kClassNone) ParseClassPacket(xdsClass, c1, c2);

  if (!Tracing()) return 1;
  // Start and continue lines wait until after the parsing, since BeginType is what sets the type
  // they name.
  if (cc608::IsXdsClassCode(c1)) {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x - %s Class %s, Type = %s\n", field, c1, c2,
                GetClassName(xdsClass), cc608::IsXdsStart(c1) ? "Start" : "Continue",
                GetTypeName(xdsType));
  } else if (c1 > 0x1F && c2 > 0x1F) {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x : %s %s\n", field, c1, c2, Escaped(c1).c_str(),
                Escaped(c2).c_str());
  } else if (c1 > 0x1F && c2 == 0) {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x : %s\n", field, c1, c2, Escaped(c1).c_str());
  } else if (c1 == cc608::kXdsEnd || (c1 == 0 && c2 == 0)) {
    // End line already printed; null padding is not traced.
  } else {
    // Gets the remaining pairs, such as a first byte below 0x20 that is no XDS code, or a
    // printable first byte followed by a control value.
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x\n", field, c1, c2);
  }
  return 1;
}

// Sets the class itself too, so the per-class entry points work without going through
// ParseXDSData. A start code discards what the type held, even if that packet never reached its
// end; with type 0 there is nothing to empty.
void CQRX8XDSDecodeChannel608::BeginType(int cls, uint8_t c1, int type) {
  xdsClass = cls;
  xdsType = type;
  if (cc608::IsXdsStart(c1)) EmptyType(type);  // continue: keep what was collected
}

// Appends to the storage of the current type. Type 0 has none, so the data of an unrecognised type
// disappears here.
void CQRX8XDSDecodeChannel608::AddData(uint8_t c1, uint8_t c2) {
  const Storage at = Locate(xdsType);
  // 0x00 is line-21 padding, never packet data.
  if (at.data != nullptr) {
    // The capacity is tested for each byte, so the first of a pair may fill the last place and the
    // second be dropped. The count therefore never passes the capacity.
    if (c1 != 0 && *at.count < at.capacity) at.data[(*at.count)++] = c1;
    if (c2 != 0 && *at.count < at.capacity) at.data[(*at.count)++] = c2;
  }
  String* const str = at.str;
  // Asks for room for a full pair before adding either byte, so the length ends at kMaxLength at
  // most and text needs one more place for the terminator. With kMaxLength - 1 characters stored,
  // the next pair is refused whole.
  if (str != nullptr && str->length <= String::kMaxLength - 2) {
    if (c1 != 0) str->text[str->length++] = static_cast<char>(c1);
    if (c2 != 0) str->text[str->length++] = static_cast<char>(c2);
    str->text[str->length] = '\0';
  }
}

// Handles one pair for a class: a class code opens a type, the end code prints and closes it,
// anything else is data. cls indexes kClasses unchecked and must be 0 to 7. Coming from
// ParseXDSData, a class code always matches cls, because xdsClass was just taken from it.
int CQRX8XDSDecodeChannel608::ParseClassPacket(int cls, uint8_t c1, uint8_t c2) {
  const bool typed = kClasses[cls].typed;
  if (cc608::IsXdsClassCode(c1) && cc608::XdsClassOf(c1) == cls) {
    // For a class that is not typed the type stays 0, so the packet is followed to its end without
    // being stored.
    BeginType(cls, c1, typed ? TypeOfCode(cls, c2) : kTypeNone);
  } else if (c1 == cc608::kXdsEnd) {
    // Printing has to precede the reset of the type. The stored bytes are left alone, so
    // GetTypeData and GetTypeString still give them until the next start code of that type or a
    // reset.
    PrintType(typed ? xdsType : kTypeNone);
    xdsType = kTypeNone;
  } else if (typed) {
    AddData(c1, c2);
  }
  return 1;
}

// This and the six functions after it feed a pair to a fixed class, whatever xdsClass holds. Data
// still goes to the type in xdsType, so a class code has to come first.
int CQRX8XDSDecodeChannel608::ParseCurrentClassPacket(uint8_t c1, uint8_t c2) {
  return ParseClassPacket(kClassCurrent, c1, c2);
}
int CQRX8XDSDecodeChannel608::ParseFutureClassPacket(uint8_t c1, uint8_t c2) {
  return ParseClassPacket(kClassFuture, c1, c2);
}
int CQRX8XDSDecodeChannel608::ParseChannelClassPacket(uint8_t c1, uint8_t c2) {
  return ParseClassPacket(kClassChannel, c1, c2);
}
// The last argument is ignored; the Misc class is parsed like the others.
int CQRX8XDSDecodeChannel608::ParseMiscClassPacket(uint8_t c1, uint8_t c2, int) {
  return ParseClassPacket(kClassMisc, c1, c2);
}
int CQRX8XDSDecodeChannel608::ParsePublicServiceClassPacket(uint8_t c1, uint8_t c2) {
  return ParseClassPacket(kClassPublicService, c1, c2);
}
int CQRX8XDSDecodeChannel608::ParseReservedClassPacket(uint8_t c1, uint8_t c2) {
  return ParseClassPacket(kClassReserved, c1, c2);
}
int CQRX8XDSDecodeChannel608::ParsePrivateDataClassPacket(uint8_t c1, uint8_t c2) {
  return ParseClassPacket(kClassPrivateData, c1, c2);
}

// Numbers outside the known classes get the name of entry 0, so any value may be passed.
const char* CQRX8XDSDecodeChannel608::GetClassName(int cls) {
  if (cls < kClassCurrent || cls > kClassPrivateData) return kClasses[0].name;
  return kClasses[cls].name;
}

const char* CQRX8XDSDecodeChannel608::GetTypeName(int type) {
  if (type < 1 || type > kTypeCount) return kTypes[0].name;
  return kTypes[type].name;
}

int CQRX8XDSDecodeChannel608::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  return 1;
}

void CQRX8XDSDecodeChannel608::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
}

void CQRX8XDSDecodeChannel608::SetDebugFlagShift(uint32_t shift) { debug.debugFlagShift = shift; }

// For a string type or an unknown one the result is null and the count 0. Otherwise the pointer
// leads into this object: later packets change what it shows, and before the end code it may show
// a half-collected packet. The const_cast is needed because Locate hands out writable pointers;
// nothing is written here.
const uint8_t* CQRX8XDSDecodeChannel608::GetTypeData(int type, int* count) const {
  const Storage at = const_cast<CQRX8XDSDecodeChannel608*>(this)->Locate(type);
  if (count != nullptr) *count = at.count != nullptr ? *at.count : 0;
  return at.data;
}

// Null for types stored as bytes; a string type with nothing collected gives an empty string
// instead.
const char* CQRX8XDSDecodeChannel608::GetTypeString(int type) const {
  const Storage at = const_cast<CQRX8XDSDecodeChannel608*>(this)->Locate(type);
  return at.str != nullptr ? at.str->text : nullptr;
}

// ---------------------------------------------------------------------------
// Console output at the end code

void CQRX8XDSDecodeChannel608::PrintType(int type) {
  if (!Tracing()) return;
  // Catches type 0 and a type left over from another class. Past this test the type is a valid
  // index and Locate finds storage for it.
  if (!TypeOfClass(type, xdsClass)) {
    std::printf("      Unknown Type!\n");
    return;
  }
  const TypeRow& row = kTypes[type];
  const Storage at = Locate(type);
  // Has to return before the lines below, because string types have no byte array and at.count
  // would be null.
  if (row.output == kText) {
    std::printf(row.format, EscapedString(*at.str).c_str());
    return;
  }
  const uint8_t* const b = at.data;
  const int n = *at.count;
  int v[kMaxValues];
  switch (row.output) {
    case kExactly:
      // A longer packet is turned down like a shorter one, as the byte positions in the row hold
      // only for that exact layout.
      if (n != row.need) {
        PrintIncomplete(row.label);
        break;
      }
      // All six are worked out whatever the row uses. Unused entries read byte 0 under mask 0 and
      // give 0, and printf ignores arguments beyond its format.
      for (int i = 0; i < kMaxValues; ++i) v[i] = ValueOf(row.values[i], b);
      std::printf(row.format, v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    case kEachByte:
    case kEachSet:
      if (n == 0) PrintIncomplete(row.label);
      for (int i = 0; i < n; ++i) {
        if (row.output == kEachSet && b[i] == 0) continue;
        std::printf(row.format, i, ValueOf(row.values[0], b + i), ValueOf(row.values[1], b + i));
      }
      break;
    case kOwn:
      PrintOwnType(type, b, n);
      break;
    default:
      break;
  }
}

// The types whose lines follow their own rules.
void CQRX8XDSDecodeChannel608::PrintOwnType(int type, const uint8_t* b, int n) const {
  const TypeRow& row = kTypes[type];
  switch (type) {
    case kTypeLengthTimeInShow:
      // Minutes come before hours, so bytes 0x5E 0x41 print as 01:30. Two bytes give the length
      // alone, four add the elapsed hours and minutes, five or more add the seconds; with three,
      // only the length is printed.
      if (n < 2) {
        PrintIncomplete(row.label);
        break;
      }
      std::printf("      Program Length = %02d:%02d\n", b[1] & 0x3F, b[0] & 0x3F);
      if (n > 4)
        std::printf("      Elapsed Time = %02d:%02d:%02d\n", b[3] & 0x3F, b[2] & 0x3F, b[4] & 0x3F);
      else if (n == 4)
        std::printf("      Elapsed Time = %02d:%02d\n", b[3] & 0x3F, b[2] & 0x3F);
      break;
    case kTypeContentAdvisory:
      PrintContentAdvisory();
      break;
    case kTypeCompositePacket1:
      // The first ten bytes are fixed fields and the rest is the title. With exactly ten the title
      // has length 0 and prints empty; fewer would make the fixed reads and n - 10 wrong.
      if (n < row.need) {
        PrintIncomplete(row.label);
        break;
      }
      std::printf("      Composite Packet #1 = \n");
      std::printf("      Program Type:     0x%02x %02x %02x %02x %02x\n", b[0] & 0x3F, b[1] & 0x3F,
                  b[2] & 0x3F, b[3] & 0x3F, b[4] & 0x3F);
      std::printf("      Content Advisory: 0x%02x\n", b[5] & 0x3F);
      std::printf("      Length:  %d:%d\n", b[7] & 0x3F, b[6] & 0x3F);
      std::printf("      Elapsed: %d:%d\n", b[9] & 0x3F, b[8] & 0x3F);
      std::printf("      Title: %s\n", Escaped(b + 10, n - 10).c_str());
      break;
    case kTypeCompositePacket2:
      // The same scheme with fourteen fixed bytes, of which 8 to 11 are the call letters; the
      // network name takes whatever follows and may be empty.
      if (n < row.need) {
        PrintIncomplete(row.label);
        break;
      }
      std::printf("      Composite Packet #2 = \n");
      std::printf("      Program Start:    %d/%d  %d:%d\n", b[3] & 0x3F, b[2] & 0x3F, b[1] & 0x3F,
                  b[0] & 0x3F);
      std::printf("      Audio Services:   0x%02x %02x\n", b[4] & 0x3F, b[5] & 0x3F);
      std::printf("      Caption Services: 0x%02x %02x\n", b[6] & 0x3F, b[7] & 0x3F);
      std::printf("      Call Letters:     %s\n", Escaped(b + 8, 4).c_str());
      std::printf("      Native Channel:   0x%02x %02x\n", b[12] & 0x3F, b[13] & 0x3F);
      std::printf("      Network Name:     %s\n", Escaped(b + 14, n - 14).c_str());
      break;
    case kTypeCallLetters:
      // Four bytes are call letters alone; six carry a two-character suffix, printed after a dash.
      // Other lengths count as incomplete.
      if (n == 4) {
        std::printf("      Call Letters = %s\n", Escaped(b, 4).c_str());
      } else if (n == 6) {
        const uint8_t b4 = b[4] != 0 ? b[4] : ' ';
        const uint8_t b5 = b[5] != 0 ? b[5] : ' ';
        std::printf("      Call Letters = %s-%s%s\n", Escaped(b, 4).c_str(), Escaped(b4).c_str(),
                    Escaped(b5).c_str());
      } else {
        PrintIncomplete(row.label);
      }
      break;
    case kTypeLocalTimeZone:
      // Both bytes must be there, though only the first is printed: 0x65 gives 5 from its low five
      // bits and has bit 5 set, so the line reads 05:00 (DST).
      if (n == row.need)
        std::printf("      Local Time Zone = %02d:00 %s\n", b[0] & 0x1F,
                    (b[0] & 0x20) ? "(DST)" : "");
      else
        PrintIncomplete(row.label);
      break;
    case kTypeChannelMap:
      PrintChannelMap();
      break;
    default:
      break;
  }
}

// Picks the rating system from bits spread over both bytes, then looks up the rating in that
// system's table.
void CQRX8XDSDecodeChannel608::PrintContentAdvisory() const {
  const Bytes<2>& a = contentAdvisory;
  if (a.count != 2) {
    PrintIncomplete(kTypes[kTypeContentAdvisory].label);
    return;
  }
  const uint8_t b0 = a.data[0];
  const uint8_t b1 = a.data[1];
  // Bits 3 to 5 of the first byte become key bits 0 to 2, and bit 3 of the second byte stays in
  // place as key bit 3. Bytes 0x48 0x64 give key 1 and rating 4, printed as TV-PG with Violence.
  const int key = ((b0 & 0x38) >> 3) + (b1 & 0x08);
  // An even key means bit 3 of the first byte is clear. The other key bits do not matter then, and
  // the rating sits in the first byte instead of the second.
  if ((key & 1) == 0) {
    // This is the only system that takes its rating from b0.
    std::printf("      Content Advisory = %s: %s\n", "MPA", kMpaRatings[b0 & 7]);
  } else if (key == 1 || key == 5 || key == 9 || key == 13) {
    // Four keys lead here because key bits 2 and 3 are also the SexuallySuggestiveDialog and
    // Language flags. Testing for key 1 alone would send a rating with either flag to another
    // system.
    const int rating = b1 & 7;
    // Bit 5 of the second byte has two readings: fantasy violence under TV-Y7, violence under the
    // other ratings.
    const bool y7 = rating == 2;
    std::printf("      Content Advisory = %s: %s (%s%s%s%s%s)\n", "US TV Parental Guidelines",
                kUsTvRatings[rating], (y7 && (b1 & 0x20)) ? "FantasyViolence " : "",
                (!y7 && (b1 & 0x20)) ? "Violence " : "", (b1 & 0x10) ? "SexualSituations " : "",
                (b1 & 0x08) ? "Language " : "", (b0 & 0x20) ? "SexuallySuggestiveDialog " : "");
  } else if (key == 3) {
    std::printf("      Content Advisory = %s: %s\n", "Canadian English Language Rating", kCanadianEnglishRatings[b1 & 7]);
  } else if (key == 7) {
    std::printf("      Content Advisory = %s: %s\n", "Canadian French Language Rating", kCanadianFrenchRatings[b1 & 7]);
  } else {  // 11, 15
    std::printf("      Content Advisory = %s: %s\n", "Reserved", "Not defined");
  }
}

void CQRX8XDSDecodeChannel608::PrintChannelMap() const {
  const Bytes<10>& m = channelMap;
  // Two bytes hold the user channel; without them nothing further can be read.
  if (m.count < kTypes[kTypeChannelMap].need) {
    PrintIncomplete(kTypes[kTypeChannelMap].label);
    return;
  }
  const uint8_t* b = m.data;
  // Bit 5 of the second byte marks a remapped channel, while its low four bits are the upper part
  // of the number: 0x45 0x62 is channel 2 * 64 + 5 = 133, remapped.
  const bool remapped = (b[1] & 0x20) != 0;
  std::printf("      User Channel = %d  %s\n", (b[1] & 0x0F) * 64 + (b[0] & 0x3F),
              remapped ? "(Remapped)" : "");
  // Index where the channel ID text starts: after the user channel, or after the tune channel when
  // that pair is present.
  int id = 2;
  if (remapped && m.count > 3) {
    std::printf("      Tune Channel = %d\n", (b[3] & 0x0F) * 64 + (b[2] & 0x3F));
    id = 4;
  }
  // Without bytes past the numbers the line is left out, so the length passed on is at least 1.
  if (m.count > id) std::printf("      Channel ID = %s\n", Escaped(b + id, m.count - id).c_str());
}
