#include "caption/608/CQRX8XDSDecodeChannel608.h"

#include <cstdio>
#include <cstring>

#include "caption/608/CQRX8CaptionDecodeChannel608.h"

namespace {

const char* const kClassNames[8] = {
    "Unknown", "Current", "Future", "Channel", "Misc", "Public Service", "Reserved", "Private Data",
};

const char* const kTypeNames[33] = {
    "Unknown Type",
    "Program ID Number",
    "Length/Time-in-Show",
    "Program Name",
    "Program Type",
    "Content Advisory",
    "Audio Services",
    "Caption Services",
    "Copy and Redistribution Control",
    "Composite Packet #1",
    "Composite Packet #2",
    "Program Description Row 1",
    "Program Description Row 2",
    "Program Description Row 3",
    "Program Description Row 4",
    "Program Description Row 5",
    "Program Description Row 6",
    "Program Description Row 7",
    "Program Description Row 8",
    "Network Name",
    "Call Letters",
    "Tape Delay",
    "Transmission Signal ID",
    "Time of Day",
    "Impulse Capture ID",
    "Supplemental Data Location",
    "Local Time Zone",
    "Out of Band Channel",
    "Channel Map Pointer",
    "Channel Map Header",
    "Channel Map",
    "National Weather Service Code",
    "National Weather Service Message",
};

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
  Escaped(const uint8_t* bytes, int count) {
    if (count > kMaxBytes) count = kMaxBytes;
    size_t n = 0;
    for (int i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      if (b >= 0x20 && b <= 0x7E) {
        text_[n++] = static_cast<char>(b);
      } else {
        static const char kHex[] = "0123456789abcdef";
        text_[n++] = '\\';
        text_[n++] = 'x';
        text_[n++] = kHex[b >> 4];
        text_[n++] = kHex[b & 0x0F];
      }
    }
    text_[n] = '\0';
  }
  explicit Escaped(uint8_t byte) : Escaped(&byte, 1) {}
  const char* c_str() const { return text_; }

 private:
  enum : int { kMaxBytes = 32 };
  char text_[kMaxBytes * 4 + 1];
};

Escaped EscapedString(const CQRX8XDSDecodeChannel608::String& s) {
  return Escaped(reinterpret_cast<const uint8_t*>(s.text), s.length);
}

// Type of the start/continue code's second byte, per class; 0 when the class
// has no such type.
int CurrentType(uint8_t c2) {
  if (c2 >= 0x01 && c2 <= 0x08) return c2;  // Program ID .. Copy and Redistribution
  if (c2 == 0x0C) return CQRX8XDSDecodeChannel608::kTypeCompositePacket1;
  if (c2 == 0x0D) return CQRX8XDSDecodeChannel608::kTypeCompositePacket2;
  if (c2 >= 0x10 && c2 <= 0x17) return CQRX8XDSDecodeChannel608::kTypeProgramDescription1 + (c2 - 0x10);
  return 0;
}

int ChannelType(uint8_t c2) {
  if (c2 >= 0x01 && c2 <= 0x04) return CQRX8XDSDecodeChannel608::kTypeNetworkName + (c2 - 0x01);
  return 0;
}

int MiscType(uint8_t c2) {
  if (c2 >= 0x01 && c2 <= 0x04) return CQRX8XDSDecodeChannel608::kTypeTimeOfDay + (c2 - 0x01);
  if (c2 >= 0x40 && c2 <= 0x43) return CQRX8XDSDecodeChannel608::kTypeOutOfBandChannel + (c2 - 0x40);
  return 0;
}

int PublicServiceType(uint8_t c2) {
  if (c2 == 0x01 || c2 == 0x02) return CQRX8XDSDecodeChannel608::kTypeWeatherServiceCode + (c2 - 0x01);
  return 0;
}

bool TypeOfClass(int type, int xdsClass) {
  using D = CQRX8XDSDecodeChannel608;
  switch (xdsClass) {
    case D::kClassCurrent: return type >= D::kTypeProgramID && type <= D::kTypeProgramDescription8;
    case D::kClassChannel: return type >= D::kTypeNetworkName && type <= D::kTypeTransmissionSignalID;
    case D::kClassMisc: return type >= D::kTypeTimeOfDay && type <= D::kTypeChannelMap;
    case D::kClassPublicService:
      return type == D::kTypeWeatherServiceCode || type == D::kTypeWeatherServiceMessage;
    default: return false;
  }
}

}  // namespace

CQRX8XDSDecodeChannel608::CQRX8XDSDecodeChannel608() {
  ClearPacketData();
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8XDSDecodeChannel608::~CQRX8XDSDecodeChannel608() {}

void CQRX8XDSDecodeChannel608::Locate(int type, uint8_t** data, int** count, int* capacity,
                                      String** str) {
  *data = nullptr;
  *count = nullptr;
  *capacity = 0;
  *str = nullptr;
  auto bytes = [&](auto& b) {
    *data = b.data;
    *count = &b.count;
    *capacity = b.kCapacity;
  };
  switch (type) {
    case kTypeProgramID: bytes(programID); break;
    case kTypeLengthTimeInShow: bytes(lengthTimeInShow); break;
    case kTypeProgramName: *str = &programName; break;
    case kTypeProgramType: bytes(programType); break;
    case kTypeContentAdvisory: bytes(contentAdvisory); break;
    case kTypeAudioServices: bytes(audioServices); break;
    case kTypeCaptionServices: bytes(captionServices); break;
    case kTypeCopyRedistribution: bytes(copyRedistribution); break;
    case kTypeCompositePacket1: bytes(compositePacket1); break;
    case kTypeCompositePacket2: bytes(compositePacket2); break;
    case kTypeNetworkName: *str = &networkName; break;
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
    case kTypeWeatherServiceCode: *str = &weatherServiceCode; break;
    case kTypeWeatherServiceMessage: *str = &weatherServiceMessage; break;
    default:
      if (type >= kTypeProgramDescription1 && type <= kTypeProgramDescription8)
        *str = &programDescription[type - kTypeProgramDescription1];
      break;
  }
}

void CQRX8XDSDecodeChannel608::ClearPacketData() {
  xdsClass = kClassNone;
  xdsType = kTypeNone;
  for (int t = 1; t <= kTypeCount; ++t) {
    uint8_t* data;
    int* count;
    int capacity;
    String* str;
    Locate(t, &data, &count, &capacity, &str);
    if (data != nullptr) {
      std::memset(data, 0, static_cast<size_t>(capacity));
      *count = 0;
    }
    if (str != nullptr) {
      std::memset(str->text, 0, sizeof str->text);
      str->length = 0;
    }
  }
}

void CQRX8XDSDecodeChannel608::Reset() { ClearPacketData(); }

QRX8Caption608Channel CQRX8XDSDecodeChannel608::GetChannelForCCData(uint8_t c1, uint8_t c2,
                                                                    int field) {
  return CQRX8CaptionDecodeChannel608::ApplyChannelRule(c1, c2, field, 0, XDS);
}

int CQRX8XDSDecodeChannel608::ParseXDSData(uint8_t c1, uint8_t c2, int field) {
  if (c1 >= 0x01 && c1 <= 0x0E) xdsClass = (c1 + 1) / 2;

  if (c1 == 0x0F && Tracing())
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x - %s Class End, Type = %s\n", field, c1, c2,
                GetClassName(xdsClass), GetTypeName(xdsType));

  switch (xdsClass) {
    case kClassCurrent: ParseCurrentClassPacket(c1, c2); break;
    case kClassFuture: ParseFutureClassPacket(c1, c2); break;
    case kClassChannel: ParseChannelClassPacket(c1, c2); break;
    case kClassMisc: ParseMiscClassPacket(c1, c2, field); break;
    case kClassPublicService: ParsePublicServiceClassPacket(c1, c2); break;
    case kClassReserved: ParseReservedClassPacket(c1, c2); break;
    case kClassPrivateData: ParsePrivateDataClassPacket(c1, c2); break;
    default: break;
  }

  if (!Tracing()) return 1;
  if (c1 >= 0x01 && c1 <= 0x0E) {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x - %s Class %s, Type = %s\n", field, c1, c2,
                GetClassName(xdsClass), (c1 & 1) ? "Start" : "Continue", GetTypeName(xdsType));
  } else if (c1 > 0x1F && c2 > 0x1F) {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x : %s %s\n", field, c1, c2, Escaped(c1).c_str(),
                Escaped(c2).c_str());
  } else if (c1 > 0x1F && c2 == 0) {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x : %s\n", field, c1, c2, Escaped(c1).c_str());
  } else if (c1 == 0x0F || (c1 == 0 && c2 == 0)) {
    // End line already printed; null padding is not traced.
  } else {
    std::printf("   Field %d [XDS]: 0x%02x  0x%02x\n", field, c1, c2);
  }
  return 1;
}

void CQRX8XDSDecodeChannel608::BeginType(int cls, uint8_t c1, int type) {
  xdsClass = cls;
  xdsType = type;
  if ((c1 & 1) == 0) return;  // continue: keep what was collected
  uint8_t* data;
  int* count;
  int capacity;
  String* str;
  Locate(type, &data, &count, &capacity, &str);
  if (data != nullptr) {
    std::memset(data, 0, static_cast<size_t>(capacity));
    *count = 0;
  }
  if (str != nullptr) {
    std::memset(str->text, 0, sizeof str->text);
    str->length = 0;
  }
}

void CQRX8XDSDecodeChannel608::AddData(uint8_t c1, uint8_t c2) {
  uint8_t* data;
  int* count;
  int capacity;
  String* str;
  Locate(xdsType, &data, &count, &capacity, &str);
  // 0x00 is line-21 padding, never packet data.
  if (data != nullptr) {
    if (c1 != 0 && *count < capacity) data[(*count)++] = c1;
    if (c2 != 0 && *count < capacity) data[(*count)++] = c2;
  }
  if (str != nullptr && str->length <= String::kMaxLength - 2) {
    if (c1 != 0) str->text[str->length++] = static_cast<char>(c1);
    if (c2 != 0) str->text[str->length++] = static_cast<char>(c2);
    str->text[str->length] = '\0';
  }
}

int CQRX8XDSDecodeChannel608::ParseCurrentClassPacket(uint8_t c1, uint8_t c2) {
  if (c1 == 0x01 || c1 == 0x02) {
    BeginType(kClassCurrent, c1, CurrentType(c2));
  } else if (c1 == 0x0F) {
    PrintType(xdsType);
    xdsType = kTypeNone;
  } else {
    AddData(c1, c2);
  }
  return 1;
}

int CQRX8XDSDecodeChannel608::ParseChannelClassPacket(uint8_t c1, uint8_t c2) {
  if (c1 == 0x05 || c1 == 0x06) {
    BeginType(kClassChannel, c1, ChannelType(c2));
  } else if (c1 == 0x0F) {
    PrintType(xdsType);
    xdsType = kTypeNone;
  } else {
    AddData(c1, c2);
  }
  return 1;
}

int CQRX8XDSDecodeChannel608::ParseMiscClassPacket(uint8_t c1, uint8_t c2, int) {
  if (c1 == 0x07 || c1 == 0x08) {
    BeginType(kClassMisc, c1, MiscType(c2));
  } else if (c1 == 0x0F) {
    PrintType(xdsType);
    xdsType = kTypeNone;
  } else {
    AddData(c1, c2);
  }
  return 1;
}

int CQRX8XDSDecodeChannel608::ParsePublicServiceClassPacket(uint8_t c1, uint8_t c2) {
  if (c1 == 0x09 || c1 == 0x0A) {
    BeginType(kClassPublicService, c1, PublicServiceType(c2));
  } else if (c1 == 0x0F) {
    PrintType(xdsType);
    xdsType = kTypeNone;
  } else {
    AddData(c1, c2);
  }
  return 1;
}

// Future, Reserved and Private Data packets are followed but not decoded.
int CQRX8XDSDecodeChannel608::ParseFutureClassPacket(uint8_t c1, uint8_t) {
  if (c1 == 0x03 || c1 == 0x04) {
    BeginType(kClassFuture, c1, kTypeNone);
  } else if (c1 == 0x0F) {
    PrintType(kTypeNone);
    xdsType = kTypeNone;
  }
  return 1;
}

int CQRX8XDSDecodeChannel608::ParseReservedClassPacket(uint8_t c1, uint8_t) {
  if (c1 == 0x0B || c1 == 0x0C) {
    BeginType(kClassReserved, c1, kTypeNone);
  } else if (c1 == 0x0F) {
    PrintType(kTypeNone);
    xdsType = kTypeNone;
  }
  return 1;
}

int CQRX8XDSDecodeChannel608::ParsePrivateDataClassPacket(uint8_t c1, uint8_t) {
  if (c1 == 0x0D || c1 == 0x0E) {
    BeginType(kClassPrivateData, c1, kTypeNone);
  } else if (c1 == 0x0F) {
    PrintType(kTypeNone);
    xdsType = kTypeNone;
  }
  return 1;
}

const char* CQRX8XDSDecodeChannel608::GetClassName(int cls) {
  if (cls < kClassCurrent || cls > kClassPrivateData) return kClassNames[0];
  return kClassNames[cls];
}

const char* CQRX8XDSDecodeChannel608::GetTypeName(int type) {
  if (type < 1 || type > kTypeCount) return kTypeNames[0];
  return kTypeNames[type];
}

int CQRX8XDSDecodeChannel608::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  return 1;
}

void CQRX8XDSDecodeChannel608::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
}

void CQRX8XDSDecodeChannel608::SetDebugFlagShift(uint32_t shift) { debug.debugFlagShift = shift; }

const uint8_t* CQRX8XDSDecodeChannel608::GetTypeData(int type, int* count) const {
  uint8_t* data;
  int* n;
  int capacity;
  String* str;
  const_cast<CQRX8XDSDecodeChannel608*>(this)->Locate(type, &data, &n, &capacity, &str);
  if (count != nullptr) *count = n != nullptr ? *n : 0;
  return data;
}

const char* CQRX8XDSDecodeChannel608::GetTypeString(int type) const {
  uint8_t* data;
  int* n;
  int capacity;
  String* str;
  const_cast<CQRX8XDSDecodeChannel608*>(this)->Locate(type, &data, &n, &capacity, &str);
  return str != nullptr ? str->text : nullptr;
}

// ---------------------------------------------------------------------------
// Console output at the end code

void CQRX8XDSDecodeChannel608::PrintType(int type) {
  if (!Tracing()) return;
  if (!TypeOfClass(type, xdsClass)) {
    std::printf("      Unknown Type!\n");
    return;
  }
  uint8_t* b;
  int* countPtr;
  int capacity;
  String* str;
  Locate(type, &b, &countPtr, &capacity, &str);
  if (str != nullptr) {
    const Escaped text = EscapedString(*str);
    switch (type) {
      case kTypeProgramName: std::printf("      Program Name = %s\n", text.c_str()); break;
      case kTypeNetworkName: std::printf("      Network Name = %s\n", text.c_str()); break;
      case kTypeWeatherServiceCode:
        std::printf("      National Weather Service Code = %s\n", text.c_str());
        break;
      case kTypeWeatherServiceMessage:
        std::printf("      National Weather Service Message = %s\n", text.c_str());
        break;
      default:
        std::printf("      Program Desription Row #%d = %s\n",
                    type - kTypeProgramDescription1 + 1, text.c_str());
        break;
    }
    return;
  }
  const int n = *countPtr;
  switch (type) {
    case kTypeProgramID:
      if (n == 4)
        std::printf("      Program ID = %d/%d %02d:%02d\n", b[3] & 0x0F, b[2] & 0x1F, b[1] & 0x1F,
                    b[0] & 0x3F);
      else
        std::printf("      Program ID data is incomplete\n");
      break;
    case kTypeLengthTimeInShow:
      if (n < 2) {
        std::printf("      Length/Time-in-Show data is incomplete\n");
        break;
      }
      std::printf("      Program Length = %02d:%02d\n", b[1] & 0x3F, b[0] & 0x3F);
      if (n > 4)
        std::printf("      Elapsed Time = %02d:%02d:%02d\n", b[3] & 0x3F, b[2] & 0x3F, b[4] & 0x3F);
      else if (n == 4)
        std::printf("      Elapsed Time = %02d:%02d\n", b[3] & 0x3F, b[2] & 0x3F);
      break;
    case kTypeProgramType:
      if (n == 0) {
        std::printf("      Program Type data is incomplete\n");
        break;
      }
      for (int i = 0; i < n; ++i)
        if (b[i] != 0) std::printf("      Program Type[%d] = 0x%02x\n", i, b[i]);
      break;
    case kTypeContentAdvisory:
      PrintContentAdvisory();
      break;
    case kTypeAudioServices:
      if (n == 2)
        std::printf("      Audio Services = 0x%02x 0x%02x\n", b[0] & 0x3F, b[1] & 0x3F);
      else
        std::printf("      Audio Services data is incomplete\n");
      break;
    case kTypeCaptionServices:
      if (n == 0) {
        std::printf("      Captioning Services data is incomplete\n");
        break;
      }
      for (int i = 0; i < n; ++i) std::printf("      Captioning Service[%d] = 0x%02x\n", i, b[i] & 0x3F);
      break;
    case kTypeCopyRedistribution:
      if (n == 2)
        std::printf("      Copy and Redistribution = 0x%02x 0x%02x\n", b[0] & 0x3F, b[1] & 0x3F);
      else
        std::printf("      Copy and Redistribution data is incomplete\n");
      break;
    case kTypeCompositePacket1:
      if (n < 10) {
        std::printf("      Composite Packet #1 data is incomplete\n");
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
      if (n < 14) {
        std::printf("      Composite Packet #2 data is incomplete\n");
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
      if (n == 4) {
        std::printf("      Call Letters = %s\n", Escaped(b, 4).c_str());
      } else if (n == 6) {
        const uint8_t b4 = b[4] != 0 ? b[4] : ' ';
        const uint8_t b5 = b[5] != 0 ? b[5] : ' ';
        std::printf("      Call Letters = %s-%s%s\n", Escaped(b, 4).c_str(), Escaped(b4).c_str(),
                    Escaped(b5).c_str());
      } else {
        std::printf("      Call Letters data is incomplete\n");
      }
      break;
    case kTypeTapeDelay:
      if (n == 2)
        std::printf("      Tape Delay = %d:%d\n", b[1] & 0x3F, b[0] & 0x3F);
      else
        std::printf("      Tape Delay data is incomplete\n");
      break;
    case kTypeTransmissionSignalID:
      if (n == 4)
        std::printf("      Transmission Signal ID = 0x%02x %02x %02x %02x\n", b[3] & 0x0F,
                    b[2] & 0x0F, b[1] & 0x0F, b[0] & 0x0F);
      else
        std::printf("      Transmission Signal ID data is incomplete\n");
      break;
    case kTypeTimeOfDay:
      if (n == 6)
        std::printf("      Time of Day = %d/%d/%d (%d) %02d:%02d\n", (b[5] & 0x3F) + 1990,
                    b[4] & 0x07, b[3] & 0x0F, b[2] & 0x1F, b[1] & 0x1F, b[0] & 0x3F);
      else
        std::printf("      Time of Day data is incomplete\n");
      break;
    case kTypeImpulseCaptureID:
      if (n == 6)
        std::printf("      Impulse Capture ID = %d/%d %02d:%02d  Length = %02d:%02d\n", b[3] & 0x0F,
                    b[2] & 0x1F, b[1] & 0x1F, b[0] & 0x3F, b[5] & 0x3F, b[4] & 0x3F);
      else
        std::printf("      Impulse Capture ID data is incomplete\n");
      break;
    case kTypeSupplementalDataLocation:
      if (n == 0) {
        std::printf("      Supplemental Data Location data is incomplete\n");
        break;
      }
      for (int i = 0; i < n; ++i)
        std::printf("      Supplemental Data Location %d = Field %d, Line %d\n", i,
                    (b[i] & 0x20) ? 2 : 1, b[i] & 0x1F);
      break;
    case kTypeLocalTimeZone:
      if (n == 2)
        std::printf("      Local Time Zone = %02d:00 %s\n", b[0] & 0x1F, (b[0] & 0x20) ? "(DST)" : "");
      else
        std::printf("      Local Time Zone data is incomplete\n");
      break;
    case kTypeOutOfBandChannel:
      if (n == 2)
        std::printf("      Out of Band Channel = %d\n", (b[1] & 0x3F) * 64 + (b[0] & 0x3F));
      else
        std::printf("      Out of Band Channel data is incomplete\n");
      break;
    case kTypeChannelMapPointer:
      if (n == 2)
        std::printf("      Channel Map Pointer = %d\n", (b[1] & 0x0F) * 64 + (b[0] & 0x3F));
      else
        std::printf("      Channel Map Pointer data is incomplete\n");
      break;
    case kTypeChannelMapHeader:
      if (n == 4)
        std::printf("      Channel = %d, Version = %d\n", (b[1] & 0x0F) * 64 + (b[0] & 0x3F),
                    b[2] & 0x3F);
      else
        std::printf("      Channel Map Header data is incomplete\n");
      break;
    case kTypeChannelMap:
      PrintChannelMap();
      break;
    default:
      break;
  }
}

void CQRX8XDSDecodeChannel608::PrintContentAdvisory() const {
  const Bytes<2>& a = contentAdvisory;
  if (a.count != 2) {
    std::printf("      Content Advisory data is incomplete\n");
    return;
  }
  const uint8_t b0 = a.data[0];
  const uint8_t b1 = a.data[1];
  const int key = ((b0 & 0x38) >> 3) + (b1 & 0x08);
  if ((key & 1) == 0) {
    std::printf("      Content Advisory = %s: %s\n", "MPA", kMpaRatings[b0 & 7]);
  } else if (key == 1 || key == 5 || key == 9 || key == 13) {
    const int rating = b1 & 7;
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
  if (m.count < 2) {
    std::printf("      Channel Map data is incomplete\n");
    return;
  }
  const uint8_t* b = m.data;
  const bool remapped = (b[1] & 0x20) != 0;
  std::printf("      User Channel = %d  %s\n", (b[1] & 0x0F) * 64 + (b[0] & 0x3F),
              remapped ? "(Remapped)" : "");
  int id = 2;
  if (remapped && m.count > 3) {
    std::printf("      Tune Channel = %d\n", (b[3] & 0x0F) * 64 + (b[2] & 0x3F));
    id = 4;
  }
  if (m.count > id) std::printf("      Channel ID = %s\n", Escaped(b + id, m.count - id).c_str());
}
