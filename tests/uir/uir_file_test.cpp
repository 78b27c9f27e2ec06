// The user-interface file against its control-number header: every number the
// program addresses must name the control it expects, of the kind it expects.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_log_window.h"
#include "app/main_window.h"
#include "graphs/teach_vector_plots.h"
#include "graphs/video_spectrum_plots.h"
#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "support/test_support.h"
#include "ui/binary_switch.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/graph_control.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The custom controls are built elsewhere; plain Qt widgets stand in for them
// and the loader remembers which class each one stands for.
class StandInLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* w = nullptr;
    if (className == "BinarySwitch" || className == "LedControl") {
      w = new QCheckBox(parent);
    } else if (className == "GraphControl") {
      w = new QWidget(parent);
    } else if (className == "ListControl") {
      w = new QTableView(parent);
    } else {
      // Other classes are built by Qt and not recorded, so classOf falls back to the widget's own
      // class name for them.
      return QUiLoader::createWidget(className, parent, name);
    }
    w->setObjectName(name);
    customClass_[name] = className;
    return w;
  }

  // Gives the class as the form names it. BINSWpset is really a QCheckBox here, but its name was
  // recorded by createWidget, so the answer is "BinarySwitch"; a plain QComboBox has no entry and
  // reports its meta-object's name.
  QString classOf(const QWidget* w) const {
    const auto it = customClass_.find(w->objectName());
    return it != customClass_.end() ? it->second : QString(w->metaObject()->className());
  }

 private:
  std::map<QString, QString> customClass_;
};

// The form is looked for beside the test executable, not in the working directory. The application
// object must exist before this is called.
QString UirPath() {
  return QCoreApplication::applicationDirPath() + "/VELMAR-ScopeV20.uir";
}

// Prefix of the panel or tab page a container stands for, as uir_ids.h uses it.
const std::map<QString, QString>& ContainerPrefixes() {
  // Keys are object names in the form, values the prefixes that the expected-control table uses as
  // its page. The number of entries is also the number of containers that
  // ControlsStayInsideTheirPanelAndDoNotOverlap demands, so a new panel or tab page in the form
  // needs an entry here.
  static const std::map<QString, QString> prefixes = {{"PANEL", "PANEL"},
                                                      {"PANELpopup", "POPUP"},
                                                      {"PAGEpara1", "PARA1"},
                                                      {"PAGEpara2", "PARA2"},
                                                      {"PAGEttab", "TTAB"},
                                                      {"PAGErec", "REC"},
                                                      {"PAGEconn", "CONN"},
                                                      {"PAGEvisp", "VISP"},
                                                      {"PAGEspec", "SPEC"},
                                                      {"PAGEvideo", "VIDEO"},
                                                      {"PAGEgraph2d", "GRAPH2D"},
                                                      {"PAGEgraph3d", "GRAPH3D"},
                                                      {"PANELframeLog", "FRAMELOG"},
                                                      {"PANELcompare", "COMPARE"},
                                                      {"PANELcloud", "CLOUD"},
                                                      {"PANELproposal", "PROPOSAL"}};
  return prefixes;
}

// Reading a property that was not set gives an invalid QVariant, which toBool turns into false. A
// panel therefore counts by having a panelNumber at all, whatever its value, and a tab page by a
// tabPage that is true.
bool IsContainer(const QWidget* w) {
  return w->property("panelNumber").isValid() || w->property("tabPage").toBool();
}

// The panel or page a control is numbered on.
QString PrefixOf(const QWidget* w) {
  // The search starts at the parent and stops at the nearest container. A control on PAGEpara1
  // gets "PARA1" although that page lies inside PANEL, while TABmain itself, which sits directly
  // on the panel, gets "PANEL".
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (IsContainer(p)) {
      const auto it = ContainerPrefixes().find(p->objectName());
      // A container without a prefix comes back as "?" and its name. No row of the expected table
      // has such a page, so its controls show up as unknown in the numbering test instead of being
      // passed over.
      return it != ContainerPrefixes().end() ? it->second : "?" + p->objectName();
    }
  }
  return "?";
}

// One row of the comparison between header and form: the number comes from the constant in
// uir_ids.h, while the texts say what the form must hold for the control of that page and name.
struct Expected {
  const char* page;
  const char* name;
  int number;
  const char* cls;
  const char* callback;  // nullptr: the control has none
};

// Builds both the texts and the constant from the two words: NOCB(PANEL, NUMfreq,
// "QDoubleSpinBox") becomes {"PANEL", "NUMfreq", PANEL_NUMfreq, "QDoubleSpinBox", nullptr}. A row
// whose constant is not in the header does not compile.
#define NOCB(page, name, cls) \
  { #page, #name, page##_##name, cls, nullptr }
// As NOCB, with the callback name made from the control name alone, without the page: SWcloud on
// GRAPH2D and on GRAPH3D both expect CC_SWcloud. A callback that does not follow this pattern
// needs its row written out, as for StringPortNumber with CBF_StringPortNumber.
#define CB(page, name, cls) \
  { #page, #name, page##_##name, cls, "CC_" #name }

// The table is used in both directions: each row must be found in the form, and a numbered control
// in the form must have a row. Rows are told apart by page and name together, so STRINGparaSet may
// stand on PARA1, PARA2 and TTAB.
const std::vector<Expected>& ExpectedControls() {
  static const std::vector<Expected> table = {
      // main panel
      CB(PANEL, TABmain, "QTabWidget"),
      CB(PANEL, BTNStop, "QPushButton"),
      CB(PANEL, BTNVideo, "QPushButton"),
      CB(PANEL, BTNSend, "QPushButton"),
      CB(PANEL, BTNGet, "QPushButton"),
      CB(PANEL, RBTRam, "QRadioButton"),
      CB(PANEL, BTNRun, "QPushButton"),
      CB(PANEL, ButtonReset, "QPushButton"),
      CB(PANEL, RBTEeprom, "QRadioButton"),
      CB(PANEL, RBTFile, "QRadioButton"),
      NOCB(PANEL, TABgraph, "QTabWidget"),
      NOCB(PANEL, NUMfreq, "QDoubleSpinBox"),
      NOCB(PANEL, NUMampl, "QDoubleSpinBox"),
      CB(PANEL, BINSWpset, "BinarySwitch"),
      NOCB(PANEL, NUMarea, "QDoubleSpinBox"),
      NOCB(PANEL, NUMvlen, "QDoubleSpinBox"),
      NOCB(PANEL, NUMexpTime, "QDoubleSpinBox"),
      NOCB(PANEL, NUMportInfo, "QDoubleSpinBox"),
      NOCB(PANEL, NUMgroup, "QDoubleSpinBox"),
      NOCB(PANEL, NUMhitVector, "QDoubleSpinBox"),
      NOCB(PANEL, NUMrecordWord16, "QDoubleSpinBox"),
      NOCB(PANEL, LEDout1, "LedControl"),
      NOCB(PANEL, DECObanner, "QFrame"),
      NOCB(PANEL, TEXTstatus, "QLineEdit"),
      NOCB(PANEL, PICTlogo, "QLabel"),
      NOCB(PANEL, STRINGhostInfo, "QLineEdit"),
      NOCB(PANEL, LEDout2, "LedControl"),
      NOCB(PANEL, TEXTsetState, "QLabel"),
      // help popup
      NOCB(POPUP, TEXThelp, "QPlainTextEdit"),
      // frame log window
      CB(FRAMELOG, LISTframes, "ListControl"),
      NOCB(FRAMELOG, TEXTBOXframeBytes, "QPlainTextEdit"),
      CB(FRAMELOG, BTNlogPause, "QPushButton"),
      CB(FRAMELOG, BTNlogClear, "QPushButton"),
      CB(FRAMELOG, BTNlogSave, "QPushButton"),
      CB(FRAMELOG, BTNlogCapture, "QPushButton"),
      NOCB(FRAMELOG, TEXTframeCount, "QLabel"),
      NOCB(COMPARE, TABLEcompare, "QTableWidget"),
      CB(COMPARE, BTNcompareRead, "QPushButton"),
      CB(COMPARE, BTNcompareFile, "QPushButton"),
      CB(COMPARE, CHECKcompareOnly, "QCheckBox"),
      NOCB(COMPARE, TEXTcompareState, "QLabel"),
      NOCB(CLOUD, TEXTBOXcloudStats, "QPlainTextEdit"),
      CB(CLOUD, NUMcloudSize, "QDoubleSpinBox"),
      CB(CLOUD, BTNcloudOpen, "QPushButton"),
      CB(CLOUD, BTNcloudClear, "QPushButton"),
      NOCB(PROPOSAL, TEXTBOXproposal, "QPlainTextEdit"),
      CB(PROPOSAL, NUMproposalSeconds, "QDoubleSpinBox"),
      CB(PROPOSAL, NUMproposalCoverage, "QDoubleSpinBox"),
      CB(PROPOSAL, BTNproposalTake, "QPushButton"),
      CB(PROPOSAL, BTNproposalCancel, "QPushButton"),
      CB(PROPOSAL, BTNproposalAgain, "QPushButton"),
      NOCB(PROPOSAL, TEXTproposalState, "QLabel"),
      // parameter page 1
      CB(PARA1, DROPevalmode, "QComboBox"),
      CB(PARA1, DROPcalcmode, "QComboBox"),
      CB(PARA1, DROPstructgroup, "QComboBox"),
      CB(PARA1, DROPcorrthd, "QComboBox"),
      CB(PARA1, NUMcorrthd, "QDoubleSpinBox"),
      CB(PARA1, DROPoutmode, "QComboBox"),
      NOCB(PARA1, STRINGparaSet, "QLineEdit"),
      CB(PARA1, DROPholdtime, "QComboBox"),
      CB(PARA1, DROP_TrigMode, "QComboBox"),
      CB(PARA1, DROPaverage, "QComboBox"),
      // parameter page 2
      CB(PARA2, SLIDEexposureTime, "QSlider"),
      CB(PARA2, SLIDEPower, "QSlider"),
      CB(PARA2, DROPpowerMode, "QComboBox"),
      CB(PARA2, DROPvideoMode, "QComboBox"),
      CB(PARA2, NUMfreqbeg, "QDoubleSpinBox"),
      CB(PARA2, NUMsplitfreq, "QDoubleSpinBox"),
      NOCB(PARA2, STRINGparaSet, "QLineEdit"),
      CB(PARA2, NUMfreqend, "QDoubleSpinBox"),
      CB(PARA2, PICBTNfir1, "QPushButton"),
      CB(PARA2, PICBTNfir2, "QPushButton"),
      CB(PARA2, DROPnumPoints, "QComboBox"),
      CB(PARA2, PICBTNfir3, "QPushButton"),
      // teach table
      CB(TTAB, ButtonTeach, "QPushButton"),
      CB(TTAB, PICBTNclearTable, "QPushButton"),
      CB(TTAB, TABLEteach, "QTableWidget"),
      NOCB(TTAB, TABLErecordValues, "QTableWidget"),
      NOCB(TTAB, BINSWnextRow, "BinarySwitch"),
      CB(TTAB, NUMmaxvec, "QDoubleSpinBox"),
      CB(TTAB, NUMrow, "QDoubleSpinBox"),
      NOCB(TTAB, STRINGparaSet, "QLineEdit"),
      NOCB(TTAB, BINSWclearAll, "BinarySwitch"),
      CB(TTAB, BTNteachFromCloud, "QPushButton"),
      NOCB(TTAB, TEXTBOXoverlaps, "QPlainTextEdit"),
      // data recorder
      CB(REC, NUMsample, "QDoubleSpinBox"),
      CB(REC, DROPrs232mode, "QComboBox"),
      NOCB(REC, NUMsampleCount, "QDoubleSpinBox"),
      NOCB(REC, NUMrecSeconds, "QDoubleSpinBox"),
      NOCB(REC, NUMrecMinutes, "QDoubleSpinBox"),
      NOCB(REC, NUMrecHours, "QDoubleSpinBox"),
      NOCB(REC, NUMrecDays, "QDoubleSpinBox"),
      CB(REC, PICBTNrecfile, "QPushButton"),
      NOCB(REC, TEXTBOXrecFile, "QPlainTextEdit"),
      CB(REC, NUMinctime, "QDoubleSpinBox"),
      CB(REC, CBTNStartRecord, "QPushButton"),
      CB(REC, PICBTNStopRecord, "QPushButton"),
      NOCB(REC, STRINGrecTime, "QLineEdit"),
      NOCB(REC, STRINGrecDate, "QLineEdit"),
      NOCB(REC, TEXTrecState, "QLabel"),
      // connection settings
      CB(CONN, DROPComType, "QComboBox"),
      CB(CONN, DROPBaudRate, "QComboBox"),
      CB(CONN, NUMrs232comport, "QDoubleSpinBox"),
      CB(CONN, CBTNTryToConnect, "QPushButton"),
      CB(CONN, CBTNDisconnect, "QPushButton"),
      CB(CONN, CBTNAcceptComSetting, "QPushButton"),
      CB(CONN, CBTNChangeBaudRate, "QPushButton"),
      CB(CONN, CBTNGenerateHardwareInfo, "QPushButton"),
      {"CONN", "StringPortNumber", CONN_StringPortNumber, "QLineEdit", "CBF_StringPortNumber"},
      CB(CONN, STRINGipAddress, "QLineEdit"),
      NOCB(CONN, TEXTBOXconnLog, "QPlainTextEdit"),
      NOCB(CONN, TEXTMSGipAddress, "QLabel"),
      CB(CONN, CBTNFrameLog, "QPushButton"),
      CB(CONN, CHECKreconnect, "QCheckBox"),
      NOCB(CONN, CHECKpublishMqtt, "QCheckBox"),
      NOCB(CONN, STRINGmqttBroker, "QLineEdit"),
      NOCB(CONN, STRINGmqttPrefix, "QLineEdit"),
      NOCB(CONN, RINGmqttQos, "QComboBox"),
      NOCB(CONN, CHECKsendPreview, "QCheckBox"),
      CB(CONN, CBTNCompare, "QPushButton"),
      NOCB(CONN, CHECKcaptureKeep, "QCheckBox"),
      NOCB(CONN, STRINGcaptureFolder, "QLineEdit"),
      NOCB(CONN, NUMcaptureLimit, "QDoubleSpinBox"),
      // small video and spectrum graphs
      NOCB(VISP, GRAPHVideoSmall, "GraphControl"),
      CB(VISP, GRAPHSpectraSmall, "GraphControl"),
      NOCB(VISP, STRINGgroup, "QLineEdit"),
      NOCB(VISP, STRINGeval, "QLineEdit"),
      NOCB(VISP, STRINGcalc, "QLineEdit"),
      NOCB(VISP, SWautoVideoSmall, "BinarySwitch"),
      NOCB(VISP, SWautoSpectraSmall, "BinarySwitch"),
      // spectrum
      CB(SPEC, GRAPHSpectra, "GraphControl"),
      NOCB(SPEC, SWautoSpectra, "BinarySwitch"),
      NOCB(SPEC, STRINGgroup, "QLineEdit"),
      NOCB(SPEC, STRINGeval, "QLineEdit"),
      NOCB(SPEC, STRINGcalc, "QLineEdit"),
      // video
      CB(VIDEO, GRAPHVideo, "GraphControl"),
      NOCB(VIDEO, SWautoVideo, "BinarySwitch"),
      NOCB(VIDEO, STRINGgroup, "QLineEdit"),
      NOCB(VIDEO, STRINGeval, "QLineEdit"),
      NOCB(VIDEO, STRINGcalc, "QLineEdit"),
      // 2D view
      NOCB(GRAPH2D, GRAPH2DVlenArea, "GraphControl"),
      NOCB(GRAPH2D, GRAPH2DVlenAmpl, "GraphControl"),
      NOCB(GRAPH2D, GRAPH2DFreqVlen, "GraphControl"),
      NOCB(GRAPH2D, GRAPH2DFreqArea, "GraphControl"),
      NOCB(GRAPH2D, GRAPH2DFreqAmpl, "GraphControl"),
      CB(GRAPH2D, SWscale2D, "BinarySwitch"),
      NOCB(GRAPH2D, STRINGcalc, "QLineEdit"),
      NOCB(GRAPH2D, STRINGgroup, "QLineEdit"),
      NOCB(GRAPH2D, STRINGeval, "QLineEdit"),
      NOCB(GRAPH2D, GRAPH2Dexpt, "GraphControl"),
      CB(GRAPH2D, SWcloud, "BinarySwitch"),
      // 3D view
      NOCB(GRAPH3D, GRAPH3DSpectra, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DVlenArea, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DFreqArea, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DVlenAmpl, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DVlenExpt, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DAreaExpt, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DAmplExpt, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DAreaAmpl, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DFreqVlen, "GraphControl"),
      NOCB(GRAPH3D, GRAPH3DFreqAmpl, "GraphControl"),
      NOCB(GRAPH3D, STRINGcalc, "QLineEdit"),
      NOCB(GRAPH3D, STRINGgroup, "QLineEdit"),
      NOCB(GRAPH3D, STRINGeval, "QLineEdit"),
      NOCB(GRAPH3D, DECOplaceA, "QFrame"),
      CB(GRAPH3D, SWcloud, "BinarySwitch"),
      NOCB(GRAPH3D, DECOplaceB, "QFrame"),
      NOCB(GRAPH3D, DECOplaceC, "QFrame"),
  };
  return table;
}

#undef NOCB
#undef CB

// Loads the form once for the whole suite; the tests look at the same widget tree. They only read
// it, and a test that changed a widget would change what the tests after it see.
class UirFile : public ::testing::Test {
 protected:
  // A failed ASSERT leaves this function early with root_ still null. The loader reports a bad
  // form by returning null, and its errorString then says why.
  static void SetUpTestSuite() {
    loader_ = std::make_unique<StandInLoader>();
    QFile file(UirPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << UirPath().toStdString();
    // The form is loaded without a parent, so the caller owns it and the unique_ptr deletes the
    // root with all its children.
    root_.reset(loader_->load(&file));
    ASSERT_NE(root_, nullptr) << loader_->errorString().toStdString();
    // Showing it lays out the tab pages, so their sizes are real.
    root_->show();
    // Showing a window leaves layout work waiting in the event queue. It is worked off here,
    // before a test reads geometry; otherwise pages could still have their sizes from before the
    // layout.
    QCoreApplication::processEvents();
  }

  // Both are released here by hand because static members would otherwise last until the process
  // ends, and widgets have to be destroyed while the application object still exists.
  static void TearDownTestSuite() {
    root_.reset();
    loader_.reset();
  }

  // Stops a test before its body runs when the form did not load; the bodies use root_ without
  // checking it again.
  void SetUp() override { ASSERT_NE(root_, nullptr); }

  // Searches the tree at any depth and gives null when nothing has that name, so callers assert
  // the result before they use it.
  static QWidget* Named(const QString& objectName) {
    return root_->findChild<QWidget*>(objectName);
  }

  // Every numbered control, by page prefix and real name.
  static std::map<std::pair<QString, QString>, std::vector<QWidget*>> NumberedControls() {
    // A list of widgets per key keeps a second control of the same page and name visible. With a
    // single widget per key the later one would replace the first, and the duplicate could not be
    // reported.
    std::map<std::pair<QString, QString>, std::vector<QWidget*>> found;
    for (QWidget* w : root_->findChildren<QWidget*>()) {
      if (w->property("ctrlNumber").isValid()) {
        // The key uses the ctrlName property, not the object name, because object names must be
        // unique in the form and may carry the page as a suffix, while the constants in the header
        // use the bare name.
        found[{PrefixOf(w), w->property("ctrlName").toString()}].push_back(w);
      }
    }
    return found;
  }

  // Gives null both for a control that is not there and for a name found twice on the page, so a
  // test does not go on with an arbitrary one of two. The map is built anew on each call, which
  // walks the whole form.
  static QWidget* Control(const char* page, const char* name) {
    const auto all = NumberedControls();
    const auto it = all.find({page, name});
    return it == all.end() || it->second.size() != 1 ? nullptr : it->second.front();
  }

  static inline std::unique_ptr<StandInLoader> loader_;
  static inline std::unique_ptr<QWidget> root_;
};

TEST_F(UirFile, PanelsCarryTheirNumbersCallbacksAndSizes) {
  // These literals pin the header itself. The later comparisons only hold the form against the
  // constants, and would still pass if both were renumbered together.
  EXPECT_EQ(PANEL, 1);
  EXPECT_EQ(PANELpopup, 2);
  EXPECT_EQ(PANELframeLog, 3);
  EXPECT_EQ(root_->objectName(), "VELMAR_ScopeV20");

  QWidget* main = Named("PANEL");
  QWidget* popup = Named("PANELpopup");
  QWidget* frameLog = Named("PANELframeLog");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(frameLog, nullptr);
  // Widget geometry is relative to the parent. The rectangles compared below share one coordinate
  // system because these panels are direct children of the root.
  EXPECT_EQ(main->parentWidget(), root_.get());
  EXPECT_EQ(popup->parentWidget(), root_.get());
  EXPECT_EQ(frameLog->parentWidget(), root_.get());
  EXPECT_EQ(main->property("panelNumber").toInt(), PANEL);
  EXPECT_EQ(popup->property("panelNumber").toInt(), PANELpopup);
  EXPECT_EQ(frameLog->property("panelNumber").toInt(), PANELframeLog);
  EXPECT_EQ(main->property("callback").toString(), "CC_PANEL");
  EXPECT_EQ(popup->property("callback").toString(), "CC_PANELpopup");
  EXPECT_EQ(frameLog->property("callback").toString(), "CC_PANELframeLog");
  EXPECT_EQ(main->size(), QSize(820, 548));
  // Side by side in the designer form, so each can be edited.
  EXPECT_FALSE(main->geometry().intersects(popup->geometry()));
  EXPECT_FALSE(main->geometry().intersects(frameLog->geometry()));
  EXPECT_FALSE(popup->geometry().intersects(frameLog->geometry()));
  EXPECT_TRUE(root_->rect().contains(popup->geometry()));
  EXPECT_TRUE(root_->rect().contains(frameLog->geometry()));
  QWidget* compare = Named("PANELcompare");
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->property("panelNumber").toInt(), PANELcompare);
  EXPECT_EQ(compare->property("callback").toString(), "CC_PANELcompare");
  // Each further panel is held against the ones before it, so a pair is compared once: 3 pairs
  // among the first three panels, then 3, 4 and 5 more, which makes the 15 pairs of six panels. A
  // new panel continues the chain by testing against all six.
  for (const QWidget* other : {main, popup, frameLog}) {
    EXPECT_FALSE(compare->geometry().intersects(other->geometry()));
  }
  EXPECT_TRUE(root_->rect().contains(compare->geometry()));
  QWidget* cloud = Named("PANELcloud");
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->property("panelNumber").toInt(), PANELcloud);
  EXPECT_EQ(cloud->property("callback").toString(), "CC_PANELcloud");
  for (const QWidget* other : {main, popup, frameLog, compare}) {
    EXPECT_FALSE(cloud->geometry().intersects(other->geometry()));
  }
  EXPECT_TRUE(root_->rect().contains(cloud->geometry()));
  QWidget* proposal = Named("PANELproposal");
  ASSERT_NE(proposal, nullptr);
  EXPECT_EQ(proposal->property("panelNumber").toInt(), PANELproposal);
  EXPECT_EQ(proposal->property("callback").toString(), "CC_PANELproposal");
  for (const QWidget* other : {main, popup, frameLog, compare, cloud}) {
    EXPECT_FALSE(proposal->geometry().intersects(other->geometry()));
  }
  EXPECT_TRUE(root_->rect().contains(proposal->geometry()));
}

// Reads the raw XML instead of the loaded tree, because the declarations of the custom classes are
// not part of the widgets that the loader returns.
TEST_F(UirFile, FileOpensInDesigner) {
  QFile file(UirPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::map<QString, std::pair<QString, QString>> declared;  // class -> (extends, header)
  QXmlStreamReader xml(&file);
  // These hold the state between tokens: element is the tag whose text is awaited, the other three
  // collect the parts of the custom widget being read.
  QString cls, extends, header, element;
  QStringList widgetNames;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      element = xml.name().toString();
      if (element == "widget") widgetNames << xml.attributes().value("name").toString();
      // Emptied at the start of an entry, so one without an extends or header tag does not take
      // over the values of the entry before. This also drops the form's own class name, which uses
      // the same class tag.
      if (element == "customwidget") cls = extends = header = QString();
    } else if (xml.isCharacters() && !xml.isWhitespace()) {
      // Text arrives as a token of its own after the start tag, so the remembered element decides
      // where it goes. The line breaks and indents between tags are character tokens too and were
      // filtered out above.
      if (element == "class") cls = xml.text().toString();
      if (element == "extends") extends = xml.text().toString();
      if (element == "header") header = xml.text().toString();
    } else if (xml.isEndElement()) {
      // The entry is stored at its end tag, when class, extends and header have all been read, in
      // whatever order they came.
      if (xml.name() == QStringLiteral("customwidget")) declared[cls] = {extends, header};
      element.clear();
    }
  }
  // The reader also reports its end when it gives up on malformed XML, so the loop finishes in
  // both cases and this check tells them apart.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  using P = std::pair<QString, QString>;
  // Indexing a class that was not declared inserts an empty pair, so a lost declaration shows as a
  // failed comparison.
  EXPECT_EQ(declared["BinarySwitch"], P("QCheckBox", "ui/binary_switch.h"));
  EXPECT_EQ(declared["LedControl"], P("QCheckBox", "ui/led_control.h"));
  EXPECT_EQ(declared["GraphControl"], P("QWidget", "ui/graph_control.h"));
  EXPECT_EQ(declared["ListControl"], P("QTableView", "ui/list_control.h"));

  // Designer and findChild need object names that are unique in the whole form.
  EXPECT_TRUE(widgetNames.contains("PANEL") && widgetNames.contains("TEXThelp"));
  // With two widgets of one name findChild would return just one of them, and the class memory of
  // StandInLoader would mix them up; so the names are checked one by one and the repeated one is
  // printed.
  QSet<QString> unique;
  for (const QString& name : widgetNames) {
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(unique.contains(name)) << name.toStdString();
    unique.insert(name);
  }
}

TEST_F(UirFile, TabPagesStandInTheirFixedOrder) {
  // The pages are listed in the order in which the tabs must stand, so the place in the list
  // serves as the expected index.
  struct Tab {
    const char* control;
    std::vector<std::pair<const char*, int>> pages;  // page object, index constant
  };
  const std::vector<Tab> tabs = {
      {"TABmain",
       {{"PAGEpara1", TABMAIN_PAGE_PARA1},
        {"PAGEpara2", TABMAIN_PAGE_PARA2},
        {"PAGEttab", TABMAIN_PAGE_TTAB},
        {"PAGErec", TABMAIN_PAGE_REC},
        {"PAGEconn", TABMAIN_PAGE_CONN}}},
      {"TABgraph",
       {{"PAGEvisp", TABGRAPH_PAGE_VISP},
        {"PAGEspec", TABGRAPH_PAGE_SPEC},
        {"PAGEvideo", TABGRAPH_PAGE_VIDEO},
        {"PAGEgraph2d", TABGRAPH_PAGE_GRAPH2D},
        {"PAGEgraph3d", TABGRAPH_PAGE_GRAPH3D}}},
  };
  for (const Tab& tab : tabs) {
    auto* tw = root_->findChild<QTabWidget*>(tab.control);
    ASSERT_NE(tw, nullptr) << tab.control;
    EXPECT_EQ(tw->parentWidget(), Named("PANEL")) << tab.control;
    // A fatal check, because the loop below asks the tab widget for a page at each listed index
    // and uses the result at once.
    ASSERT_EQ(tw->count(), static_cast<int>(tab.pages.size())) << tab.control;
    for (std::size_t i = 0; i < tab.pages.size(); ++i) {
      const auto& [object, index] = tab.pages[i];
      // Three things are tied together for each place: the header constant, the object on that tab
      // and the position. For PAGErec, fourth in the list, TABMAIN_PAGE_REC must be 3 and tab 3
      // must hold that object.
      EXPECT_EQ(index, static_cast<int>(i)) << object;
      QWidget* page = tw->widget(static_cast<int>(i));
      EXPECT_EQ(page->objectName(), object) << tab.control << " page " << i;
      // IsContainer recognises a page by this property. Without it PrefixOf would walk on to the
      // panel, and the controls of the page would be looked up under "PANEL".
      EXPECT_TRUE(page->property("tabPage").toBool()) << object;
      EXPECT_FALSE(tw->tabText(static_cast<int>(i)).isEmpty()) << object;
    }
  }
}

// Goes from the header to the form: for each row of the table there must be exactly one control.
// The opposite direction, from the form to the table, is left to the next test.
TEST_F(UirFile, EveryConstantNamesItsControlWithNumberKindAndCallback) {
  const auto all = NumberedControls();
  for (const Expected& e : ExpectedControls()) {
    SCOPED_TRACE(std::string(e.page) + "_" + e.name);
    const auto it = all.find({e.page, e.name});
    // Missing and doubled controls end the test at once, since there is no single widget to
    // compare; the differences further down are collected over all rows.
    ASSERT_NE(it, all.end()) << "missing";
    ASSERT_EQ(it->second.size(), 1u) << "named twice on one page";
    const QWidget* w = it->second.front();
    EXPECT_EQ(w->property("ctrlNumber").toInt(), e.number);
    EXPECT_EQ(loader_->classOf(w), e.cls);
    // The object name is the control's name, or that name with the page as suffix
    // where another page already holds a control of that name.
    const QString objectName = w->objectName();
    // STRINGparaSet on TTAB may thus be called "STRINGparaSet" or "STRINGparaSet_TTAB" in the
    // form, and nothing else.
    EXPECT_TRUE(objectName == e.name || objectName == QString(e.name) + "_" + e.page)
        << objectName.toStdString();
    const QVariant callback = w->property("callback");
    if (e.callback == nullptr) {
      // A control without a callback must not have the property at all: an empty callback text
      // would still be a valid QVariant and fail here.
      EXPECT_FALSE(callback.isValid()) << callback.toString().toStdString();
    } else {
      EXPECT_EQ(callback.toString(), e.callback);
    }
  }
}

TEST_F(UirFile, NumbersAreUniquePerPageAndEveryNumberedControlIsKnown) {
  // The page and name pairs of the table; a numbered control of the form outside this set has no
  // constant that these tests know.
  std::set<std::pair<QString, QString>> known;
  for (const Expected& e : ExpectedControls()) known.insert({e.page, e.name});

  std::map<QString, std::map<int, QString>> numbers;  // page -> number -> name
  for (const auto& [key, widgets] : NumberedControls()) {
    EXPECT_TRUE(known.count(key)) << key.first.toStdString() << " " << key.second.toStdString()
                                  << " is not in uir_ids.h";
    for (const QWidget* w : widgets) {
      const int number = w->property("ctrlNumber").toInt();
      // A property that is not a number converts to 0, so this catches unreadable numbers as well
      // as zero and negative ones.
      EXPECT_GT(number, 0) << w->objectName().toStdString();
      // emplace leaves an existing entry alone and returns it with fresh set to false, so the
      // message can name both the first holder and the newcomer. Numbers are kept per page: number
      // 1 may be used on PARA1 and again on PARA2.
      const auto [it, fresh] = numbers[key.first].emplace(number, key.second);
      EXPECT_TRUE(fresh) << key.first.toStdString() << " number " << number << " used by "
                         << it->second.toStdString() << " and " << key.second.toStdString();
    }
  }
}

TEST_F(UirFile, RingsHoldTheCaptionsAndValuesTheProgramUses) {
  // Describes a combo box as the form must deliver it. Captions are compared as one ordered list,
  // since without itemValues the position of a caption is the value it stands for.
  struct Ring {
    const char* page;
    const char* name;
    QStringList items;
    QString values;  // empty: the values are the item indices
    int start;       // item shown before the program writes the ring
  };
  const std::vector<Ring> rings = {
      {"PARA1",
       "DROPcalcmode",
       {"CALC = FREQ", "CALC = AMPL", "CALC = AREA", "CALC = VLEN", "CALC = FREQ/AMPL (2D) + EXPT",
        "CALC = FREQ/AREA (2D) + EXPT", "CALC = FREQ/VLEN (2D) + EXPT",
        "CALC = VLEN/AMPL (2D) + EXPT", "CALC = VLEN/AREA + EXPT", "CALC = FREQ/AREA/AMPL (3D)",
        "CALC = FREQ/VLEN/AMPL (3D)", "CALC = VLEN/AMPL/EXPT (3D)", "CALC = VLEN/AREA/EXPT (3D)",
        "CALC = VLEN/AREA/AMPL (3D)"},
       "",
       3},
      {"PARA1", "DROPevalmode", {"EVAL = FIRST HIT", "EVAL = BEST HIT", "EVAL = MIN DIST"}, "", 1},
      {"PARA1", "DROPstructgroup", {"GROUP = OFF", "GROUP = ON"}, "", 0},
      {"PARA1", "DROPoutmode", {"DIRECT-LO", "DIRECT-HI", "BINARY"}, "", 1},
      {"PARA1",
       "DROPholdtime",
       {"100 ms", "200 ms", "300 ms", "400 ms", "500 ms", "600 ms", "700 ms", "800 ms", "900 ms",
        "1000 ms"},
       "100,200,300,400,500,600,700,800,900,1000",
       0},
      {"PARA1",
       "DROPaverage",
       {"1", "2", "4", "8", "16", "32", "64", "128", "256"},
       "1,2,4,8,16,32,64,128,256",
       0},
      {"PARA2", "DROPpowerMode", {"STATIC", "DYN-POW", "DYN-EXPOSE"}, "", 0},
      {"PARA2", "DROPvideoMode", {"NORMAL RESOLUTION", "HIGH RESOLUTION"}, "", 0},
      {"PARA2", "DROPnumPoints", {"1", "2", "3", "4", "5", "6", "7", "8"}, "1,2,3,4,5,6,7,8", 0},
      {"CONN", "DROPComType", {"RS-232", "TCP/IP"}, "", 0},
      {"CONN", "DROPBaudRate", {"9600", "19200", "38400", "57600", "115200"}, "", 4},
  };
  for (const Ring& r : rings) {
    SCOPED_TRACE(std::string(r.page) + "_" + r.name);
    auto* box = qobject_cast<QComboBox*>(Control(r.page, r.name));
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, r.items);
    // A box without the property gives an empty text, which equals the empty string in the table.
    // The property holds the values as one comma-separated text, in the order of the captions.
    EXPECT_EQ(box->property("itemValues").toString(), r.values);
    // Splitting an empty text gives one empty part, not none, so rings that use their indices are
    // left out. For DROPaverage nine captions must meet nine values.
    if (!r.values.isEmpty()) {
      EXPECT_EQ(r.values.split(',').size(), r.items.size());
    }
    // The start is an item index, not a value: 4 for DROPBaudRate is the fifth caption, "115200".
    EXPECT_EQ(box->currentIndex(), r.start);
  }
  // The trigger ring needs four entries, the recorder ring five; their captions are ours.
  EXPECT_EQ(qobject_cast<QComboBox*>(Control("PARA1", "DROP_TrigMode"))->count(), 4);
  EXPECT_EQ(qobject_cast<QComboBox*>(Control("REC", "DROPrs232mode"))->count(), 5);
}

// The texts are compared character by character, spelling, line breaks and blanks before them
// included. A help text changed in the form must be changed here in the same way.
TEST_F(UirFile, HelpTextsAreTheProgramsOwn) {
  struct Help {
    const char* page;
    const char* name;
    const char* text;
  };
  const std::vector<Help> texts = {
      {"PANEL", "BTNStop", "STOP-BUTTON:\nStop the serial data-transfer\nbetween PC and sensor."},
      {"PANEL", "BTNVideo",
       "VIDEO-BUTTON:\nTransfer video-signal (pixel information)\n= intensity profile of "
       "linear-line-sensor,\nvia serial communication interface to PC."},
      {"PANEL", "BTNSend",
       "SEND-BUTTON:\nSend parameter-frame to RAM / EEPROM memory of sensor or store "
       "parameter-frame to output FILE."},
      {"PANEL", "BTNGet",
       "GET-BUTTON:\nRead parameter-frame from RAM / EEPROM memory of sensor, or read parametr "
       "from output FILE."},
      {"PANEL", "BINSWpset",
       "BINARY-SWITCH PARA-SET:\nSelect parameter SET0 or SET1. Switch the parameter and "
       "teach-table of the corresponding set."},
      {"PARA1", "DROPevalmode",
       "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the sensor."},
      {"PARA1", "DROPcalcmode",
       "EVALUATION-MODE:\nDrop-down element to select an evaluation mode at the sensor."},
      {"PARA1", "NUMcorrthd",
       "CORRELATION THRESHOLD:\nNumerical input to set a threshold 0..100% for the correlation "
       "coefficient.\nThe correletion coefficient for 5 spectras can be stored in the "
       "teach-table."},
      {"PARA1", "DROPcorrthd", "CORRELATION SWITCH:\nEnable / Disable the correlation evaluation."},
      {"PARA1", "DROPoutmode",
       "DIGITAL OUTMODE:\nDrop-down element to change the output\nmode of the digital outputs "
       "OUTx,\nof the sensor: BINARY or DIRECT"},
      {"PARA1", "DROPholdtime",
       "OUTPUT HOLD-TIME [ms]:\nDrop-down element to change the output \nhold time in "
       "milliseconds."},
      {"PARA1", "DROPstructgroup",
       "STRUCTURE-GROUP:\nEnable / Disable structure - group evaluation."},
      {"PARA1", "DROPaverage",
       "AVERAGE MEAN VALUE:\nDrop-down element to set the how many evaluation results are filled "
       "into an average ring-buffer."},
      {"PARA1", "DROP_TrigMode",
       "EXT-IN0-TRIG-MODE:\nSelect a working-mode at the sensor in combination with the external "
       "IN0 digital input <pin3>."},
      {"PARA2", "SLIDEexposureTime",
       "EXPOSURE-TIME [ms]:\nWith this slider the exposure time of the receiver can be set."},
      {"PARA2", "SLIDEPower",
       "SLIDE POWER:\nWith this slider the led power of the light-source can be set."},
      {"PARA2", "DROPpowerMode",
       "DROP POWER-MODE:\nWith this drop-down element the working mode of the power / "
       "exposure-time control can be set."},
      {"PARA2", "DROPvideoMode",
       "DROP VIDEO-MODE:\nWith this drop-down element the working mode of the receiver can be "
       "set. \nNORMAL RESOLUTION := every 2nd pixel is used\nHIGH RESOLUTION   := 1:1 pixel "
       "evaluation"},
      {"PARA2", "NUMfreqbeg",
       "NUM FREQ-BEGIN:\nWith this input field the begin of evaluation in the frequency-spectra "
       "is set."},
      {"PARA2", "NUMsplitfreq",
       "NUM SPLIT-FREQUENCY:\nWith this input field the splitting frequency can be set. At this "
       "frequency thd A and B areas for calculation of NORM AREA=1023*A/(A+B) are set."},
      {"PARA2", "NUMfreqend",
       "NUM FREQ-END:\nWith this input field the end of evaluation in the frequency-spectra is "
       "set."},
      {"PARA2", "PICBTNfir1",
       "FREQUENCY <N>:\nActivate an average calculation of <N-POINT> highest frequency "
       "signal-levels in sprectra. \nThe result is shown in the frequency-spectra with a red "
       "cursor."},
      {"PARA2", "PICBTNfir2",
       "AMPLITUDE <N>:\nActivate an average calculation of <N-POINT> highest amplitude "
       "signal-levels in sprectra.\nThe result is shown in the frequency-sprectra with a black "
       "cursor."},
      {"PARA2", "PICBTNfir3",
       "SPECTRA SUM <N=2>:\nActivate the summation of two consecutive frequency-spectra.\nThe sum "
       "of 2 spectra is then evaluated."},
      {"CONN", "DROPComType",
       "COMUNICATION TYPE:\nSelect the type of the data-transfer:\nRS-232: 3-wire serial RS-232 "
       "interface. \nTCP/IP: data transfer via network protocol."},
      {"CONN", "DROPBaudRate",
       "BAUDRATE:\nDrop-Down-List to set the baudrate \nof the RS-232 serial interface."},
      {"CONN", "NUMrs232comport",
       "SELECT-COM-PORT [1..256]:\nNumerical input to select a valid port\nnumber for the RS232 "
       "COM port.\nValid COM: 1 ... 256"},
      {"CONN", "CBTNTryToConnect",
       "CONNECT BUTTON:\nOutput a serial data-frame to sensor and\nwaiting for an echo! The "
       "data-frame is sent\nwith the preset baudrate and rs232port port number."},
      {"CONN", "CBTNDisconnect", "DISCONNECT:\nCloses the RS232 or TCP port to the sensor."},
      {"CONN", "CBTNGenerateHardwareInfo",
       "GENERATE HARDWARE INFO:\nGenerate a hardware-specific \ninfo-file of sensor settings."},
  };
  // Collects the widgets whose text was compared, so the loop at the end can find help texts that
  // the list does not know.
  std::set<const QWidget*> withText;
  for (const Help& h : texts) {
    const QWidget* w = Control(h.page, h.name);
    ASSERT_NE(w, nullptr) << h.page << "_" << h.name;
    EXPECT_EQ(w->property("helpText").toString().toStdString(), h.text) << h.name;
    withText.insert(w);
  }
  // No other control carries a help text of its own making.
  for (const QWidget* w : root_->findChildren<QWidget*>()) {
    // The mere presence of the property counts, so even an empty help text on an unlisted widget
    // is reported.
    if (w->property("helpText").isValid()) {
      EXPECT_TRUE(withText.count(w)) << w->objectName().toStdString();
    }
  }
}

TEST_F(UirFile, RangesKindsAndTablesFitTheValuesTheyShow) {
  // Limits, decimals and kind of a numeric field. An indicator is recognised in the form by being
  // read-only.
  struct Range {
    const char* page;
    const char* name;
    double min, max;
    int decimals;
    bool indicator;
  };
  // Several limits follow from the data behind them: NUMrow takes the 21 values 0 to 20, as many
  // as TABLEteach has rows, NUMrecordWord16 covers a signed 16-bit word, and NUMexpTime ends at
  // 65.535, the same top as the exposure slider.
  const std::vector<Range> ranges = {
      {"PARA1", "NUMcorrthd", 0, 100, 0, false},
      {"PARA2", "NUMfreqbeg", 0, 1270, 0, false},
      {"PARA2", "NUMsplitfreq", 1, 1260, 0, false},
      {"PARA2", "NUMfreqend", 0, 1270, 0, false},
      {"TTAB", "NUMmaxvec", 1, 31, 0, false},
      {"TTAB", "NUMrow", 0, 20, 0, false},
      {"CONN", "NUMrs232comport", 1, 256, 0, false},
      {"REC", "NUMsample", 0, 65535, 0, false},
      {"PANEL", "NUMportInfo", 1, 256, 0, true},
      {"PANEL", "NUMexpTime", 0, 65.535, 3, true},
      {"PANEL", "NUMrecordWord16", -32768, 32767, 0, true},
      {"REC", "NUMrecDays", 0, 65535, 0, true},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::string(r.page) + "_" + r.name);
    auto* spin = qobject_cast<QDoubleSpinBox*>(Control(r.page, r.name));
    ASSERT_NE(spin, nullptr);
    EXPECT_DOUBLE_EQ(spin->minimum(), r.min);
    EXPECT_DOUBLE_EQ(spin->maximum(), r.max);
    // A QDoubleSpinBox rounds its limits to its number of decimals, so the limit of 65.535 holds
    // only together with 3 decimals.
    EXPECT_EQ(spin->decimals(), r.decimals);
    EXPECT_EQ(spin->isReadOnly(), r.indicator);
  }
  // Indicators show values but take no input.
  for (auto* spin : root_->findChildren<QDoubleSpinBox*>()) {
    if (spin->isReadOnly()) {
      EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::NoButtons)
          << spin->objectName().toStdString();
    }
  }
  // A slide's integer range is its real range times 10^precision.
  for (auto* slider : root_->findChildren<QSlider*>()) {
    SCOPED_TRACE(slider->objectName().toStdString());
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    // For the exposure slider precision 3 gives the factor 1000, and 65.535 becomes the integer
    // maximum 65535. The products are rounded because a decimal fraction is seldom exact in
    // binary, and cutting off could end one step too low. A slider without the property gets the
    // factor 1.
    const double scale = std::pow(10.0, slider->property("precision").toInt());
    EXPECT_EQ(slider->minimum(), std::lround(slider->property("minValue").toDouble() * scale));
    EXPECT_EQ(slider->maximum(), std::lround(slider->property("maxValue").toDouble() * scale));
  }
  auto* power = qobject_cast<QSlider*>(Control("PARA2", "SLIDEPower"));
  auto* exposure = qobject_cast<QSlider*>(Control("PARA2", "SLIDEexposureTime"));
  ASSERT_NE(power, nullptr);
  ASSERT_NE(exposure, nullptr);
  EXPECT_DOUBLE_EQ(power->property("maxValue").toDouble(), 1000.0);
  // The stored exposure time is a 16-bit word of microseconds.
  EXPECT_DOUBLE_EQ(exposure->property("maxValue").toDouble(), 65.535);
  EXPECT_EQ(exposure->property("precision").toInt(), 3);

  for (const char* name : {"PICBTNfir1", "PICBTNfir2", "PICBTNfir3"}) {
    auto* toggle = qobject_cast<QPushButton*>(Control("PARA2", name));
    ASSERT_NE(toggle, nullptr);
    // These buttons carry an on or off state, so they must stay down when pressed, which a push
    // button does only when it is checkable.
    EXPECT_TRUE(toggle->isCheckable()) << name;
  }
  for (auto* radio : root_->findChildren<QRadioButton*>()) {
    // By default Qt unchecks the other radio buttons of the same parent when one is checked. With
    // this off, checking one leaves the others as they were.
    EXPECT_FALSE(radio->autoExclusive()) << radio->objectName().toStdString();
  }
  const QWidget* setSwitch = Control("PANEL", "BINSWpset");
  EXPECT_EQ(setSwitch->property("offText").toString(), "SET0");
  EXPECT_EQ(setSwitch->property("onText").toString(), "SET1");

  auto* teach = qobject_cast<QTableWidget*>(Control("TTAB", "TABLEteach"));
  ASSERT_NE(teach, nullptr);
  EXPECT_EQ(teach->rowCount(), 21);
  ASSERT_EQ(teach->columnCount(), 9);
  // Eight headings are listed for nine columns, so the heading of the last column is not compared.
  // The order is the one in which the teach rows further down are written.
  const QStringList words = {"FREQ", "AMPL", "AREA", "VLEN", "EXPT", "TOL", "EXPT-TOL", "GROUP"};
  for (int c = 0; c < words.size(); ++c) {
    // Qt returns null for a column whose header has no item of its own, so this comes before the
    // text is read.
    ASSERT_NE(teach->horizontalHeaderItem(c), nullptr);
    EXPECT_EQ(teach->horizontalHeaderItem(c)->text(), words[c]);
  }
  auto* results = qobject_cast<QTableWidget*>(Control("TTAB", "TABLErecordValues"));
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->rowCount(), 5);
  EXPECT_EQ(results->columnCount(), 1);

  auto* log = qobject_cast<QPlainTextEdit*>(Control("CONN", "TEXTBOXconnLog"));
  auto* help = qobject_cast<QPlainTextEdit*>(Control("POPUP", "TEXThelp"));
  ASSERT_NE(log, nullptr);
  ASSERT_NE(help, nullptr);
  // The log and the help box are for output, so the operator must not be able to type into them;
  // the address and port fields below are the opposite case.
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_TRUE(help->isReadOnly());
  EXPECT_TRUE(qobject_cast<QLineEdit*>(Control("PANEL", "TEXTstatus"))->isReadOnly());
  EXPECT_FALSE(qobject_cast<QLineEdit*>(Control("CONN", "STRINGipAddress"))->isReadOnly());
  EXPECT_FALSE(qobject_cast<QLineEdit*>(Control("CONN", "StringPortNumber"))->isReadOnly());
}

// Controls that share one place on purpose: only one of each group is shown at a time.
const std::vector<QStringList>& SharedPlaces() {
  // Groups are lists of ctrlName values. A graph moved to another place in the form may have to
  // change its group, since members of different groups are reported when they overlap.
  static const std::vector<QStringList> groups = {
      {"DECObanner", "PICTlogo"},
      {"NUMportInfo", "STRINGhostInfo"},
      {"GRAPH2DVlenArea", "GRAPH2DVlenAmpl", "GRAPH2DFreqVlen", "GRAPH2DFreqArea",
       "GRAPH2DFreqAmpl"},
      {"GRAPH3DFreqArea", "GRAPH3DFreqVlen", "GRAPH3DVlenArea", "DECOplaceC"},
      {"GRAPH3DFreqAmpl", "GRAPH3DVlenExpt", "DECOplaceB"},
      {"GRAPH3DAreaAmpl", "GRAPH3DAreaExpt", "GRAPH3DAmplExpt", "GRAPH3DVlenAmpl", "DECOplaceA"},
  };
  return groups;
}

// True when one group holds both names. A widget without a ctrlName gives an empty text, which is
// in no group, so it may not overlap anything.
bool MayShare(const QWidget* a, const QWidget* b) {
  const QString na = a->property("ctrlName").toString();
  const QString nb = b->property("ctrlName").toString();
  for (const QStringList& g : SharedPlaces()) {
    if (g.contains(na) && g.contains(nb)) return true;
  }
  return false;
}

TEST_F(UirFile, ControlsStayInsideTheirPanelAndDoNotOverlap) {
  std::vector<QWidget*> containers;
  for (QWidget* w : root_->findChildren<QWidget*>()) {
    if (IsContainer(w)) containers.push_back(w);
  }
  // Ties the form to ContainerPrefixes: a panel or page that lost its property would otherwise
  // drop out of the checks below unnoticed.
  ASSERT_EQ(containers.size(), ContainerPrefixes().size());
  for (const QWidget* container : containers) {
    SCOPED_TRACE(container->objectName().toStdString());
    EXPECT_FALSE(container->rect().isEmpty());
    // Direct children are enough: the pages of a tab widget are containers themselves and get
    // their own turn, and the inner parts that Qt gives to spin boxes or tables are not looked at.
    const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* c : children) {
      // The container's rect starts at 0,0 in its own coordinates, the same ones that the geometry
      // of its children uses.
      EXPECT_TRUE(container->rect().contains(c->geometry()))
          << c->objectName().toStdString() << " lies outside";
    }
    for (int i = 0; i < children.size(); ++i) {
      for (int j = i + 1; j < children.size(); ++j) {
        const QWidget* a = children[i];
        const QWidget* b = children[j];
        // Hidden controls are compared too, as geometry says nothing of visibility; this is why
        // the shared places need their list. Touching is allowed: a control 10 px wide at x 0 ends
        // at pixel 9 and does not meet one that starts at x 10.
        if (a->geometry().intersects(b->geometry()) && !MayShare(a, b)) {
          ADD_FAILURE() << a->objectName().toStdString() << " overlaps "
                        << b->objectName().toStdString();
        }
      }
    }
  }
  // Of the two link indicators the file starts in the RS-232 state.
  EXPECT_FALSE(Control("PANEL", "NUMportInfo")->isHidden());
  // isHidden tells of the widget's own hidden state, and does not depend on whether the panel
  // around it can be seen.
  EXPECT_TRUE(Control("PANEL", "STRINGhostInfo")->isHidden());
}

// Every caption under root is readable whole with the font it is shown in:
// buttons with their margins, labels and the texts beside radio buttons and
// check boxes.
void ExpectCaptionsFit(const QWidget* root) {
  // Used both on the loaded form and on the running program's panels. In each pass the branches
  // below pick the text to measure and take from the width what the control needs for itself.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    QString text;
    int room = w->width();
    if (auto* lit = qobject_cast<BinarySwitch*>(w)) {
      // The switch shows no caption but its two positions, each in its half, in bold.
      QFont bold = w->font();
      bold.setBold(true);
      // Each position has half the width less 3 px: a switch 80 px wide leaves 80 / 2 - 3 = 37 px
      // for either text.
      const double half = w->width() / 2.0 - 3;
      for (const QString& position : {lit->offText(), lit->onText()}) {
        const double needed = QFontMetricsF(bold).horizontalAdvance(position);
        EXPECT_LE(needed, half) << w->objectName().toStdString() << ": \"" << position.toStdString()
                                << "\" needs " << needed << " px, has " << half;
      }
      continue;
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      text = button->text();
      // Margin and frame are asked from the widget's style and taken off twice, for the left and
      // the right side.
      room -= 2 * (w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                   w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w));
    } else if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->wordWrap()) {
      text = label->text();
    } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
      // Push buttons are QAbstractButtons as well, so they must be dealt with first; what gets
      // here are mostly radio buttons and check boxes, which lose the indicator and the gap beside
      // it. A label with word wrap matches no branch and keeps an empty text.
      text = box->text();
      room -= w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
              w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    }
    // One horizontal advance is meaningful for a single plain line only: a line break would add
    // the lines up, and with rich text the tags would be measured too.
    if (text.isEmpty() || text.contains('\n') || text.contains('<')) continue;
    const int needed = w->fontMetrics().horizontalAdvance(text);
    EXPECT_LE(needed, room) << w->objectName().toStdString() << ": \"" << text.toStdString()
                            << "\" needs " << needed << " px, has " << room;
  }
}

// As Designer shows the form, in the form's own font.
TEST_F(UirFile, CaptionsFitTheirControls) {
  ExpectCaptionsFit(root_.get());
}

// The window as the program shows it: its panels stand alone, in the
// application's font rather than the form's.
class ShownWindow : public testing::Test {
 protected:
  // The responder is put in place before StartUp, so a dialog asked for during the start gets a
  // default answer instead of waiting for an operator. The panel handle pPA is used only after
  // StartUp has reported success with 0.
  void SetUp() override {
    previous_ = SetDialogResponder([](const DialogRequest&) { return DialogAnswer{}; });
    ASSERT_EQ(StartUp(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PanelWidget(pPA)));
  }
  // The program is shut down while the test's responder is still in place, so a dialog raised on
  // closing is answered as well; only then does the former one come back.
  void TearDown() override {
    ShutDown();
    SetDialogResponder(previous_);
  }

  // The part of a control that can be seen: inside every widget it lies in.
  static QRectF VisibleRect(const QWidget* w) {
    // Works in the coordinates of the widget, cutting its rectangle with that of one ancestor
    // after another. A graph 200 px wide at x 10 in a parent 150 px wide sees the parent from -10
    // to 140, which leaves 140 px visible.
    QRectF r = w->rect();
    for (const QWidget* a = w->parentWidget(); a != nullptr; a = a->parentWidget()) {
      r &= QRectF(QRect(w->mapFrom(a, QPoint(0, 0)), a->size()));
      // The window is the last ancestor that cuts off its children; a parent beyond it lies in
      // another window.
      if (a->isWindow()) break;
    }
    return r;
  }

  static std::string Describe(const GraphControl::TextBox& t) {
    const QRectF& b = t.box;
    return "\"" + t.text.toStdString() + "\" at " + std::to_string(b.left()) + "," +
           std::to_string(b.top()) + " " + std::to_string(b.width()) + "x" +
           std::to_string(b.height());
  }

  // Every text of every graph whole, clear of the plot area and of each other;
  // every named axis labelled; every plot area of a usable size.
  static void ExpectEveryGraphReadable() {
    // The expected table lists 20 graphs on the pages of the main panel: 2 on VISP, 1 each on SPEC
    // and VIDEO, 6 on GRAPH2D and 10 on GRAPH3D. findChildren also returns those hidden in the
    // present mode, so their texts are checked too.
    const auto graphs = PanelWidget(pPA)->findChildren<GraphControl*>();
    ASSERT_GE(graphs.size(), 20);
    for (const GraphControl* g : graphs) {
      SCOPED_TRACE(g->objectName().toStdString());
      const QRectF visible = VisibleRect(g);
      const QRectF plot = g->plotArea();
      EXPECT_GE(plot.width(), kUsablePlot);
      EXPECT_GE(plot.height(), kUsablePlot);
      const auto texts = g->textBoxes();
      const QFontMetricsF fm(g->labelFont());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const GraphControl::TextBox& t = texts[i];
        // The box holds the whole text: along a turned name, across any other.
        const bool turned =
            t.kind == GraphControl::TextKind::YName && t.box.height() > t.box.width();
        // A turned name runs upwards, so its length must fit the height of the box: one 12 px wide
        // and 80 px high has room for 80 px of text.
        const double room = turned ? t.box.height() : t.box.width();
        // Half a pixel of slack keeps rounding of fractional text widths from counting as cut
        // text.
        EXPECT_GE(room + 0.5, fm.horizontalAdvance(t.text)) << Describe(t) << " cuts its text";
        EXPECT_TRUE(visible.contains(t.box))
            << Describe(t) << " outside the visible " << visible.width() << "x" << visible.height();
        EXPECT_FALSE(t.box.intersects(plot)) << Describe(t) << " on the plot area";
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          EXPECT_FALSE(t.box.intersects(texts[j].box))
              << Describe(t) << " overlaps " << Describe(texts[j]);
        }
      }
      using Kind = GraphControl::TextKind;
      // Tells whether the graph has a text of the given kind, so that the tick labels are demanded
      // only of axes that carry a name.
      const auto has = [&texts](Kind k) {
        return std::any_of(texts.begin(), texts.end(), [k](const auto& t) { return t.kind == k; });
      };
      if (has(Kind::XName)) {
        EXPECT_GE(g->tickLabels(Axis::X).size(), 1);
      }
      if (has(Kind::YName)) {
        EXPECT_GE(g->tickLabels(Axis::Y).size(), 2);
      }
    }
  }

  static constexpr double kUsablePlot = 24.0;
  // As a member it is built before SetUp and destroyed after TearDown, so it is there for the
  // whole time between StartUp and ShutDown.
  ProgramSandbox sandbox_;
  DialogResponder previous_;
};

TEST_F(ShownWindow, CaptionsFitTheirControls) {
  ExpectCaptionsFit(PanelWidget(pPA));
  ExpectCaptionsFit(PanelWidget(pPO));
  // The frame log is opened here, as it has to have a valid handle before its captions can be
  // measured.
  OpenFrameLog();
  ASSERT_GT(FrameLogPanel(), 0);
  ExpectCaptionsFit(PanelWidget(FrameLogPanel()));
}

// The graphs' texts as the program fills them: every calculation mode's view
// set up over a few teach tables, the live point placed as RUN places it, and
// the video and spectrum graphs scaled to the largest values they get.
TEST_F(ShownWindow, GraphTextsFitTheirControlsInEveryView) {
  // The ctest entries at 150 % and 200 % run this with the window drawn at that factor.
  if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
    // Without the variable nothing is checked. With it, the test stops if the window was not
    // really drawn at that factor, since it would otherwise pass for a size it did not test.
    ASSERT_DOUBLE_EQ(PanelWidget(pPA)->devicePixelRatioF(), std::atof(factor));
  }
  {
    SCOPED_TRACE("as started");
    ExpectEveryGraphReadable();
  }
  // Spectra up to the largest word, video up to the converter's top, auto-scaled.
  std::array<std::uint16_t, SPECTRUM_LINES> spectrum{};
  for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = i % 7 == 3 ? 65535 : 900;
  std::array<std::uint16_t, VIDEO_SAMPLES> video{};
  video.fill(4095);
  for (const auto& [panel, graph] :
       {std::pair{pVisp, VISP_GRAPHSpectraSmall}, std::pair{pSpec, SPEC_GRAPHSpectra},
        std::pair{pGraph3D, GRAPH3D_GRAPH3DSpectra}}) {
    // With auto-scaling the plotted data decide the range and so the width of the labels. The
    // graphs are not measured right here but along with the others in the loop below, so each view
    // is checked with these curves in place.
    SetAxisScalingMode(panel, graph, Axis::Y, AxisScaling::AutoScale, 0.0, 0.0);
    PlotSPECTRA(0, panel, graph, spectrum);
  }
  for (const auto& [panel, graph] :
       {std::pair{pVisp, VISP_GRAPHVideoSmall}, std::pair{pVideo, VIDEO_GRAPHVideo}}) {
    SetAxisScalingMode(panel, graph, Axis::Y, AxisScaling::AutoScale, 0.0, 0.0);
    PlotVIDEO(0, panel, graph, video);
  }

  // FREQ AMPL AREA VLEN EXPT TOL EXPT-TOL GROUP
  struct Table {
    const char* what;
    std::vector<TeachRow> rows;
  };
  // The three tables stress the axes in different ways: vectors spread over nearly the whole
  // range, a single vector with small tolerances at high values, and one close to zero.
  const std::vector<Table> tables = {
      {"wide",
       {{40, 120, 60, 200, 100, 30, 20, 0},
        {300, 400, 500, 600, 1500, 40, 100, 0},
        {1260, 1010, 1010, 1010, 4990, 10, 5, 0},
        {650, 700, 300, 900, 2500, 60, 300, 0}}},
      {"narrow", {{1000, 1000, 1000, 1000, 4000, 4, 3, 0}}},
      {"small values", {{12, 7, 9, 11, 3, 2, 1, 0}}},
  };
  // Three tables, 14 modes and two scalings make 84 views, each of which is checked over all the
  // graphs of the main panel.
  for (const Table& table : tables) {
    *pttable = DefaultTeachTable();
    // The rows are written over a fresh default table, so nothing of the table before is left:
    // "wide" fills rows 0 to 3, "narrow" row 0 alone. The vector number set next has to match the
    // rows filled.
    for (std::size_t i = 0; i < table.rows.size(); ++i) (*pttable)[i] = table.rows[i];
    ppset->Max_Vector_No = static_cast<std::uint16_t>(table.rows.size());
    // Modes 0 to 13 are the item indices of the 14 captions that DROPcalcmode must have according
    // to the ring test; a mode added there needs this limit raised.
    for (int mode = 0; mode <= 13; ++mode) {
      for (const int scaleToVectors : {1, 0}) {
        SCOPED_TRACE(std::string(table.what) + " table, calculation mode " + std::to_string(mode) +
                     (scaleToVectors == 1 ? ", scaled to the vectors" : ", full scale"));
        SetCtrlVal(pGraph2D, GRAPH2D_SWscale2D, scaleToVectors);
        SetCtrlVal(pPara1, PARA1_DROPcalcmode, mode);
        // Both controls are set before the event is delivered, so whatever the event runs finds
        // the new scaling as well as the new mode.
        DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_VAL_CHANGED);
        // A live point in the middle of the first vector, as RUN shows it.
        const TeachRow& first = table.rows.front();
        // The exposure in the table is multiplied by 10 to get microseconds: 100 gives 1000, and
        // the largest first row, 4000, gives 40000, which fits 16 bits. A first row above 6553
        // would not.
        const auto microseconds = static_cast<std::uint16_t>(first[EXPT] * 10);
        // Index 0 names the first vector as the one hit, in agreement with the point, which is
        // taken from the first row.
        raw.hitVector = 0;
        PlotGRAPH2D(first[FREQ], first[AREA], first[AMPL], first[VLEN], microseconds);
        PlotGRAPH3D(first[FREQ], first[AREA], first[AMPL], first[VLEN], microseconds);
        // Lets pending layout and paint events run before the text boxes are measured.
        QCoreApplication::processEvents();
        ExpectEveryGraphReadable();
        if (HasFailure()) return;  // one view's report is enough to read
      }
    }
  }
}

TEST_F(UirFile, EachThreeFeatureModeShowsThreeSeparateGraphs) {
  // The graphs a 3D calculation mode shows, with the place holder that
  // GRAPH3DVlenAmpl is moved onto, if the mode shows it.
  struct Mode {
    // The item index in DROPcalcmode: 9 is "CALC = FREQ/AREA/AMPL (3D)", whose three features make
    // the three pairs listed as its graphs.
    int calcMode;
    std::vector<const char*> graphs;
    const char* vlenAmplPlace;
  };
  // The places follow from SharedPlaces: GRAPH3DVlenAmpl shares its own place with GRAPH3DAmplExpt
  // and GRAPH3DAreaAmpl. Mode 11 shows the first of these and mode 13 the second, so there it has
  // to move to place C or B.
  const std::vector<Mode> modes = {
      {9, {"GRAPH3DFreqArea", "GRAPH3DFreqAmpl", "GRAPH3DAreaAmpl"}, nullptr},
      {10, {"GRAPH3DFreqVlen", "GRAPH3DFreqAmpl", "GRAPH3DVlenAmpl"}, "DECOplaceA"},
      {11, {"GRAPH3DVlenAmpl", "GRAPH3DVlenExpt", "GRAPH3DAmplExpt"}, "DECOplaceC"},
      {12, {"GRAPH3DVlenArea", "GRAPH3DVlenExpt", "GRAPH3DAreaExpt"}, nullptr},
      {13, {"GRAPH3DVlenArea", "GRAPH3DVlenAmpl", "GRAPH3DAreaAmpl"}, "DECOplaceB"},
  };
  for (const char* place : {"DECOplaceA", "DECOplaceB", "DECOplaceC"}) {
    EXPECT_TRUE(Control("GRAPH3D", place)->isHidden()) << place;
  }
  // The spectrum graph is kept apart from the listed ones and must stay clear of all three in each
  // mode.
  const QRect spectrum = Control("GRAPH3D", "GRAPH3DSpectra")->geometry();
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.calcMode);
    std::vector<QRect> rects;
    for (const char* g : m.graphs) {
      // The form knows nothing of the move, so the place holder's rectangle is used for the moved
      // graph: in mode 10 GRAPH3DVlenAmpl is looked up as DECOplaceA. Modes 9 and 12 have no place
      // because they do not show that graph.
      const bool moved = m.vlenAmplPlace != nullptr && QString(g) == "GRAPH3DVlenAmpl";
      const QWidget* w = Control("GRAPH3D", moved ? m.vlenAmplPlace : g);
      ASSERT_NE(w, nullptr) << g;
      rects.push_back(w->geometry());
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_FALSE(rects[i].intersects(spectrum)) << m.graphs[i];
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_FALSE(rects[i].intersects(rects[j])) << m.graphs[i] << " / " << m.graphs[j];
      }
    }
  }
}

}  // namespace
