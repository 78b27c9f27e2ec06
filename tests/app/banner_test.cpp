// The banner at the top of the main window.

#include <QLabel>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/logo.h"
#include "app/main_window.h"
#include "support/test_support.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Starts the program for each test, switches banner variants through ShowLogo and reads the
// resulting controls back from the main panel. ExpectBanner compares the colours and texts with a
// table of expected lines, and ExpectLogo does the same for the picture. Both judge the panel as
// it is at that moment, so ShowLogo has to run before them, except right after start-up, which is
// expected to look like variant 2.
constexpr const char* kBuildText = "Build: V2.0.6  08/Nov/2016";

// One expected text. Its place in the vector matters, because entry i is compared with control i
// of BannerTexts().
struct Line {
  std::string text;
  int top;
  int left;
  int points;
};

class BannerTest : public testing::Test {
 protected:
  // A failed start is a fatal failure here: googletest then skips the test body but still runs
  // TearDown.
  void SetUp() override { ASSERT_EQ(StartUp(), 0); }
  void TearDown() override { ShutDown(); }

  // Every text message on the main panel that carries the build text: what
  // the operator sees of the banner's texts, however they were made.
  static int TextsOnPanel() {
    int n = 0;
    // Searches the widgets themselves instead of trusting BannerTexts(), so a label left over from
    // an earlier variant is counted too. isVisibleTo leaves out hidden labels, yet does not need
    // the panel itself to be on screen.
    for (const QLabel* label : PanelWidget(pPA)->findChildren<QLabel*>()) {
      if (label->isVisibleTo(PanelWidget(pPA)) && label->toolTip() == kBuildText) ++n;
    }
    return n;
  }

  static void ExpectBanner(int bannerColor, int textColor, const std::vector<Line>& lines) {
    // No expected colour is -1, so a read that left this untouched would fail the comparison.
    int color = -1;
    GetCtrlAttribute(pPA, PANEL_DECObanner, Attr::FrameColor, color);
    EXPECT_EQ(color, bannerColor);
    const std::vector<int>& texts = BannerTexts();
    // Fatal because the loop indexes texts by the positions of lines. It leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(texts.size(), lines.size());
    EXPECT_EQ(TextsOnPanel(), static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i].text);
      const int c = texts[i];
      std::string text, tooltip, font;
      int top = 0, left = 0, points = 0, fg = 0, bg = 0;
      GetCtrlVal(pPA, c, text);
      GetCtrlAttribute(pPA, c, Attr::TooltipText, tooltip);
      GetCtrlAttribute(pPA, c, Attr::TextFont, font);
      GetCtrlAttribute(pPA, c, Attr::Top, top);
      GetCtrlAttribute(pPA, c, Attr::Left, left);
      GetCtrlAttribute(pPA, c, Attr::TextPointSize, points);
      GetCtrlAttribute(pPA, c, Attr::TextColor, fg);
      GetCtrlAttribute(pPA, c, Attr::TextBgColor, bg);
      EXPECT_EQ(text, lines[i].text);
      EXPECT_EQ(top, lines[i].top);
      EXPECT_EQ(left, lines[i].left);
      EXPECT_EQ(points, lines[i].points);
      EXPECT_EQ(fg, textColor);
      EXPECT_EQ(bg, bannerColor);
      EXPECT_EQ(font, "NIDialog");
      EXPECT_EQ(tooltip, kBuildText);
      // Sized to its text: the whole text is readable.
      const QLabel* label = CtrlAs<QLabel>(pPA, c);
      ASSERT_NE(label, nullptr);
      EXPECT_GE(label->width(), label->sizeHint().width());
    }
  }

  static void ExpectLogo(int visible, int top, int left, const std::string& file) {
    int shown = -1, t = 0, l = 0;
    GetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Visible, shown);
    EXPECT_EQ(shown, visible);
    // A hidden picture has no place or file worth comparing, so variant 0 passes 0, 0 and an empty
    // name.
    if (visible == 0) return;
    GetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Top, t);
    GetCtrlAttribute(pPA, PANEL_PICTlogo, Attr::Left, l);
    EXPECT_EQ(t, top);
    EXPECT_EQ(l, left);
    std::string path;
    GetImageFile(pPA, PANEL_PICTlogo, path);
    EXPECT_EQ(path, MakePathname(BinDir(), file));
    EXPECT_FALSE(CtrlAs<QLabel>(pPA, PANEL_PICTlogo)->pixmap().isNull());
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlasts the
  // program run inside it.
  ProgramSandbox sandbox_;
};

TEST_F(BannerTest, StartUpShowsTheMakersOwnBanner) {
  ExpectLogo(1, 10, 300, "logo_ombra.bmp");
  // The firm lines come from the configuration beside the program.
  ExpectBanner(0x0080FF, 0xFFFFFF,
               {{"Example Sensor Works", 10, 15, 11},
                {"Tel. +00 000 000 0200", 25, 15, 11},
                {"www.sensor-works.example", 40, 15, 11},
                {"VELMAR-Vudad", 33, 300, 18},
                {"V2.0", 39, 440, 11}});
  // Sizes count in pixels, so the texts fit the places laid out for them:
  // the name ends before the version begins, and all stay inside the banner.
  const std::vector<int>& texts = BannerTexts();
  // Entries 3 and 4 are the name and the version, in the order of the table above; the firm lines
  // take 0 to 2.
  const QWidget* name = CtrlWidget(pPA, texts[3]);
  const QWidget* version = CtrlWidget(pPA, texts[4]);
  EXPECT_LE(name->geometry().right(), version->geometry().left());
  const int bannerBottom = CtrlWidget(pPA, PANEL_DECObanner)->geometry().bottom();
  for (const int c : texts) EXPECT_LE(CtrlWidget(pPA, c)->geometry().bottom(), bannerBottom);
}

TEST_F(BannerTest, EachVariantAndAgainWithoutPilingUp) {
  struct Variant {
    int variant;
    int bannerColor;
    int textColor;
    int logoVisible, logoTop, logoLeft;
    const char* logo;
    std::vector<Line> lines;
  };
  // The order is part of the test, as each variant starts from what the one before left. Variant 0
  // goes from the five texts of start-up to two and hides the picture; variant 1 then has to bring
  // back both.
  const std::vector<Variant> variants = {
      {0, 0xFFFFFF, 0x808080, 0, 0, 0, "", {{"VELMAR-Vudad", 23, 30, 18}, {"V2.0", 28, 170, 12}}},
      {1,
       0xFFFFFF,
       0x000000,
       1,
       10,
       700,
       "logo_dorval.bmp",
       {{"Example Partner One Ltd.", 10, 585, 12},
        {"Tel. +00 000 000 0100", 26, 549, 12},
        {"www.partner-one.example", 41, 622, 12},
        {"VELMAR-Vudad", 23, 30, 18},
        {"V2.0", 28, 170, 12}}},
      {3,
       0xFFFFFF,
       0x808080,
       1,
       7,
       680,
       "logo_orbel.bmp",
       {{"Example Partner Two Ltd.", 14, 15, 11},
        {"Tel. +00 000 000 0300", 30, 15, 11},
        {"www.partner-two.example", 44, 15, 11},
        {"VELMAR-Vudad", 38, 270, 18},
        {"V2.0", 43, 440, 12}}},
      // Back from variant 0's hidden picture to one with a picture.
      {2,
       0x0080FF,
       0xFFFFFF,
       1,
       10,
       300,
       "logo_ombra.bmp",
       {{"Example Sensor Works", 10, 15, 11},
        {"Tel. +00 000 000 0200", 25, 15, 11},
        {"www.sensor-works.example", 40, 15, 11},
        {"VELMAR-Vudad", 33, 300, 18},
        {"V2.0", 39, 440, 11}}},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.variant);
    // The second call repeats the variant on top of itself. If the old texts stayed, TextsOnPanel
    // would find 10 instead of 5, or 4 instead of 2 for variant 0.
    for (int call = 0; call < 2; ++call) {
      ShowLogo(v.variant);
      ExpectLogo(v.logoVisible, v.logoTop, v.logoLeft, v.logo);
      ExpectBanner(v.bannerColor, v.textColor, v.lines);
    }
  }
}

TEST_F(BannerTest, UnknownVariantsChangeNothing) {
  // Kept by value, so it still holds the start-up controls after the ShowLogo calls.
  const std::vector<int> before = BannerTexts();
  // -1 and 4 lie directly outside the variants 0 to 3 used above.
  for (const int variant : {-1, 4, 7}) {
    ShowLogo(variant);
    EXPECT_EQ(BannerTexts(), before) << variant;
    EXPECT_EQ(TextsOnPanel(), 5) << variant;
    int color = 0;
    GetCtrlAttribute(pPA, PANEL_DECObanner, Attr::FrameColor, color);
    EXPECT_EQ(color, 0x0080FF);
    ExpectLogo(1, 10, 300, "logo_ombra.bmp");
  }
}

TEST_F(BannerTest, ConfigurationIsReadBesideTheProgramNotInTheWorkingDirectory) {
  namespace fs = std::filesystem;
  // The working directory belongs to the whole process, so it is remembered here and put back
  // before the checks; later tests would otherwise inherit it.
  const fs::path previous = fs::current_path();
  fs::current_path(sandbox_.dir());
  { std::ofstream(kBannerFile) << "[Variant 2]\nLogo = elsewhere.bmp\nName = Not This One\n"; }
  // Runs while the decoy lies in the working directory: a lookup by bare file name would find it
  // and show "Not This One".
  ShowLogo(2);
  fs::current_path(previous);
  std::string name;
  GetCtrlVal(pPA, BannerTexts().at(0), name);
  EXPECT_EQ(name, "Example Sensor Works");
  ExpectLogo(1, 10, 300, "logo_ombra.bmp");

  // A picture that cannot be read leaves the one shown.
  EXPECT_EQ(DisplayImageFile(pPA, PANEL_PICTlogo, MakePathname(BinDir(), "no-such-logo.bmp")),
            UIE_FILE_NOT_FOUND);
  // The configuration file does exist beside the program but is text, not a picture, which
  // separates this error from the missing file above.
  EXPECT_EQ(DisplayImageFile(pPA, PANEL_PICTlogo, MakePathname(BinDir(), kBannerFile)),
            UIE_BAD_FILE);
  ExpectLogo(1, 10, 300, "logo_ombra.bmp");
}

}  // namespace
