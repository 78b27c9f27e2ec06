// The graphs' "Save picture…" and "Save data…" menu items.

#include "graphs/graph_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/atomic_file.h"
#include "graphs/vector_plot_rows.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The panel is held by the address of its handle, because the table is a constant made before the
// panels are loaded.
struct SavedGraph {
  const int* panel;
  int graph;
  const char* name;  // the default file name
};

constexpr std::array<SavedGraph, 20> kSavedGraphs = {{
    {&pVisp, VISP_GRAPHVideoSmall, "GRAPHVideoSmall"},
    {&pVisp, VISP_GRAPHSpectraSmall, "GRAPHSpectraSmall"},
    {&pSpec, SPEC_GRAPHSpectra, "GRAPHSpectra"},
    {&pVideo, VIDEO_GRAPHVideo, "GRAPHVideo"},
    {&pGraph2D, GRAPH2D_GRAPH2DVlenArea, "GRAPH2DVlenArea"},
    {&pGraph2D, GRAPH2D_GRAPH2DVlenAmpl, "GRAPH2DVlenAmpl"},
    {&pGraph2D, GRAPH2D_GRAPH2DFreqVlen, "GRAPH2DFreqVlen"},
    {&pGraph2D, GRAPH2D_GRAPH2DFreqArea, "GRAPH2DFreqArea"},
    {&pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, "GRAPH2DFreqAmpl"},
    {&pGraph2D, GRAPH2D_GRAPH2Dexpt, "GRAPH2Dexpt"},
    {&pGraph3D, GRAPH3D_GRAPH3DSpectra, "GRAPH3DSpectra"},
    {&pGraph3D, GRAPH3D_GRAPH3DVlenArea, "GRAPH3DVlenArea"},
    {&pGraph3D, GRAPH3D_GRAPH3DFreqArea, "GRAPH3DFreqArea"},
    {&pGraph3D, GRAPH3D_GRAPH3DVlenAmpl, "GRAPH3DVlenAmpl"},
    {&pGraph3D, GRAPH3D_GRAPH3DVlenExpt, "GRAPH3DVlenExpt"},
    {&pGraph3D, GRAPH3D_GRAPH3DAreaExpt, "GRAPH3DAreaExpt"},
    {&pGraph3D, GRAPH3D_GRAPH3DAmplExpt, "GRAPH3DAmplExpt"},
    {&pGraph3D, GRAPH3D_GRAPH3DAreaAmpl, "GRAPH3DAreaAmpl"},
    {&pGraph3D, GRAPH3D_GRAPH3DFreqVlen, "GRAPH3DFreqVlen"},
    {&pGraph3D, GRAPH3D_GRAPH3DFreqAmpl, "GRAPH3DFreqAmpl"},
}};

constexpr std::string_view kSavePicture = "Save picture\u2026";
constexpr std::string_view kSaveData = "Save data\u2026";
// The longest status text, in bytes, that ShowSaved writes with the path in it.
constexpr std::size_t kStatusLength = 71;

// The directory of the last file chosen, shared by pictures and data and offered when the dialog
// opens next.
std::string lastDirectory;

const char* NameOf(int panel, int graph) {
  for (const SavedGraph& g : kSavedGraphs) {
    if (*g.panel == panel && g.graph == graph) return g.name;
  }
  return "graph";
}

// The shortest text that reads back as the same double.
void AppendNumber(std::string& out, double v) {
  // The shortest form of a double takes at most 24 characters, so the buffer is always large
  // enough. to_chars ignores the locale: the decimal sign is a point and cannot be mistaken for
  // the comma between fields.
  std::array<char, 32> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.append(buf.data(), r.ptr);
}

// A header field: quoted when it holds a separator or a quote.
std::string Field(std::string text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside is doubled, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string AxisName(int panel, int graph, Attr attr, const char* fallback) {
  std::string name;
  GetCtrlAttribute(panel, graph, attr, name);
  return name.empty() ? fallback : name;
}

// Keeps one column for each distinct pair of x and y data, then writes as many rows as the longest
// column has. With no series plot there would be no rows, so the first column is not touched then.
std::string SeriesCsv(const std::vector<GraphPlotData>& plots, const std::string& xName,
                      const std::string& yName) {
  std::vector<const GraphPlotData*> columns;
  for (const GraphPlotData& p : plots) {
    if (p.shape != PlotShape::Series) continue;
    bool repeated = false;
    // Plots count as repeated only when all their x and y values are equal; the first of them
    // stays.
    for (const GraphPlotData* c : columns) repeated = repeated || (c->x == p.x && c->y == p.y);
    if (!repeated) columns.push_back(&p);
  }
  std::string out = Field(xName);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A single column carries the plain axis name; several are numbered from 1, such as "y 1" and
    // "y 2".
    out += ',' + Field(columns.size() == 1 ? yName : yName + " " + std::to_string(i + 1));
  }
  out += '\n';
  std::size_t rows = 0;
  for (const GraphPlotData* c : columns) rows = std::max(rows, c->y.size());
  for (std::size_t r = 0; r < rows; ++r) {
    const GraphPlotData& first = *columns.front();
    // The x column comes from the first distinct plot alone. Without x values the point's index
    // from 0 stands in, and rows beyond its end get 0.
    const double x = first.x.empty()      ? static_cast<double>(r)
                     : r < first.x.size() ? first.x[r]
                                          : 0.0;
    AppendNumber(out, x);
    for (const GraphPlotData* c : columns) {
      out += ',';
      // A shorter column leaves its field empty but keeps the comma, so later columns stay in
      // place.
      if (r < c->y.size()) AppendNumber(out, c->y[r]);
    }
    out += '\n';
  }
  return out;
}

std::string ShapesCsv(int panel, int graph, const std::vector<GraphPlotData>& plots,
                      const std::string& xName, const std::string& yName) {
  std::string out = "item,shape," + Field(xName + " from") + ',' + Field(xName + " to") + ',' +
                    Field(yName + " from") + ',' + Field(yName + " to") + '\n';
  // Item and shape skip Field because they hold only fixed words and numbers, with no separator. A
  // line reads like "vector 3,ellipse,10,20,5,15": both x values, then both y values.
  const auto row = [&out](const std::string& item, const char* shape, double x1, double x2,
                          double y1, double y2) {
    out += item + ',' + shape;
    for (const double v : {x1, x2, y1, y2}) {
      out += ',';
      AppendNumber(out, v);
    }
    out += '\n';
  };
  for (const GraphPlotData& p : plots) {
    // The cloud of records is no shape of the table.
    if (p.shape == PlotShape::PointSet) continue;
    // A shape needs two corners, so a plot with fewer than two values on either axis gets no line.
    if (p.x.size() < 2 || p.y.size() < 2) continue;
    // The set-up remembers each shape's table row from 0 under its plot handle; row 2 is written
    // as "vector 3". A plot without a remembered row keeps an empty item.
    const auto vector = VectorRowOfPlot(panel, graph, p.handle);
    const std::string item = vector ? "vector " + std::to_string(*vector + 1) : "";
    row(item, p.shape == PlotShape::Ellipse ? "ellipse" : "rectangle", p.x[0], p.x[1], p.y[0],
        p.y[1]);
  }
  int cursors = 0;
  GetCtrlAttribute(panel, graph, Attr::NumCursors, cursors);
  for (int c = 1; c <= cursors; ++c) {
    double x = 0.0;
    double y = 0.0;
    if (GetGraphCursor(panel, graph, c, &x, &y) < 0) continue;
    // A cursor is a point, so its from and to values are equal. Its number is the graph's own, so
    // skipping one that cannot be read does not renumber the rest.
    row("cursor " + std::to_string(c), "point", x, x, y, y);
  }
  return out;
}

void ShowSaved(const char* what, const std::string& path) {
  std::string text = std::string(what) + " saved: " + path;
  // A text that is too long loses the whole path instead of showing part of it. "Picture saved: "
  // takes 15 bytes, which leaves 56 for the path.
  if (text.size() > kStatusLength) text = std::string(what) + " saved.";
  SetCtrlVal(pPA, PANEL_TEXTstatus, text);
}

// Asks for the file and writes the bytes there whole.
int SaveThroughDialog(int panel, int graph, const char* what, const char* extension,
                      const std::string& bytes) {
  std::string path;
  const std::string defaultName = std::string(NameOf(panel, graph)) + extension;
  const int chosen =
      FileSelectPopup(lastDirectory, defaultName, std::string("*") + extension,
                      std::string("Save ") + what, FileSelectMode::Save, path, {true});
  // An empty path counts as cancelled too, whatever the dialog returned.
  if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return 0;
  if (const auto slash = path.find_last_of('/'); slash != std::string::npos) {
    // Remembered before the write, so a failed save still opens the next dialog in the same place.
    lastDirectory = path.substr(0, slash);
  }
  // A failure comes back as a negated errno value, which is why the message negates it again for
  // strerror.
  const int r = WriteFileAtomically(path, bytes);
  if (r < 0) {
    MessagePopup("ERROR!", std::string(what) + " not saved: " + path + "\n" + std::strerror(-r));
    return r;
  }
  ShowSaved(what, path);
  return 1;
}

// The menu passes the control it was opened on, which is the graph itself, so one callback serves
// all the graphs.
void SavePictureItem(int panel, int control, int, void*) {
  SaveGraphPicture(panel, control);
}

void SaveDataItem(int panel, int control, int, void*) {
  SaveGraphData(panel, control);
}

}  // namespace

void AddGraphSaveMenus() {
  for (const SavedGraph& g : kSavedGraphs) {
    NewCtrlMenuItem(*g.panel, g.graph, kSavePicture, -1, SavePictureItem, nullptr);
    NewCtrlMenuItem(*g.panel, g.graph, kSaveData, -1, SaveDataItem, nullptr);
  }
}

std::string GraphDataCsv(int panel, int graph) {
  std::vector<GraphPlotData> plots;
  if (GetGraphPlots(panel, graph, plots) < 0) return {};
  const std::string xName = AxisName(panel, graph, Attr::XName, "x");
  const std::string yName = AxisName(panel, graph, Attr::YName, "y");
  // One series plot is enough to choose the series table, and any shapes in that graph are then
  // left out. A graph with no plots takes the shapes table, which still has its header and
  // cursors.
  const bool series = std::any_of(plots.begin(), plots.end(),
                                  [](const auto& p) { return p.shape == PlotShape::Series; });
  return series ? SeriesCsv(plots, xName, yName) : ShapesCsv(panel, graph, plots, xName, yName);
}

int SaveGraphPicture(int panel, int graph) {
  // The picture as the operator sees it at the click, not after the dialog.
  std::string png;
  // Returns before the dialog opens, so no file is asked for when there is no picture.
  if (GetGraphPicture(panel, graph, png) < 0) return -1;
  return SaveThroughDialog(panel, graph, "Picture", ".png", png);
}

int SaveGraphData(int panel, int graph) {
  // The CSV text is an argument and so is built before the dialog opens: the file holds the values
  // as they were at the click.
  return SaveThroughDialog(panel, graph, "Data", ".csv", GraphDataCsv(panel, graph));
}
