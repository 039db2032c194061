/*
 * Interprets the command stream of one caption service and applies it to that service's eight
 * windows. AddCommandsToQueue cuts incoming bytes into whole commands and queues each as a service
 * block of its own, to be fetched through the Peek and Get methods. ParseCommand carries out one
 * command at a time: text and pen commands go to the current window, bitmap commands to the
 * windows they mark. DebugParseCommand prints a command without carrying it out. All three find
 * where a command ends through GetCommandLength, so a code's length must be right there or
 * everything after it is read out of step.
 */
#include "caption/708/CQRX8Caption708Service.h"

#include <cstring>

#include "caption/708/QRX8Caption708Codes.h"

CQRX8Caption708Service::CQRX8Caption708Service() {
  // Init sets the record field by field, so it is zeroed first to give a defined value to whatever
  // Init leaves alone, such as any language byte past the third.
  std::memset(&serviceRecord, 0, sizeof serviceRecord);
  currentWindow = 0;
  Init(0);
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8Caption708Service::~CQRX8Caption708Service() {}

// Puts the service back to its starting state: queue cleared, eight windows initialised, window 0
// current. Service number 0 turns digitalCC off, any other number turns it on. The queue's channel
// is the number plus 9, so service 1 uses channel 10.
void CQRX8Caption708Service::Init(int serviceNumber) {
  currentWindow = 0;
  serviceRecord.active = 0;
  serviceRecord.serviceNumber = serviceNumber;
  // Three letters are copied without a terminating null, so the field must be read by length.
  std::memcpy(serviceRecord.language, "eng", 3);
  serviceRecord.digitalCC = serviceNumber != 0 ? 1 : 0;
  serviceRecord.easyReader = 0;
  serviceRecord.wideAspect = 0;
  blockQueue.Clear();
  for (int i = 0; i < 8; i++) windows[i].Init(i);
  blockQueue.SetChannel(serviceNumber + 9);
}

// Replaces the record and the queue's channel only; windows, current window and queued blocks stay
// as they are. A null record changes nothing and returns 0.
int CQRX8Caption708Service::SetServiceInfo(const ServiceRecord* record) {
  if (record == nullptr) return 0;
  serviceRecord = *record;
  blockQueue.SetChannel(record->serviceNumber + 9);
  return 1;
}

// Keeps the service number alone: language, easyReader and wideAspect fall back to the values Init
// gives them. The RST command also comes here, so it clears the block queue as well as the
// windows.
void CQRX8Caption708Service::Reset() { Init(serviceRecord.serviceNumber); }

// Returns the length the command needs, counted from its first byte, or 0 when there are too few
// bytes to tell. The result can be larger than size, as for a command whose parameters are cut
// off, so callers must compare the two.
int CQRX8Caption708Service::GetCommandLength(const uint8_t* data, int size) {
  if (data == nullptr || size < 1) return 0;
  const uint8_t b0 = data[0];
  if (b0 != cc708::kEXT1) return cc708::CodeOf(b0).length;
  if (size < 2) return 0;
  // After EXT1 the second byte picks the code, and its table length already counts the EXT1 byte.
  const int length = cc708::Ext1CodeOf(data[1]).length;
  if (length != cc708::kVariableLength) return length;
  if (size < 3) return 0;
  // A variable-length command states its own size in the third byte: a data count of 4 gives 4
  // plus the header length.
  return cc708::VariableDataCount(data[2]) + cc708::kVariableHeaderLength;
}

// Returns 0 when all bytes were consumed and 1 when it stopped early. Commands ahead of the stop
// are already queued by then, and the rest is not kept: 'A', 'B' and an SPL byte without its
// parameters queue two blocks and return 1.
int CQRX8Caption708Service::AddCommandsToQueue(const uint8_t* data, int size) {
  // Header length + one command of at most 31 bytes.
  uint8_t block[2 + kMaxCommandLength];
  // The header is written once with size 0. The loop then changes only the size bits of the first
  // byte, so the service number holds for every block. The header takes one or two bytes, hence
  // headerLength as the offset of the data.
  const int headerLength = dtvcc::WriteBlockHeader(block, serviceRecord.serviceNumber, 0);
  if (size > 0 && data == nullptr) return 1;
  int p = 0;
  int stop = 0;
  while (!stop && p < size) {
    // A length below 1 must end the loop, since p would not advance.
    const int length = GetCommandLength(data + p, size - p);
    // A command longer than 31 bytes cannot be told in the block-size bits.
    if (length < 1 || p + length > size || length > kMaxCommandLength) {
      stop = 1;
      break;
    }
    block[0] = dtvcc::WithBlockSize(block[0], length);
    std::memcpy(block + headerLength, data + p, static_cast<size_t>(length));
    // The service's bit is raised in the shared flag word only when the queue reports success and
    // a flag word has been set.
    if (blockQueue.AddServiceBlockToQueue(block, headerLength + length) && queueFlags) {
      *queueFlags |= queueBit;
    }
    p += length;
  }
  return stop;
}

int CQRX8Caption708Service::PeekServiceBlock(int* totalSize, int* blockSize, int* serviceNumber,
                                             int* extended) {
  return blockQueue.PeekServiceBlock(totalSize, blockSize, serviceNumber, extended);
}

int CQRX8Caption708Service::GetServiceBlock(uint8_t* block) {
  return blockQueue.GetServiceBlock(block);
}

int CQRX8Caption708Service::GetServiceBlockData(uint8_t* data) {
  return blockQueue.GetServiceBlockData(data);
}

// Each window keeps debug settings of its own, so this setter and the two after it pass every
// change on to all eight; otherwise the service and its windows would trace differently.
int CQRX8Caption708Service::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  for (CQRX8Caption708Window& w : windows) w.SetDebugFlags(flags);
  return 1;
}

void CQRX8Caption708Service::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
  for (CQRX8Caption708Window& w : windows) w.SetDebugPrintFunction(function);
}

void CQRX8Caption708Service::SetDebugFlagShift(uint32_t shift) {
  debug.debugFlagShift = shift;
  for (CQRX8Caption708Window& w : windows) w.SetDebugFlagShift(shift);
}

// ---- Command parser and handlers ----

int CQRX8Caption708Service::MeasureGivenCommand(const uint8_t* data, int size) {
  if (data == nullptr || size == 0) {
    debug.Print(kDebugErrors, "ERROR: DebugParseCommand() - bad params\n");
    return 0;
  }
  // A positive result promises ParseCommand and DebugParseCommand that every byte of the command
  // is present, so they read parameters without further checks.
  const int length = GetCommandLength(data, size);
  // The command must lie wholly within the given bytes.
  return length > size ? 0 : length;
}

// Carries out the command at the start of data and returns its length, by which a caller can step
// to the next one. A result of 0 means nothing was done. Codes without a handler still return
// their length, so they are skipped without losing step.
int CQRX8Caption708Service::ParseCommand(const uint8_t* data, int size) {
  const int length = MeasureGivenCommand(data, size);
  if (length <= 0) return length;
  const uint8_t b0 = data[0];
  const cc708::CodeRange& code = cc708::CodeOf(b0);
  // Codes with a handler of their own are cases; those that come in ranges are told apart in the
  // default branch by their table entry.
  switch (b0) {
    case cc708::kETX: EndOfText(); break;
    case cc708::kBS: Backspace(); break;
    case cc708::kFF: FormFeed(); break;
    case cc708::kCR: CarriageReturn(); break;
    case cc708::kHCR: HorizontalCarriageReturn(); break;
    case cc708::kEXT1: {
      const uint8_t b1 = data[1];
      // Only G2 and G3 characters have an effect; C2 and C3 commands are passed over by their
      // length.
      const cc708::CodeSet set = cc708::Ext1CodeOf(b1).set;
      if (set == cc708::kG2 || set == cc708::kG3) AddCharacter(b1, set);
      break;
    }
    case cc708::kCLW: ClearWindows(data[1]); break;
    case cc708::kDSW: DisplayWindows(data[1]); break;
    case cc708::kHDW: HideWindows(data[1]); break;
    case cc708::kTGW: ToggleWindows(data[1]); break;
    case cc708::kDLW: DeleteWindows(data[1]); break;
    case cc708::kDLY: Delay(data[1]); break;
    case cc708::kDLC: DelayCancel(); break;
    case cc708::kRST: Reset(); break;
    case cc708::kSPA: Apply(&CQRX8Caption708Service::SetPenAttributes, data); break;
    case cc708::kSPC: Apply(&CQRX8Caption708Service::SetPenColor, data); break;
    case cc708::kSPL: Apply(&CQRX8Caption708Service::SetPenLocation, data); break;
    case cc708::kSWA: Apply(&CQRX8Caption708Service::SetWindowAttributes, data); break;
    default:
      // The set goes along with the byte because the byte alone is ambiguous: 0x21 is an
      // exclamation mark in G0 but a non-breaking space in G2.
      if (code.set == cc708::kG0 || code.set == cc708::kG1) {
        AddCharacter(b0, code.set);
      } else if (code.first == cc708::kCW0) {
        // Both window ranges start at a multiple of 8, so the low three bits are the window
        // number: 0x83 selects window 3 and 0x9A defines window 2.
        SetCurrentWindow(b0 & 7);
      } else if (code.first == cc708::kDF0) {
        // DefineWindow needs the window number besides the parameters, so they are read here
        // rather than through Apply.
        const WindowParameters p = cc708::ReadParameters<WindowParameters>(data);
        DefineWindow(b0 & 7, &p);
      }
      break;
  }
  return length;
}

// An id outside 0 to 7 leaves the current window unchanged. The text and pen handlers index
// windows with currentWindow unchecked, so whatever sets it must keep to this range.
void CQRX8Caption708Service::SetCurrentWindow(int windowId) {
  if (windowId >= 0 && windowId <= 7) currentWindow = windowId;
}

// Bit i of the bitmap stands for window i, here and in the four methods below: 0x05 acts on
// windows 0 and 2, and 0 acts on none.
void CQRX8Caption708Service::ClearWindows(uint8_t windowBitmap) {
  for (int i = 0; i < 8; i++)
    if (windowBitmap & (1 << i)) windows[i].Clear();
}

// Deleting a window means initialising it again. currentWindow does not move, even when it names a
// deleted window.
void CQRX8Caption708Service::DeleteWindows(uint8_t windowBitmap) {
  for (int i = 0; i < 8; i++)
    if (windowBitmap & (1 << i)) windows[i].Init(i);
}

void CQRX8Caption708Service::DisplayWindows(uint8_t windowBitmap) {
  for (int i = 0; i < 8; i++)
    if (windowBitmap & (1 << i)) windows[i].SetVisible(1);
}

void CQRX8Caption708Service::HideWindows(uint8_t windowBitmap) {
  for (int i = 0; i < 8; i++)
    if (windowBitmap & (1 << i)) windows[i].SetVisible(0);
}

void CQRX8Caption708Service::ToggleWindows(uint8_t windowBitmap) {
  // Each marked window flips by itself, so one command can show some windows and hide others.
  for (int i = 0; i < 8; i++)
    if (windowBitmap & (1 << i)) windows[i].SetVisible(windows[i].IsVisible() ^ 1);
}

void CQRX8Caption708Service::DefineWindow(int windowId, const WindowParameters* parameters) {
  // A bad id returns before anything changes, the current window included.
  if (windowId < 0 || windowId > 7) return;
  windows[windowId].DefineWindow(parameters);
  windows[windowId].DebugPrintWindowParameters(nullptr, -1);
  // CEA-708: the window just defined becomes the current window.
  currentWindow = windowId;
}

// In this and the three pen setters the print comes second, because it is not given the new values
// and can show only what the window holds.
void CQRX8Caption708Service::SetWindowAttributes(const WindowAttributes* attributes) {
  windows[currentWindow].SetWindowAttributes(attributes);
  windows[currentWindow].DebugPrintWindowAttributes(nullptr, -1);
}

void CQRX8Caption708Service::SetPenAttributes(const PenAttributes* attributes) {
  windows[currentWindow].SetPenAttributes(attributes);
  windows[currentWindow].DebugPrintPenAttributes(nullptr, -1);
}

void CQRX8Caption708Service::SetPenLocation(const PenLocation* location) {
  windows[currentWindow].SetPenLocation(location);
  windows[currentWindow].DebugPrintPenLocation(nullptr, -1);
}

void CQRX8Caption708Service::SetPenColor(const PenColor* color) {
  windows[currentWindow].SetPenColor(color);
  windows[currentWindow].DebugPrintPenColor(nullptr, -1);
}

void CQRX8Caption708Service::Delay(int) {}
void CQRX8Caption708Service::DelayCancel() {}

void CQRX8Caption708Service::AddCharacter(uint8_t code, int codeSet) {
  windows[currentWindow].AddCharacter(code, codeSet);
}
void CQRX8Caption708Service::EndOfText() { windows[currentWindow].EndOfText(); }
void CQRX8Caption708Service::Backspace() { windows[currentWindow].Backspace(); }
void CQRX8Caption708Service::FormFeed() { windows[currentWindow].FormFeed(); }
void CQRX8Caption708Service::CarriageReturn() { windows[currentWindow].CarriageReturn(); }
void CQRX8Caption708Service::HorizontalCarriageReturn() {
  windows[currentWindow].HorizontalCarriageReturn();
}

// ---- Command console dump ----

namespace {

// Names the one-byte C0 codes; the longer ones are printed with the name from the code table.
const char* C0Name(uint8_t code) {
  switch (code) {
    case 0x00: return "NUL";
    case 0x03: return "ETX";
    case 0x08: return "BS";
    case 0x0C: return "FF";
    case 0x0D: return "CR";
    case 0x0E: return "HCR";
    default: return "???";
  }
}

// Console look-alikes in plain ASCII, so different codes can print the same: 0x33 and 0x34 both
// give a double quote.
const char* G2Name(uint8_t code) {
  switch (code) {
    case 0x20: return "[TSP]";
    case 0x21: return "[NBTSP]";
    case 0x25: return "...";
    case 0x2A: return "S";
    case 0x2C: return "OE";
    case 0x30: return "[Block]";
    case 0x31: return "`";
    case 0x32: return "'";
    case 0x33: return "\"";
    case 0x34: return "\"";
    case 0x35: return ".";
    case 0x39: return "TM";
    case 0x3A: return "s";
    case 0x3C: return "oe";
    case 0x3D: return "SM";
    case 0x3F: return "Y";
    case 0x76: return "1/8";
    case 0x77: return "3/8";
    case 0x78: return "5/8";
    case 0x79: return "7/8";
    case 0x7A: return "|";
    case 0x7B: return "-|";
    case 0x7C: return "|_";
    case 0x7D: return "_";
    case 0x7E: return "_|";
    case 0x7F: return "|-";
    default: return "???";
  }
}

// The eight window marks, windows 7 down to 0.
void Marks(uint8_t bitmap, char out[8]) {
  // Unset windows leave a space, so each digit keeps its column: 0x05 gives five spaces, '2', a
  // space and '0'. No terminating null is written, so out must be printed as eight single
  // characters.
  for (int i = 0; i < 8; i++) {
    const int window = 7 - i;
    out[i] = (bitmap & (1 << window)) ? static_cast<char>('0' + window) : ' ';
  }
}

// The line of an EXT1 command: the code set the byte after EXT1 names, the
// command's bytes as many as that code takes, and its name.
void PrintExt1Command(const CQRX8CaptionDebug& d, uint32_t c, const uint8_t* data) {
  // Needs the whole command in data, which DebugParseCommand has checked. Within a code set the
  // exact lengths are tested first, and the set's last branch takes what remains.
  const uint8_t b1 = data[1];
  const cc708::CodeRange& x = cc708::Ext1CodeOf(b1);
  const char* ext1 = x.name;
  const uint8_t e = cc708::kEXT1;
  if (x.set == cc708::kC2 && x.length == 2) {
    d.Print(c, "         0x%02x 0x%02x: C2 Data - [%s], ???  (2-byte code)\n", e, b1, ext1);
  } else if (x.set == cc708::kC2 && x.length == 3) {
    d.Print(c, "         0x%02x 0x%02x 0x%02x: C2 Data - [%s], ??? ???  (3-byte code)\n", e,
            b1, data[2], ext1);
  } else if (x.set == cc708::kC2 && x.length == 4) {
    d.Print(c,
            "         0x%02x 0x%02x 0x%02x 0x%02x: C2 Data - [%s], ??? ??? ??? (4-byte code)\n",
            e, b1, data[2], data[3], ext1);
  } else if (x.set == cc708::kC2) {
    // Lengths 2 to 4 are handled above, so this branch prints five bytes.
    d.Print(c,
            "         0x%02x 0x%02x 0x%02x 0x%02x 0x%02x: C2 Data - [%s], ??? ??? ??? ??? "
            "(5-byte code)\n",
            e, b1, data[2], data[3], data[4], ext1);
  } else if (x.set == cc708::kG2) {
    d.Print(c, "         0x%02x 0x%02x: G2 Data - [%s], %s  (2-byte code)\n", e, b1, ext1,
            G2Name(b1));
  } else if (x.set == cc708::kC3 && x.length == 6) {
    d.Print(c,
            "         0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x: C3 Data - [%s], ??? ??? ??? "
            "??? ??? (6-byte code)\n",
            e, b1, data[2], data[3], data[4], data[5], ext1);
  } else if (x.set == cc708::kC3 && x.length == 7) {
    d.Print(c,
            "         0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x: C3 Data - [%s], ??? "
            "??? ??? ??? ??? ??? (7-byte code)\n",
            e, b1, data[2], data[3], data[4], data[5], data[6], ext1);
  } else if (x.set == cc708::kC3) {
    // Only the header of a variable-length command is printed, with the count in place of the data
    // bytes.
    d.Print(c,
            "         0x%02x 0x%02x 0x%02x: C3 Data - [%s], ??? ??? variable length (type %d: "
            "%d data bytes) code\n",
            e, b1, data[2], ext1, cc708::VariableType(data[2]),
            cc708::VariableDataCount(data[2]));
  } else {
    d.Print(c, "         0x%02x 0x%02x: G3 Data - [%s], %s  (2-byte code)\n", e, b1, ext1,
            b1 == 0xA0 ? "CC" : "???");
  }
}

}  // namespace

// Returns the same length as ParseCommand but leaves windows and current window alone, so it can
// be run on the same bytes before or after it.
int CQRX8Caption708Service::DebugParseCommand(const uint8_t* data, int size) {
  const int length = MeasureGivenCommand(data, size);
  // With the trace off the length is still returned, so a caller's stepping does not depend on
  // debug settings.
  if (length <= 0 || !debug.IsOn(kDebug708)) return length;

  const CQRX8CaptionDebug& d = debug;
  const uint32_t c = kDebug708;
  const uint8_t b0 = data[0];
  const char* ind = "                                  ";
  if (b0 == cc708::kEXT1) {
    PrintExt1Command(d, c, data);
    return length;
  }
  const cc708::CodeRange& code = cc708::CodeOf(b0);
  // EXT1 has returned above, so the C0 branches see only the other control codes.
  if (code.set == cc708::kC0 && code.length == 1) {
    d.Print(c, "         0x%02x: C0 Data - [%s]\n", b0, C0Name(b0));
  } else if (code.set == cc708::kC0 && code.length == 2) {
    d.Print(c, "         0x%02x 0x%02x: C0 Data - [%s]  2-byte command\n", b0, data[1], code.name);
  } else if (code.set == cc708::kC0) {
    d.Print(c, "         0x%02x 0x%02x 0x%02x: C0 Data - [%s]  3-byte command\n", b0, data[1],
            data[2], b0 == cc708::kP16 ? "P16" : code.name);
  } else if (code.set == cc708::kG0) {
    d.Print(c, "         0x%02x: G0 Data - '%c'\n", b0, b0);
  } else if (code.first == cc708::kCW0) {
    // The table entry covers all eight codes, so the window number is added from the low three
    // bits.
    d.Print(c, "         0x%02x: C1 Data - [%s%1d], %s = %1d\n", b0, code.name, b0 & 7,
            code.longName, b0 & 7);
  } else if (b0 >= cc708::kCLW && b0 <= cc708::kDLW) {
    // CLW to DLW are consecutive codes that all take a window bitmap, so one branch prints them.
    char m[8];
    Marks(data[1], m);
    d.Print(c, "         0x%02x: C1 Data - [%s], %s 0x%02x (%c%c%c%c%c%c%c%c)\n", b0, code.name,
            code.longName, data[1], m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
  } else if (b0 == cc708::kDLY) {
    // The parameter counts tenths of a second: a byte of 25 prints as 25/10 seconds.
    d.Print(c, "         0x%02x: C1 Data - [%s], %s = %d/10 seconds\n", b0, code.name,
            code.longName, data[1]);
  } else if (b0 == cc708::kDLC || b0 == cc708::kRST) {
    d.Print(c, "         0x%02x: C1 Data - [%s], %s\n", b0, code.name, code.longName);
  } else if (b0 == cc708::kSPA) {
    d.Print(c, "         0x%02x: C1 Data - [%s], %s\n", b0, code.name, code.longName);
    // The values are decoded from the command itself, not taken from the window, so the lines show
    // what was sent whether or not it has been carried out.
    CQRX8Caption708Window::PrintPenAttributeLines(d, ind,
                                                  cc708::ReadParameters<PenAttributes>(data));
  } else if (b0 == cc708::kSPC) {
    d.Print(c, "         0x%02x: C1 Data - [%s], %s\n", b0, code.name, code.longName);
    CQRX8Caption708Window::PrintPenColorLines(d, ind, cc708::ReadParameters<PenColor>(data));
  } else if (b0 == cc708::kSPL) {
    const PenLocation l = cc708::ReadParameters<PenLocation>(data);
    d.Print(c, "         0x%02x: C1 Data - [%s], %s, row = %d, column = %d\n", b0, code.name,
            code.longName, l.row, l.column);
  } else if (b0 == cc708::kSWA) {
    d.Print(c, "         0x%02x: C1 Data - [%s], %s\n", b0, code.name, code.longName);
    CQRX8Caption708Window::PrintWindowAttributeLines(
        d, ind, cc708::ReadParameters<WindowAttributes>(data));
  } else if (code.first == cc708::kDF0) {
    d.Print(c, "         0x%02x: C1 Data - [%s%1d], %s%1d\n", b0, code.name, b0 & 7, code.longName,
            b0 & 7);
    CQRX8Caption708Window::PrintWindowParameterLines(
        d, ind, cc708::ReadParameters<WindowParameters>(data));
  } else if (code.set == cc708::kC1) {  // reserved 0x93-0x96
    // This test must follow the branches for the named C1 codes, as it would match them too.
    d.Print(c, "         0x%02x: C1 Data - [%s]\n", b0, code.name);
  } else {
    d.Print(c, "         0x%02x: G1 Data\n", b0);
  }
  return length;
}
