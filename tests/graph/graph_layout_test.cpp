// The graph's texts at the sizes and ranges the window gives its graphs: whole
// inside the control, clear of the plot area and of each other, drawn where the
// control says they stand; small graphs make room with a level y name and a
// smaller font.

#include <QImage>
#include <QRectF>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace {

struct Ranges {
  const char* what;
  double xMin, xMax, gain, yMin, yMax;
};

const std::vector<Ranges>& SomeRanges() {
  static const std::vector<Ranges> ranges = {
      {"spectrum lines in tenths", 0, 127, 10, 0, 1024},
      {"full features, largest spectrum", 0, 1024, 1, 0, 80000},
      {"narrow, decimals", 996, 1004, 1, 0.08, 1.12},
      {"exposure strip", 1, 100, 1, 0, 50},
      {"both signs", -1, 1, 1, -0.5, 0.5},
      {"scientific", 1e9, 5e9, 1, 1e-7, 5e-7},
  };
  return ranges;
}

std::string Describe(const GraphControl::TextBox& t) {
  return "\"" + t.text.toStdString() + "\" at " + std::to_string(t.box.left()) + "," +
         std::to_string(t.box.top()) + " " + std::to_string(t.box.width()) + "x" +
         std::to_string(t.box.height());
}

class GraphLayoutTest : public GraphTest {
 protected:
  void show(QSize size, const Ranges& r, const char* xName, const char* yName) {
    g().resize(size);
    ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, r.xMin, r.xMax), UIE_NO_ERROR);
    ASSERT_EQ(g().setAxisScaling(Axis::Y, AxisScaling::Manual, r.yMin, r.yMax), UIE_NO_ERROR);
    ASSERT_EQ(g().setAttribute(Attr::XLabelGain, r.gain), UIE_NO_ERROR);
    ASSERT_EQ(g().setAttribute(Attr::XName, std::string(xName)), UIE_NO_ERROR);
    ASSERT_EQ(g().setAttribute(Attr::YName, std::string(yName)), UIE_NO_ERROR);
  }

  const GraphControl::TextBox* find(GraphControl::TextKind kind) {
    texts_ = g().textBoxes();
    for (const auto& t : texts_) {
      if (t.kind == kind) return &t;
    }
    return nullptr;
  }

  std::vector<GraphControl::TextBox> texts_;
};

TEST_F(GraphLayoutTest, TextsStayWholeAndApartAtEverySizeTheWindowUses) {
  using Names = std::vector<std::pair<const char*, const char*>>;
  const Names all = {{"FREQ", "AMPL"}, {"SPECTRUM LINE", "AMPLITUDE"}, {"", "EXPT [ms]"}};
  // The exposure strip beside the 2D view shows milliseconds, never wide labels.
  const std::vector<Ranges> strip = {SomeRanges()[2], SomeRanges()[3], SomeRanges()[4]};
  struct Case {
    QSize size;
    Names names;
    std::vector<Ranges> ranges;
  };
  const Case cases[] = {
      {{106, 146}, all, SomeRanges()}, {{70, 276}, {{"", "EXPT [ms]"}}, strip},
      {{264, 148}, all, SomeRanges()}, {{328, 150}, all, SomeRanges()},
      {{254, 302}, all, SomeRanges()}, {{380, 220}, all, SomeRanges()},
      {{120, 100}, all, SomeRanges()},
  };
  for (const Case& c : cases) {
    const QSize size = c.size;
    for (const Ranges& r : c.ranges) {
      for (const auto& [xName, yName] : c.names) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " +
                     r.what + ", " + xName + "/" + yName);
        show(size, r, xName, yName);
        const QRectF plot = g().plotArea();
        // At least a quarter of the control each way stays for the plot.
        EXPECT_GE(plot.width(), size.width() / 4.0);
        EXPECT_GE(plot.height(), size.height() / 4.0);
        const auto texts = g().textBoxes();
        for (std::size_t i = 0; i < texts.size(); ++i) {
          EXPECT_TRUE(QRectF(g().rect()).contains(texts[i].box)) << Describe(texts[i]);
          EXPECT_FALSE(texts[i].box.intersects(plot)) << Describe(texts[i]);
          for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(texts[i].box.intersects(texts[j].box))
                << Describe(texts[i]) << " / " << Describe(texts[j]);
          }
        }
        EXPECT_FALSE(g().tickLabels(Axis::Y).isEmpty());
        if (*xName != '\0') {
          EXPECT_FALSE(g().tickLabels(Axis::X).isEmpty());
        }
        if (HasFailure()) return;
      }
    }
  }
}

// Every dark pixel outside the plot area and its ticks belongs to a text where
// textBoxes() says it stands (a glyph may reach a pixel or two beyond its advance).
TEST_F(GraphLayoutTest, TextsAreDrawnInTheirBoxes) {
  g().setAttribute(Attr::LabelText, std::string("TITLE"));
  for (const QSize size : {QSize(106, 146), QSize(380, 220)}) {
    for (const Ranges& r : SomeRanges()) {
      SCOPED_TRACE(std::to_string(size.width()) + " " + r.what);
      show(size, r, "SPECTRUM LINE", "AMPLITUDE");
      const QImage image = render();
      const auto texts = g().textBoxes();
      const QRectF ticks = g().plotArea().adjusted(-kTickLength - 1, -1, 1, kTickLength + 1);
      int stray = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (qGray(image.pixel(x, y)) > 100 || ticks.contains(QPointF(x + 0.5, y + 0.5))) continue;
          const bool inText = std::any_of(texts.begin(), texts.end(), [&](const auto& t) {
            return t.box.adjusted(-2, -2, 2, 2).contains(QPointF(x + 0.5, y + 0.5));
          });
          if (!inText) ++stray;
        }
      }
      EXPECT_EQ(stray, 0);
    }
  }
}

TEST_F(GraphLayoutTest, SmallGraphsTakeALevelYNameAndASmallerFont) {
  const Ranges full{"full", 0, 1024, 1, 0, 1024};
  using Kind = GraphControl::TextKind;

  // Room enough: the control's font, the y name turned along the left edge.
  show({380, 220}, full, "AREA", "AMPL");
  EXPECT_EQ(g().labelFont(), g().font());
  const auto* turned = find(Kind::YName);
  ASSERT_NE(turned, nullptr);
  EXPECT_GT(turned->box.height(), turned->box.width());

  // The 3D view's small graphs: the name level above the labels, a smaller
  // font, and a plot area that stays usable with two labels under it.
  show({106, 146}, full, "AREA", "AMPL");
  EXPECT_LT(g().labelFont().pointSizeF(), g().font().pointSizeF());
  EXPECT_GE(g().labelFont().pointSizeF(), kSmallestLabelPoints);
  const auto* level = find(Kind::YName);
  ASSERT_NE(level, nullptr);
  EXPECT_GT(level->box.width(), level->box.height());
  EXPECT_LT(level->box.bottom(), g().plotArea().top());
  EXPECT_GE(g().plotArea().width(), 60);
  const QStringList x = g().tickLabels(Axis::X);
  ASSERT_GE(x.size(), 2);
  EXPECT_EQ(x.front(), "0");
  EXPECT_EQ(x.back(), "1000");

  // A low graph keeps its turned y name, which costs no height; only the font gets smaller.
  show({380, 90}, full, "AREA", "AMPL");
  EXPECT_LT(g().labelFont().pointSizeF(), g().font().pointSizeF());
  const auto* low = find(Kind::YName);
  ASSERT_NE(low, nullptr);
  EXPECT_GT(low->box.height(), low->box.width());
}

}  // namespace
