// Collector of the CEA-608 extended data services (XDS) packets of field 2.
// Each packet is gathered by class and type into its own storage and, with
// debug flag 0x20, printed to standard output at its end code. Nothing else
// reads the data.
#pragma once

#include <cstdint>

#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/QRX8CaptionTypes.h"

class CQRX8XDSDecodeChannel608 {
 public:
  // XDS classes, by the start code (odd) and continue code (even) of the pair.
  enum : int {
    kClassNone = 0,
    kClassCurrent = 1,
    kClassFuture = 2,
    kClassChannel = 3,
    kClassMisc = 4,
    kClassPublicService = 5,
    kClassReserved = 6,
    kClassPrivateData = 7,
  };

  // Packet types collected.
  enum : int {
    kTypeNone = 0,
    kTypeProgramID = 1,
    kTypeLengthTimeInShow = 2,
    kTypeProgramName = 3,
    kTypeProgramType = 4,
    kTypeContentAdvisory = 5,
    kTypeAudioServices = 6,
    kTypeCaptionServices = 7,
    kTypeCopyRedistribution = 8,
    kTypeCompositePacket1 = 9,
    kTypeCompositePacket2 = 10,
    kTypeProgramDescription1 = 11,  // to 18, rows 1 to 8
    kTypeProgramDescription8 = 18,
    kTypeNetworkName = 19,
    kTypeCallLetters = 20,
    kTypeTapeDelay = 21,
    kTypeTransmissionSignalID = 22,
    kTypeTimeOfDay = 23,
    kTypeImpulseCaptureID = 24,
    kTypeSupplementalDataLocation = 25,
    kTypeLocalTimeZone = 26,
    kTypeOutOfBandChannel = 27,
    kTypeChannelMapPointer = 28,
    kTypeChannelMapHeader = 29,
    kTypeChannelMap = 30,
    kTypeWeatherServiceCode = 31,
    kTypeWeatherServiceMessage = 32,
    kTypeCount = 32,
  };

  // A byte-buffer storage: the bytes of one type in order of arrival.
  template <int N>
  struct Bytes {
    enum : int { kCapacity = N };
    uint8_t data[N];
    int count;
  };
  // A string storage: at most 32 characters and the terminating 0.
  struct String {
    enum : int { kMaxLength = 32 };
    char text[kMaxLength + 1];
    int length;
  };

  CQRX8XDSDecodeChannel608();
  virtual ~CQRX8XDSDecodeChannel608();

  void ClearPacketData();
  void Reset();

  QRX8Caption608Channel GetChannelForCCData(uint8_t c1, uint8_t c2, int field);
  int ParseXDSData(uint8_t c1, uint8_t c2, int field);

  // The class parsers: each is ParseClassPacket for its class.
  int ParseCurrentClassPacket(uint8_t c1, uint8_t c2);
  int ParseFutureClassPacket(uint8_t c1, uint8_t c2);
  int ParseChannelClassPacket(uint8_t c1, uint8_t c2);
  int ParseMiscClassPacket(uint8_t c1, uint8_t c2, int field);
  int ParsePublicServiceClassPacket(uint8_t c1, uint8_t c2);
  int ParseReservedClassPacket(uint8_t c1, uint8_t c2);
  int ParsePrivateDataClassPacket(uint8_t c1, uint8_t c2);

  static const char* GetClassName(int xdsClass);
  static const char* GetTypeName(int type);

  int SetDebugFlags(uint32_t flags);
  void SetDebugPrintFunction(DebugPrintFunction function);
  void SetDebugFlagShift(uint32_t shift);

  int GetClass() const { return xdsClass; }
  int GetType() const { return xdsType; }
  // The collected bytes of a byte-buffer type (null for a string type or an
  // unknown one), and the text of a string type (null otherwise).
  const uint8_t* GetTypeData(int type, int* count) const;
  const char* GetTypeString(int type) const;

 private:
  bool Tracing() const { return (debug.debugFlags & kDebugXds) != 0; }
  // One pair of a packet of a class (1 to 7): the class's own start or
  // continue code names the type (a start code also empties its storage), the
  // end code prints the packet and ends it, any other pair is data of the type.
  int ParseClassPacket(int xdsClass, uint8_t c1, uint8_t c2);
  // Start/continue code of a class with decoded types: sets the type from c2
  // and, for a start code, empties its storage.
  void BeginType(int xdsClass, uint8_t c1, int type);
  void AddData(uint8_t c1, uint8_t c2);
  // The storage of a type: a byte buffer (data, count, capacity) or a
  // string; every pointer stays null for type 0 or an unknown type.
  struct Storage {
    uint8_t* data = nullptr;
    int* count = nullptr;
    int capacity = 0;
    String* str = nullptr;
  };
  Storage Locate(int type);
  void EmptyType(int type);
  void PrintType(int type);
  void PrintOwnType(int type, const uint8_t* data, int count) const;
  void PrintContentAdvisory() const;
  void PrintChannelMap() const;

  int xdsClass;
  int xdsType;

  Bytes<4> programID;
  Bytes<6> lengthTimeInShow;
  String programName;
  Bytes<32> programType;
  Bytes<2> contentAdvisory;
  Bytes<2> audioServices;
  Bytes<8> captionServices;
  Bytes<2> copyRedistribution;
  Bytes<32> compositePacket1;
  Bytes<32> compositePacket2;
  String programDescription[8];
  String networkName;
  Bytes<6> callLetters;
  Bytes<6> tapeDelay;
  Bytes<4> transmissionSignalID;
  Bytes<6> timeOfDay;
  Bytes<6> impulseCaptureID;
  Bytes<32> supplementalDataLocation;
  Bytes<2> localTimeZone;
  Bytes<2> outOfBandChannel;
  Bytes<2> channelMapPointer;
  Bytes<4> channelMapHeader;
  Bytes<10> channelMap;
  String weatherServiceCode;
  String weatherServiceMessage;

  CQRX8CaptionDebug debug;
};
