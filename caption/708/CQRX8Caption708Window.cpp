/*
 * Keeps the state of one caption window in plain records and prints those records on request. Init
 * puts everything except the debug settings back to defaults and marks the window undefined;
 * DefineWindow stores a definition and marks it defined, and from then on the attribute and pen
 * setters take effect. Before that these setters drop their input without a message, so a
 * definition has to come first. The text methods are empty here. The dumps go through the object's
 * debug settings and share static line printers that work on any record passed in.
 */
#include "caption/708/CQRX8Caption708Window.h"


// The virtual Init called here runs this class's version even while a derived object is being
// built, so a derived class has to do its own start-up in its own constructor.
CQRX8Caption708Window::CQRX8Caption708Window() {
  Init(0);
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8Caption708Window::~CQRX8Caption708Window() {}

// The helpers write the records directly, so the defined flag that guards the setters does not
// hold them back, although it is already 0. The debug settings stay as they are, so a window can
// be reused without setting them again.
void CQRX8Caption708Window::Init(int windowId) {
  id = windowId;
  defined = 0;
  InitWindowParameters();
  InitWindowAttributes();
  InitPenAttributes();
  InitPenColor();
  InitPenLocation();
  // Comes last, so that an overriding Clear finds the id and the default records already in place.
  Clear();
}

// The values are matched to the fields by position, so a change in the member order of
// WindowParameters has to be followed here.
void CQRX8Caption708Window::InitWindowParameters() {
  // Real counts here, unlike received definitions, which hold count - 1.
  windowParameters = WindowParameters{3, 0, 0, 0, 0, 1, 32, 1, 1, 0, 2, 4};
}

void CQRX8Caption708Window::InitWindowAttributes() {
  windowAttributes.justify = 0;
  windowAttributes.printDirection = 0;
  windowAttributes.scrollDirection = 3;
  windowAttributes.wordWrap = 0;
  windowAttributes.displayEffect = 0;
  windowAttributes.effectDirection = 0;
  windowAttributes.effectSpeed = 2;
  windowAttributes.fillColor = defaultFillColor;
  windowAttributes.borderType = 0;
  windowAttributes.borderColor = defaultBorderColor;
}

void CQRX8Caption708Window::InitPenAttributes() {
  penAttributes = PenAttributes{1, 3, 0, 1, 0, 0, 0};
}

void CQRX8Caption708Window::InitPenColor() {
  penColor.foreground = CaptionColor{3, 3, 3, 0};
  penColor.background = CaptionColor{0, 0, 0, 0};
  penColor.edge = CaptionColor{3, 3, 3, 0};
}

void CQRX8Caption708Window::InitPenLocation() { penLocation = PenLocation{0, 0}; }

void CQRX8Caption708Window::Clear() {}

// Changes the id alone; the records and the defined flag stay, unlike with Init.
void CQRX8Caption708Window::SetWindowId(int windowId) { id = windowId; }

// Does not test the defined flag, so it works on an undefined window too. The value lives in the
// parameters record, so the next DefineWindow overwrites it with the visible field of the new
// definition.
void CQRX8Caption708Window::SetVisible(int visible) { windowParameters.visible = visible; }

int CQRX8Caption708Window::IsVisible() const { return windowParameters.visible; }

// A null pointer changes nothing, not even the flag. A second definition replaces the parameters
// as a whole, while the window attributes and the pen records keep what earlier commands set; a
// caller that wants defaults there must run the matching Init methods.
void CQRX8Caption708Window::DefineWindow(const WindowParameters* parameters) {
  if (parameters == nullptr) return;
  windowParameters = *parameters;
  defined = 1;
}

// Replaces the whole record or nothing. After Init(2), for example, a call here has no effect
// until DefineWindow has run; the three pen setters below keep the same rule.
void CQRX8Caption708Window::SetWindowAttributes(const WindowAttributes* attributes) {
  if (attributes != nullptr && defined) windowAttributes = *attributes;
}

void CQRX8Caption708Window::SetPenAttributes(const PenAttributes* attributes) {
  if (attributes != nullptr && defined) penAttributes = *attributes;
}

void CQRX8Caption708Window::SetPenLocation(const PenLocation* location) {
  if (location != nullptr && defined) penLocation = *location;
}

void CQRX8Caption708Window::SetPenColor(const PenColor* color) {
  if (color != nullptr && defined) penColor = *color;
}

// Characters and control codes leave the window's records unchanged; a derived class that keeps
// text overrides these.
void CQRX8Caption708Window::AddCharacter(uint8_t, int) {}
void CQRX8Caption708Window::EndOfText() {}
void CQRX8Caption708Window::Backspace() {}
void CQRX8Caption708Window::FormFeed() {}
void CQRX8Caption708Window::CarriageReturn() {}
void CQRX8Caption708Window::HorizontalCarriageReturn() {}

int CQRX8Caption708Window::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  return 1;
}

void CQRX8Caption708Window::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
}

// With a shift of 4, category 0x08 is tested against the flags as 0x80, so flags and shift have to
// be chosen together.
void CQRX8Caption708Window::SetDebugFlagShift(uint32_t shift) { debug.debugFlagShift = shift; }

namespace {

// Field lines of the window's own dumps.
const char kIndent[] = "   ";

}  // namespace

// A null record stands for the window's own parameters, and its own id then replaces the windowId
// passed in. With a record given, a negative windowId drops the number from the heading. The other
// dumps follow the same rule.
void CQRX8Caption708Window::DebugPrintWindowParameters(const WindowParameters* record,
                                                       int windowId) {
  if (!debug.IsOn(kDebug708)) return;
  if (record == nullptr) {
    record = &windowParameters;
    windowId = id;
  }
  if (windowId >= 0)
    debug.Print(kDebug708, "Window [%d] Parameters:\n", windowId);
  else
    debug.Print(kDebug708, "Window Parameters:\n");
  PrintWindowParameterLines(debug, kIndent, *record);
}

void CQRX8Caption708Window::DebugPrintWindowAttributes(const WindowAttributes* record,
                                                       int windowId) {
  if (!debug.IsOn(kDebug708)) return;
  if (record == nullptr) {
    record = &windowAttributes;
    windowId = id;
  }
  if (windowId >= 0)
    debug.Print(kDebug708, "Window [%d] Attributes:\n", windowId);
  else
    debug.Print(kDebug708, "Window Attributes:\n");
  PrintWindowAttributeLines(debug, kIndent, *record);
}

void CQRX8Caption708Window::DebugPrintPenAttributes(const PenAttributes* record, int windowId) {
  if (!debug.IsOn(kDebug708)) return;
  if (record == nullptr) {
    record = &penAttributes;
    windowId = id;
  }
  if (windowId >= 0)
    debug.Print(kDebug708, "Window [%d] Pen Attributes:\n", windowId);
  else
    debug.Print(kDebug708, "Pen Attributes:\n");
  PrintPenAttributeLines(debug, kIndent, *record);
}

void CQRX8Caption708Window::DebugPrintPenLocation(const PenLocation* record, int windowId) {
  if (!debug.IsOn(kDebug708)) return;
  if (record == nullptr) {
    record = &penLocation;
    windowId = id;
  }
  if (windowId >= 0)
    debug.Print(kDebug708, "Window [%d] Pen Location:  row = %d, column = %d\n", windowId,
                record->row, record->column);
  else
    debug.Print(kDebug708, "Pen Location:  row = %d, column = %d\n", record->row, record->column);
}

void CQRX8Caption708Window::DebugPrintPenColor(const PenColor* record, int windowId) {
  if (!debug.IsOn(kDebug708)) return;
  if (record == nullptr) {
    record = &penColor;
    windowId = id;
  }
  if (windowId >= 0)
    debug.Print(kDebug708, "Window [%d] Pen Color:\n", windowId);
  else
    debug.Print(kDebug708, "Pen Color:\n");
  PrintPenColorLines(debug, kIndent, *record);
}

// Static, so a caller that holds just a record can print it; the debug settings come in as an
// argument, and each Print tests the category again.
void CQRX8Caption708Window::PrintWindowParameterLines(const CQRX8CaptionDebug& d,
                                                      const char* indent,
                                                      const WindowParameters& r) {
  const uint32_t c = kDebug708;
  d.Print(c, "%svisible   = %d\n", indent, r.visible);
  d.Print(c, "%srow lock  = %d\n", indent, r.rowLock);
  d.Print(c, "%scol lock  = %d\n", indent, r.colLock);
  d.Print(c, "%spriority  = %d\n", indent, r.priority);
  d.Print(c, "%srel pos   = %d\n", indent, r.relativePos);
  d.Print(c, "%sanchor V  = %d\n", indent, r.anchorV);
  d.Print(c, "%sanchor H  = %d\n", indent, r.anchorH);
  d.Print(c, "%sanchor pt = %d\n", indent, r.anchorPt);
  // Received definitions hold one less than the real count, hence the (+1): a received 14 stands
  // for 15 rows.
  d.Print(c, "%srow count = %d (+1)\n", indent, r.rowCount);
  d.Print(c, "%scol count = %d (+1)\n", indent, r.colCount);
  d.Print(c, "%swnd style = %d\n", indent, r.windowStyleID);
  d.Print(c, "%spen style = %d\n", indent, r.penStyleID);
}

void CQRX8Caption708Window::PrintWindowAttributeLines(const CQRX8CaptionDebug& d,
                                                      const char* indent,
                                                      const WindowAttributes& r) {
  const uint32_t c = kDebug708;
  d.Print(c, "%sfill opacity = %d\n", indent, r.fillColor.opacity);
  d.Print(c, "%sfill r/g/b   = %d/%d/%d\n", indent, r.fillColor.red, r.fillColor.green,
          r.fillColor.blue);
  // The border is shown by type and r/g/b; its opacity field is not printed.
  d.Print(c, "%sborder type  = %d\n", indent, r.borderType);
  d.Print(c, "%sborder r/g/b = %d/%d/%d\n", indent, r.borderColor.red, r.borderColor.green,
          r.borderColor.blue);
  d.Print(c, "%sword wrap    = %d\n", indent, r.wordWrap);
  d.Print(c, "%sprint dir    = %d\n", indent, r.printDirection);
  d.Print(c, "%sscroll dir   = %d\n", indent, r.scrollDirection);
  d.Print(c, "%sjustify      = %d\n", indent, r.justify);
  d.Print(c, "%seffect speed = %d\n", indent, r.effectSpeed);
  d.Print(c, "%seffect dir   = %d\n", indent, r.effectDirection);
  d.Print(c, "%sdisp effect  = %d\n", indent, r.displayEffect);
}

void CQRX8Caption708Window::PrintPenAttributeLines(const CQRX8CaptionDebug& d,
                                                   const char* indent, const PenAttributes& r) {
  const uint32_t c = kDebug708;
  d.Print(c, "%stext tag   = %d\n", indent, r.textTag);
  d.Print(c, "%soffset     = %d\n", indent, r.offset);
  d.Print(c, "%spen size   = %d\n", indent, r.penSize);
  d.Print(c, "%sitalics    = %d\n", indent, r.italics);
  d.Print(c, "%sunderline  = %d\n", indent, r.underline);
  d.Print(c, "%sedge type  = %d\n", indent, r.edgeType);
  d.Print(c, "%sfont style = %d\n", indent, r.fontStyle);
}

void CQRX8Caption708Window::PrintPenColorLines(const CQRX8CaptionDebug& d, const char* indent,
                                               const PenColor& r) {
  const uint32_t c = kDebug708;
  d.Print(c, "%sfg opacity = %d\n", indent, r.foreground.opacity);
  d.Print(c, "%sfg r/g/b   = %d/%d/%d\n", indent, r.foreground.red, r.foreground.green,
          r.foreground.blue);
  d.Print(c, "%sbg opacity = %d\n", indent, r.background.opacity);
  d.Print(c, "%sbg r/g/b   = %d/%d/%d\n", indent, r.background.red, r.background.green,
          r.background.blue);
  d.Print(c, "%sedge r/g/b = %d/%d/%d\n", indent, r.edge.red, r.edge.green, r.edge.blue);
}
