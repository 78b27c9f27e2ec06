/*
 * Shows image files in label controls and remembers the path on the label itself, as a dynamic
 * property, so that the record of which file is shown lives and ends with the widget.
 */
#include "ui/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include "ui/qt_bridge.h"

namespace {

constexpr const char* kImageFile = "imageFile";

}  // namespace

int DisplayImageFile(int panel, int control, const std::string& path) {
  auto* picture = CtrlAs<QLabel>(panel, control);
  if (picture == nullptr) return MissingCtrlError(panel);
  const QString file = QString::fromStdString(path);
  if (!QFileInfo(file).isFile()) return UIE_FILE_NOT_FOUND;
  QImageReader reader(file);
  const QImage image = reader.read();
  if (image.isNull()) return UIE_BAD_FILE;
  // Reached only with a decoded image, so picture and path change together.
  picture->setPixmap(QPixmap::fromImage(image));
  picture->setProperty(kImageFile, file);
  return UIE_NO_ERROR;
}

int GetImageFile(int panel, int control, std::string& path) {
  const auto* picture = CtrlAs<QLabel>(panel, control);
  if (picture == nullptr) return MissingCtrlError(panel);
  path = picture->property(kImageFile).toString().toStdString();
  return UIE_NO_ERROR;
}
