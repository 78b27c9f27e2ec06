// "Save picture…" and "Save data…" on the graphs: through the file dialog
// and the crash-safe writer, the CSV read back against what the graph
// plots, and the right click that offers the menu only where nothing else
// owns it.

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphs/graph_export.h"
#include "graphs/graph_setup.h"
#include "graphs/teach_vector_plots.h"
#include "graphs/video_spectrum_plots.h"
#include "model/parameter_model.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/panel_handles.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "view_fixture.h"

namespace {

// Item positions as ActivateCtrlMenuItem takes them, counted from 1 in the order of the labels the
// first test expects. If the menu's order changes, both must change with it.
constexpr int kSavePictureItem = 1;
constexpr int kSaveDataItem = 2;

// Replaces the user at the file dialog. A test puts its answer in answerPath_ before saving, then
// finds the recorded questions in requests_ and the written file under dir_.
class GraphExportTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    AddGraphSaveMenus();
    // The process id keeps test runs that overlap in time out of each other's folder. TearDown
    // deletes the folder, so each test starts with an empty one, which the checks that count files
    // depend on.
    dir_ = std::filesystem::temp_directory_path() /
           ("graph-export-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir_);
    // The lambda holds a pointer to this fixture, so it must not outlive it; TearDown puts the
    // previous responder back before anything else.
    previous_ = SetDialogResponder([this](const DialogRequest& r) {
      requests_.push_back(r);
      // An empty answer plays the user cancelling, and it is what a test gets until it sets
      // answerPath_.
      if (answerPath_.empty()) return DialogAnswer{VAL_NO_FILE_SELECTED, {}};
      // The code for a newly named file belongs to the file dialog only; other requests, such as
      // the message after a failed write, are answered with 0.
      return DialogAnswer{r.kind == DialogKind::FileSelect ? VAL_NEW_FILE_SELECTED : 0,
                          answerPath_};
    });
  }
  void TearDown() override {
    SetDialogResponder(previous_);
    std::filesystem::remove_all(dir_);
    ViewTest::TearDown();
  }
  // Splits at each comma and knows no quoting, so it suits only files whose fields contain no
  // commas. A file that cannot be opened gives no rows, which the callers' row counts then catch.
  static std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream s(line);
      std::string f;
      while (std::getline(s, f, ',')) fields.push_back(f);
      // getline delivers nothing after a final comma, so the empty last field is added here:
      // "a,b," becomes three fields, not two.
      if (!line.empty() && line.back() == ',') fields.emplace_back();
      rows.push_back(fields);
    }
    return rows;
  }

  std::filesystem::path dir_;
  std::string answerPath_;
  std::vector<DialogRequest> requests_;
  DialogResponder previous_;
};

TEST_F(GraphExportTest, EverySavedGraphOffersBothItems) {
  std::string labels;
  for (const auto& [panel, graph] :
       {std::pair{pVideo, VIDEO_GRAPHVideo}, std::pair{pSpec, SPEC_GRAPHSpectra},
        std::pair{pGraph2D, GRAPH2D_GRAPH2Dexpt}, std::pair{pGraph3D, GRAPH3D_GRAPH3DAreaExpt}}) {
    // The labels string is reused for all four graphs, so a failed call ends the test before its
    // content is compared.
    ASSERT_EQ(GetCtrlMenuItemLabels(panel, graph, labels), 0);
    EXPECT_EQ(labels, "Save picture\u2026\nSave data\u2026") << graph;
  }
}

TEST_F(GraphExportTest, VideoAndSpectrumDataReadBackAsPlotted) {
  FillXArray(4);
  // Neighbouring pixels get different values, so a shifted row shows. The sequence climbs by 13
  // and wraps at 4096: index 315 gives 4095, index 316 gives 12.
  for (std::size_t i = 0; i < adbuf.size(); ++i)
    adbuf[i] = static_cast<std::uint16_t>(i * 13 % 4096);
  PlotVIDEO(2, pVideo, VIDEO_GRAPHVideo, adbuf);
  for (std::size_t i = 0; i < SPECTRUM_LINES; ++i)
    spectrumSI[i] = static_cast<std::uint16_t>(i * i);
  PlotSPECTRA(1, pSpec, SPEC_GRAPHSpectra, spectrumSI);
  // Sets the pixel step back after plotting. The comparison below takes its x values from Plots(),
  // not from this step.
  FillXArray(kStartPixelStep);

  struct Case {
    int panel, graph;
    const char* file;
    const char* header;
  } cases[] = {{pVideo, VIDEO_GRAPHVideo, "video.csv", "PIXEL,INTENSITY"},
               {pSpec, SPEC_GRAPHSpectra, "spectrum.csv", "SPECTRUM LINE,AMPLITUDE"}};
  for (const Case& c : cases) {
    answerPath_ = (dir_ / c.file).string();
    // Cleared so that the count below covers this save alone: exactly one request means the dialog
    // came up once and no error message followed.
    requests_.clear();
    ASSERT_EQ(ActivateCtrlMenuItem(c.panel, c.graph, kSaveDataItem), 0);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, DialogKind::FileSelect);
    EXPECT_EQ(requests_[0].mode, FileSelectMode::Save);
    EXPECT_EQ(requests_[0].filter, "*.csv");

    const auto rows = ReadCsv(answerPath_);
    const auto plots = Plots(c.panel, c.graph);
    ASSERT_FALSE(plots.empty());
    // One header row plus one row per plotted point. This has to hold before the loop below
    // indexes rows[r + 1].
    ASSERT_EQ(rows.size(), plots[0].y.size() + 1) << c.file;
    // ReadCsv has split the header at its comma, so it is joined again to compare it with the
    // expected line as a whole.
    std::string header = rows[0][0];
    for (std::size_t i = 1; i < rows[0].size(); ++i) header += "," + rows[0][i];
    EXPECT_EQ(header, c.header);
    for (std::size_t r = 0; r < plots[0].y.size(); ++r) {
      ASSERT_EQ(rows[r + 1].size(), 2u) << c.file << " row " << r;  // bars and line: one column
      // A plot without x values of its own stands at 0, 1, 2 and so on, which makes the row number
      // its x.
      const double x = plots[0].x.empty() ? static_cast<double>(r) : plots[0].x[r];
      EXPECT_EQ(std::stod(rows[r + 1][0]), x) << c.file << " row " << r;
      // Compared without tolerance: the file must carry enough digits for stod to return the very
      // same double.
      EXPECT_EQ(std::stod(rows[r + 1][1]), plots[0].y[r]) << c.file << " row " << r;
    }
  }
}

TEST_F(GraphExportTest, TeachVectorDataNamesEachVectorAndTheLivePoint) {
  ttable0 = DefaultTeachTable();
  ttable0[1][AMPL] = 300;
  // Limits the view to two vectors, which gives the two ellipses expected below.
  ppset->Max_Vector_No = 2;
  Init2DGraph(4, ttable0);
  SetCtrlVal(pGraph2D, GRAPH2D_SWscale2D, 0);
  // The frequency 325 comes back as 32.5 in the cursor row, while the 70 comes back unchanged.
  PlotGRAPH2D(325, 100, 70, 100, 1000);
  answerPath_ = (dir_ / "view.csv").string();
  // Goes past the menu straight to the save function, which returns 1 for a written file, 0 after
  // a cancel and a negative value on failure.
  ASSERT_EQ(SaveGraphData(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl), 1);
  const auto rows = ReadCsv(answerPath_);
  // Header, two vectors and the live point.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"item", "shape", "FREQ from", "FREQ to", "AMPL from",
                                               "AMPL to"}));
  // Numbers are written so that they read back as exactly the plotted value.
  const auto shapes = Plots(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl);
  // Only the vectors are plots. The live point is a cursor, so the file has one more item than
  // this list.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(rows[1][0], "vector 1");
  EXPECT_EQ(rows[1][1], "ellipse");
  EXPECT_EQ(std::stod(rows[1][2]), shapes[0].x[0]);
  EXPECT_EQ(std::stod(rows[1][3]), shapes[0].x[1]);
  // The band from 60 to 68 reaches 4 to either side of 64; the 296 below is likewise 4 under the
  // 300 entered for vector 2.
  EXPECT_EQ(rows[1][4], "60");
  EXPECT_EQ(rows[1][5], "68");
  EXPECT_EQ(rows[2][0], "vector 2");
  EXPECT_EQ(rows[2][4], "296");
  // A point has no extent, so its "from" and "to" columns repeat the same value.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"cursor 1", "point", "32.5", "32.5", "70", "70"}));
}

TEST_F(GraphExportTest, PictureIsThePngOfTheGraphAsShown) {
  PlotVIDEO(2, pVideo, VIDEO_GRAPHVideo, adbuf);
  SetPanelSize(pPA, 548, 820);
  answerPath_ = (dir_ / "video").string();  // the dialog adds the extension itself
  answerPath_ += ".png";
  ASSERT_EQ(ActivateCtrlMenuItem(pVideo, VIDEO_GRAPHVideo, kSavePictureItem), 0);
  EXPECT_EQ(requests_.back().filter, "*.png");
  QImage image;
  // Naming the format makes the load fail if the file holds another kind of image under a .png
  // name.
  ASSERT_TRUE(image.load(QString::fromStdString(answerPath_), "PNG"));
  int w = 0, h = 0;
  // The expected size is read from the control after the panel was resized, so the test follows
  // the layout instead of fixed numbers.
  GetCtrlAttribute(pVideo, VIDEO_GRAPHVideo, Attr::Width, w);
  GetCtrlAttribute(pVideo, VIDEO_GRAPHVideo, Attr::Height, h);
  EXPECT_EQ(image.width(), w);
  EXPECT_EQ(image.height(), h);
  // No leftovers of the writer beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(GraphExportTest, CancelWritesNothingAndAFailedWriteSaysSo) {
  answerPath_.clear();
  EXPECT_EQ(SaveGraphData(pSpec, SPEC_GRAPHSpectra), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));

  // The parent folder is never created, so the dialog's answer is accepted but the write has to
  // fail.
  answerPath_ = (dir_ / "missing-folder" / "spectrum.csv").string();
  requests_.clear();
  EXPECT_LT(SaveGraphData(pSpec, SPEC_GRAPHSpectra), 0);
  // The file dialog comes first, then the message reporting the failure. The checks on
  // requests_[1] need both.
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1].kind, DialogKind::Message);
  EXPECT_NE(requests_[1].text.find("not saved"), std::string::npos);
}

// What a real right click offers: the items on a graph without help text; the
// help popup, not the menu, on a control with help; nothing while the left
// button holds a cursor.
TEST_F(GraphExportTest, RightClickOffersTheMenuOnlyWhereNothingElseOwnsIt) {
  DisplayPanel(pPA);
  const auto rightClick = [](QWidget* graph, bool holdLeft) {
    const QPoint inside(graph->width() / 2, graph->height() / 2);
    QStringList seen;
    // Scheduled before the press because an open menu may run its own event loop inside it. The
    // timer then fires in that loop, notes the items and closes the menu so that the press can
    // return. A popup that is not a QMenu leaves the list empty.
    QTimer::singleShot(0, [&seen] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) seen << a->text();
        menu->close();
      }
    });
    // The left button goes down first and comes up last, so the whole right click falls within the
    // hold.
    if (holdLeft) QTest::mousePress(graph, Qt::LeftButton, {}, inside);
    QTest::mousePress(graph, Qt::RightButton, {}, inside);
    QTest::mouseRelease(graph, Qt::RightButton, {}, inside);
    if (holdLeft) QTest::mouseRelease(graph, Qt::LeftButton, {}, inside);
    // If no menu loop ran the timer, it fires here, while the list it refers to still exists.
    QApplication::processEvents();
    return seen;
  };
  const QStringList items{QString::fromUtf8("Save picture\u2026"),
                          QString::fromUtf8("Save data\u2026")};

  // With a callback of its own (the spectrum graph) and without (the small video graph).
  for (const auto& [page, panel, graph] :
       {std::tuple{TABGRAPH_PAGE_SPEC, pSpec, SPEC_GRAPHSpectra},
        std::tuple{TABGRAPH_PAGE_VISP, pVisp, VISP_GRAPHVideoSmall}}) {
    // The page must be in front before its graph can be clicked as a user would.
    SetActiveTabPage(pPA, PANEL_TABgraph, page);
    QWidget* w = CtrlWidget(panel, graph);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rightClick(w, false), items) << graph;
    EXPECT_TRUE(rightClick(w, true).isEmpty()) << graph;
  }

  QWidget* small = CtrlWidget(pVisp, VISP_GRAPHVideoSmall);
  // The same graph offered its menu a moment ago, so the help text is the only thing that changes
  // the outcome.
  SetCtrlAttribute(pVisp, VISP_GRAPHVideoSmall, Attr::HelpText, std::string("VIDEO:\nhelp"));
  EXPECT_TRUE(rightClick(small, false).isEmpty());
  int popupVisible = 0;
  // An empty list would also result from a click that did nothing, so the help popup must be seen
  // as well.
  GetPanelAttribute(pPO, Attr::Visible, popupVisible);
  EXPECT_EQ(popupVisible, 1);
}

}  // namespace
