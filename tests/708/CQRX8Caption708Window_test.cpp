/*
 * Tests one 708 caption window on its own: the defaults that Init writes, which setters need a
 * defined window, how visibility changes, and the text of the debug dumps. A subclass opens the
 * window's state so that tests can set and read the fields directly. The fixture starts each test
 * with window 2, undefined, and routes its debug output into the shared line list. Setters have no
 * effect until DefineWindow has run, while visibility and the dumps work on an undefined window as
 * well.
 */
#include "caption/708/CQRX8Caption708Window.h"

#include <gtest/gtest.h>

#include "tests/support/CaptureLines.h"

namespace {

// The window with its state in reach of the tests.
class TestWindow : public CQRX8Caption708Window {
 public:
  using CQRX8Caption708Window::defined;
  using CQRX8Caption708Window::id;
  using CQRX8Caption708Window::penAttributes;
  using CQRX8Caption708Window::penColor;
  using CQRX8Caption708Window::penLocation;
  using CQRX8Caption708Window::windowAttributes;
  using CQRX8Caption708Window::windowParameters;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlines::Lines().clear();
    // Id 2 is what the dumps print as Window [2] when they show the window's own records.
    w.Init(2);
    w.SetDebugPrintFunction(testlines::Capture);
  }
  TestWindow w;
};

TEST_F(WindowTest, InitSetsEveryDefault) {
  // The state is dirtied first, and Init gets an id other than the fixture's 2, so the checks
  // prove that old values are overwritten.
  w.defined = 1;
  w.penLocation = PenLocation{5, 6};
  w.Init(4);
  EXPECT_EQ(4, w.id);
  EXPECT_EQ(0, w.defined);
  const WindowParameters& p = w.windowParameters;
  EXPECT_EQ(3, p.priority);
  EXPECT_EQ(0, p.anchorPt);
  EXPECT_EQ(0, p.relativePos);
  EXPECT_EQ(0, p.anchorV);
  EXPECT_EQ(0, p.anchorH);
  EXPECT_EQ(1, p.rowCount);
  EXPECT_EQ(32, p.colCount);
  EXPECT_EQ(1, p.rowLock);
  EXPECT_EQ(1, p.colLock);
  EXPECT_EQ(0, p.visible);
  EXPECT_EQ(2, p.windowStyleID);
  EXPECT_EQ(4, p.penStyleID);
  const WindowAttributes& a = w.windowAttributes;
  EXPECT_EQ(0, a.justify);
  EXPECT_EQ(0, a.printDirection);
  EXPECT_EQ(3, a.scrollDirection);
  EXPECT_EQ(0, a.wordWrap);
  EXPECT_EQ(0, a.displayEffect);
  EXPECT_EQ(0, a.effectDirection);
  EXPECT_EQ(2, a.effectSpeed);
  // A zero sum stands for four zero channels, which holds as long as none of them is negative.
  EXPECT_EQ(0, a.fillColor.red + a.fillColor.green + a.fillColor.blue + a.fillColor.opacity);
  EXPECT_EQ(0, a.borderType);
  EXPECT_EQ(0, a.borderColor.red + a.borderColor.green + a.borderColor.blue +
                   a.borderColor.opacity);
  const PenAttributes& pa = w.penAttributes;
  EXPECT_EQ(1, pa.penSize);
  EXPECT_EQ(3, pa.fontStyle);
  EXPECT_EQ(0, pa.textTag);
  EXPECT_EQ(1, pa.offset);
  EXPECT_EQ(0, pa.italics);
  EXPECT_EQ(0, pa.underline);
  EXPECT_EQ(0, pa.edgeType);
  const PenColor& c = w.penColor;
  EXPECT_EQ(3, c.foreground.red);
  EXPECT_EQ(3, c.foreground.green);
  EXPECT_EQ(3, c.foreground.blue);
  EXPECT_EQ(0, c.foreground.opacity);
  EXPECT_EQ(0, c.background.red + c.background.green + c.background.blue + c.background.opacity);
  EXPECT_EQ(3, c.edge.red);
  EXPECT_EQ(3, c.edge.green);
  EXPECT_EQ(3, c.edge.blue);
  EXPECT_EQ(0, w.penLocation.row);
  EXPECT_EQ(0, w.penLocation.column);
}

TEST_F(WindowTest, SettersApplyOnlyToADefinedWindow) {
  // Colours are given as red, green, blue, opacity, and the three groups are foreground,
  // background and edge.
  PenColor red{{3, 0, 0, 1}, {1, 1, 1, 2}, {0, 0, 1, 0}};
  PenLocation loc{4, 10};
  PenAttributes pa{2, 1, 5, 0, 1, 1, 3};
  WindowAttributes wa{1, 2, 1, 1, 2, 1, 9, {1, 1, 1, 1}, 5, {2, 2, 2, 0}};
  w.SetPenColor(&red);
  w.SetPenLocation(&loc);
  w.SetPenAttributes(&pa);
  w.SetWindowAttributes(&wa);
  // Every value checked here differs between the default and the record passed in, for example
  // green 3 against 0 and effect speed 2 against 9, so a setter that took effect too early would
  // show.
  EXPECT_EQ(3, w.penColor.foreground.green);
  EXPECT_EQ(0, w.penLocation.row);
  EXPECT_EQ(1, w.penAttributes.penSize);
  EXPECT_EQ(2, w.windowAttributes.effectSpeed);

  w.DefineWindow(nullptr);  // ignored
  EXPECT_EQ(0, w.defined);
  // The tenth value is the visible flag, here 1; 31 is the column count.
  WindowParameters def{0, 0, 0, 0, 0, 0, 31, 1, 1, 1, 2, 2};
  w.DefineWindow(&def);
  EXPECT_EQ(1, w.defined);
  w.SetPenColor(nullptr);
  w.SetPenLocation(nullptr);
  w.SetPenAttributes(nullptr);
  w.SetWindowAttributes(nullptr);
  // Null records are ignored even on a defined window, so the default colour is still in place.
  EXPECT_EQ(3, w.penColor.foreground.green);
  w.SetPenColor(&red);
  w.SetPenLocation(&loc);
  w.SetPenAttributes(&pa);
  w.SetWindowAttributes(&wa);
  EXPECT_EQ(0, w.penColor.foreground.green);
  EXPECT_EQ(2, w.penColor.background.opacity);
  EXPECT_EQ(10, w.penLocation.column);
  EXPECT_EQ(5, w.penAttributes.textTag);
  EXPECT_EQ(5, w.windowAttributes.borderType);
}

TEST_F(WindowTest, VisibilityOfUndefinedAndDefinedWindows) {
  // Showing an undefined window sets its flag but does not define it.
  w.SetVisible(1);
  EXPECT_EQ(1, w.IsVisible());
  EXPECT_EQ(0, w.defined);
  WindowParameters def{0, 0, 0, 0, 0, 0, 31, 1, 1, 0, 2, 2};
  w.DefineWindow(&def);
  // DefineWindow takes visibility from its record, so the 0 passed here replaces the 1 set before.
  EXPECT_EQ(0, w.IsVisible());
  w.SetVisible(1);
  // Changing the id leaves the defined and visible state alone, unlike Init, which clears both.
  w.SetWindowId(6);
  EXPECT_EQ(6, w.id);
  EXPECT_EQ(1, w.defined);
  EXPECT_EQ(1, w.IsVisible());
  w.Init(6);
  EXPECT_EQ(0, w.IsVisible());
  EXPECT_EQ(0, w.defined);
}

TEST_F(WindowTest, DumpsUseOwnRecordOrTheGivenOne) {
  w.SetDebugFlags(kDebug708);
  w.defined = 1;
  w.penLocation = PenLocation{4, 10};
  // With a null record the window prints its own data under its own id, so the 5 is ignored. With
  // a given record the number decides the heading: -1 leaves out the window prefix and 7 prints as
  // Window [7].
  w.DebugPrintPenLocation(nullptr, 5);
  PenLocation other{1, 2};
  w.DebugPrintPenLocation(&other, -1);
  w.DebugPrintPenLocation(&other, 7);
  ASSERT_EQ(3u, testlines::Lines().size());
  EXPECT_EQ("Window [2] Pen Location:  row = 4, column = 10\n", testlines::Lines()[0].text);
  EXPECT_EQ(kDebug708, testlines::Lines()[0].category);
  EXPECT_EQ("Pen Location:  row = 1, column = 2\n", testlines::Lines()[1].text);
  EXPECT_EQ("Window [7] Pen Location:  row = 1, column = 2\n", testlines::Lines()[2].text);

  testlines::Lines().clear();
  w.DebugPrintWindowParameters(nullptr, -1);
  EXPECT_EQ(
      "Window [2] Parameters:\n   visible   = 0\n   row lock  = 1\n   col lock  = 1\n"
      "   priority  = 3\n   rel pos   = 0\n   anchor V  = 0\n   anchor H  = 0\n"
      "   anchor pt = 0\n   row count = 1 (+1)\n   col count = 32 (+1)\n   wnd style = 2\n"
      "   pen style = 4\n",
      testlines::Joined());

  testlines::Lines().clear();
  // The first seven values are justify, print direction, scroll direction, word wrap, display
  // effect, effect direction and effect speed. Then come the fill colour, border type and border
  // colour, each of which can be traced in the text below.
  WindowAttributes wa{1, 2, 3, 1, 2, 3, 9, {1, 2, 3, 2}, 5, {3, 2, 1, 0}};
  w.DebugPrintWindowAttributes(&wa, -1);
  EXPECT_EQ(
      "Window Attributes:\n   fill opacity = 2\n   fill r/g/b   = 1/2/3\n   border type  = 5\n"
      "   border r/g/b = 3/2/1\n   word wrap    = 1\n   print dir    = 2\n   scroll dir   = 3\n"
      "   justify      = 1\n   effect speed = 9\n   effect dir   = 3\n   disp effect  = 2\n",
      testlines::Joined());

  testlines::Lines().clear();
  w.DebugPrintPenAttributes(nullptr, 0);
  EXPECT_EQ(
      "Window [2] Pen Attributes:\n   text tag   = 0\n   offset     = 1\n   pen size   = 1\n"
      "   italics    = 0\n   underline  = 0\n   edge type  = 0\n   font style = 3\n",
      testlines::Joined());

  testlines::Lines().clear();
  w.DebugPrintPenColor(nullptr, 0);
  EXPECT_EQ(
      "Window [2] Pen Color:\n   fg opacity = 0\n   fg r/g/b   = 3/3/3\n   bg opacity = 0\n"
      "   bg r/g/b   = 0/0/0\n   edge r/g/b = 3/3/3\n",
      testlines::Joined());
}

TEST_F(WindowTest, DumpsSilentWithoutTheCategoryOrWithAWideShift) {
  w.DebugPrintPenColor(nullptr, 0);
  // Every category except kDebug708 is on, so the dump must test its own bit and not just for
  // nonzero flags.
  w.SetDebugFlags(~kDebug708);
  w.DebugPrintPenColor(nullptr, 0);
  w.SetDebugFlags(0xFFFFFFFF);
  // With all flags set, the shift of 32 is the only thing left that can silence the dump.
  w.SetDebugFlagShift(32);
  w.DebugPrintPenColor(nullptr, 0);
  EXPECT_TRUE(testlines::Lines().empty());
  // A shift moves the category the print function receives.
  w.SetDebugFlags(kDebug708 << 4);
  w.SetDebugFlagShift(4);
  // The window was never defined in this test, which shows that dumps do not depend on that state.
  w.DebugPrintPenLocation(nullptr, 0);
  ASSERT_EQ(1u, testlines::Lines().size());
  EXPECT_EQ(kDebug708 << 4, testlines::Lines()[0].category);
}

}  // namespace
