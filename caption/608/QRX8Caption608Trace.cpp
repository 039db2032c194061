/*
 * Prints the trace line of one 608 pair, choosing its format from the parity result first and then
 * from the ranges of the two decoded bytes; it keeps no state.
 */
#include "caption/608/QRX8Caption608Trace.h"

#include "caption/608/QRX8Caption608Codes.h"

void TraceCaption608Pair(const CQRX8CaptionDebug& debug, const Caption608TracePair& pair,
                         bool nullPairLine) {
  const int field = pair.field;
  const char* name = pair.channelName;
  const uint8_t b1 = pair.b1;
  const uint8_t b2 = pair.b2;
  const char* dup = pair.duplicate ? "(Duplicate)" : "";
  if (!pair.parityGood) {
    // The bytes as received are shown here, parity bits included; the other branches print the
    // decoded ones.
    debug.Emit(kTrace608, "   Field %d [%s]: 0x%02x  0x%02x  - Parity Bad!\n", field, name,
               pair.c1, pair.c2);
  } else if (cc608::IsControlCode(b1) && b2 >= 0x40) {
    // Bit 0 of the second byte is the underline flag: 0x14 0x61 prints (underline), 0x14 0x60 does
    // not.
    debug.Emit(kTrace608, "   Field %d [%s]: 0x%02x  0x%02x  %s Row %d Col %d %s  %s\n", field,
               name, b1, b2, pair.description, pair.row, pair.column,
               (b2 & 1) ? "(underline)" : "", dup);
  } else if (b1 > 0x1F && b2 > 0x1F) {
    debug.Emit(kTrace608, "   Field %d [%s]: %c  %c\n", field, name, b1, b2);
  } else if (b1 > 0x1F && b2 == 0) {
    debug.Emit(kTrace608, "   Field %d [%s]: %c  0x%02x\n", field, name, b1, b2);
  } else if (b1 == 0 && b2 == 0) {
    if (nullPairLine) debug.Emit(kTrace608, "   Field %d [%s]: 0x%02x  0x%02x\n", field, name, b1, b2);
  } else {
    debug.Emit(kTrace608, "   Field %d [%s]: 0x%02x  0x%02x  %s  %s\n", field, name, b1, b2,
               pair.description, dup);
  }
}
