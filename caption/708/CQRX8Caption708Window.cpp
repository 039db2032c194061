#include "caption/708/CQRX8Caption708Window.h"


CQRX8Caption708Window::CQRX8Caption708Window() {
  Init(0);
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8Caption708Window::~CQRX8Caption708Window() {}

void CQRX8Caption708Window::Init(int windowId) {
  id = windowId;
  defined = 0;
  InitWindowParameters();
  InitWindowAttributes();
  InitPenAttributes();
  InitPenColor();
  InitPenLocation();
  Clear();
}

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

void CQRX8Caption708Window::SetWindowId(int windowId) { id = windowId; }

void CQRX8Caption708Window::SetVisible(int visible) { windowParameters.visible = visible; }

int CQRX8Caption708Window::IsVisible() const { return windowParameters.visible; }

void CQRX8Caption708Window::DefineWindow(const WindowParameters* parameters) {
  if (parameters == nullptr) return;
  windowParameters = *parameters;
  defined = 1;
}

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

void CQRX8Caption708Window::SetDebugFlagShift(uint32_t shift) { debug.debugFlagShift = shift; }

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
  debug.Print(kDebug708, "   visible   = %d\n", record->visible);
  debug.Print(kDebug708, "   row lock  = %d\n", record->rowLock);
  debug.Print(kDebug708, "   col lock  = %d\n", record->colLock);
  debug.Print(kDebug708, "   priority  = %d\n", record->priority);
  debug.Print(kDebug708, "   rel pos   = %d\n", record->relativePos);
  debug.Print(kDebug708, "   anchor V  = %d\n", record->anchorV);
  debug.Print(kDebug708, "   anchor H  = %d\n", record->anchorH);
  debug.Print(kDebug708, "   anchor pt = %d\n", record->anchorPt);
  debug.Print(kDebug708, "   row count = %d (+1)\n", record->rowCount);
  debug.Print(kDebug708, "   col count = %d (+1)\n", record->colCount);
  debug.Print(kDebug708, "   wnd style = %d\n", record->windowStyleID);
  debug.Print(kDebug708, "   pen style = %d\n", record->penStyleID);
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
  debug.Print(kDebug708, "   fill opacity = %d\n", record->fillColor.opacity);
  debug.Print(kDebug708, "   fill r/g/b   = %d/%d/%d\n", record->fillColor.red,
              record->fillColor.green, record->fillColor.blue);
  debug.Print(kDebug708, "   border type  = %d\n", record->borderType);
  debug.Print(kDebug708, "   border r/g/b = %d/%d/%d\n", record->borderColor.red,
              record->borderColor.green, record->borderColor.blue);
  debug.Print(kDebug708, "   word wrap    = %d\n", record->wordWrap);
  debug.Print(kDebug708, "   print dir    = %d\n", record->printDirection);
  debug.Print(kDebug708, "   scroll dir   = %d\n", record->scrollDirection);
  debug.Print(kDebug708, "   justify      = %d\n", record->justify);
  debug.Print(kDebug708, "   effect speed = %d\n", record->effectSpeed);
  debug.Print(kDebug708, "   effect dir   = %d\n", record->effectDirection);
  debug.Print(kDebug708, "   disp effect  = %d\n", record->displayEffect);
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
  debug.Print(kDebug708, "   text tag   = %d\n", record->textTag);
  debug.Print(kDebug708, "   offset     = %d\n", record->offset);
  debug.Print(kDebug708, "   pen size   = %d\n", record->penSize);
  debug.Print(kDebug708, "   italics    = %d\n", record->italics);
  debug.Print(kDebug708, "   underline  = %d\n", record->underline);
  debug.Print(kDebug708, "   edge type  = %d\n", record->edgeType);
  debug.Print(kDebug708, "   font style = %d\n", record->fontStyle);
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
  debug.Print(kDebug708, "   fg opacity = %d\n", record->foreground.opacity);
  debug.Print(kDebug708, "   fg r/g/b   = %d/%d/%d\n", record->foreground.red,
              record->foreground.green, record->foreground.blue);
  debug.Print(kDebug708, "   bg opacity = %d\n", record->background.opacity);
  debug.Print(kDebug708, "   bg r/g/b   = %d/%d/%d\n", record->background.red,
              record->background.green, record->background.blue);
  debug.Print(kDebug708, "   edge r/g/b = %d/%d/%d\n", record->edge.red, record->edge.green,
              record->edge.blue);
}
