// The history combo box made of a string control.

#include "ui/combo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/attributes.h"
#include "ui/control_access.h"
#include "ui/panel_registry.h"
#include "ui/qt_bridge.h"

namespace {

constexpr int kMaxVisibleItems = 10;

// Puts a new widget in the place of a control: same number, name, callback,
// help text, geometry, caption and visibility; the old widget goes.
void Replace(QWidget* old, QWidget* replacement, int panel) {
  // Copied before RegisterControl, so the replacement is registered with its identity complete. A
  // property the old widget lacks stays unset, which matters to DeliverEvent, as it tests whether
  // helpText is valid.
  for (const char* name : {"ctrlNumber", "ctrlName", "callback", "helpText"}) {
    replacement->setProperty(name, old->property(name));
  }
  // CaptionLabel falls back on the name "<objectName>_label", so the name has to move along as
  // well.
  replacement->setObjectName(old->objectName());
  replacement->setGeometry(old->geometry());
  replacement->setToolTip(old->toolTip());
  replacement->setEnabled(old->isEnabled());
  if (QLabel* caption = CaptionLabel(old)) caption->setBuddy(replacement);
  // isHidden() tells whether the control itself was hidden; isVisible() would also be false just
  // because the panel is not on screen yet.
  replacement->setVisible(!old->isHidden());
  // deleteLater() waits for the event loop, so the old widget remains a child of its parent for a
  // while. Without its number it can no longer be taken for the control.
  old->setProperty("ctrlNumber", QVariant());
  old->hide();
  old->deleteLater();
  RegisterControl(replacement, panel);
}

// A drop-down list without an edit field is not accepted: it gives null, just like a missing
// control.
QComboBox* Combo(int panel, int control) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  return combo != nullptr && combo->isEditable() ? combo : nullptr;
}

}  // namespace

int Combo_NewComboBox(int panel, int control) {
  auto* edit = CtrlAs<QLineEdit>(panel, control);
  // A control that is already an editable combo box is left as it is and reported as success, so a
  // repeated call does no harm.
  if (edit == nullptr)
    return Combo(panel, control) != nullptr ? UIE_NO_ERROR : MissingCtrlError(panel);
  auto* combo = new QComboBox(edit->parentWidget());
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);  // the program keeps the history itself
  combo->setMaxVisibleItems(kMaxVisibleItems);
  combo->setEditText(edit->text());
  // lineEdit() is null until setEditable(true) has run.
  combo->lineEdit()->setMaxLength(edit->maxLength());
  Replace(edit, combo, panel);
  return UIE_NO_ERROR;
}

// Only the text shown in the field survives; the list entries go with the combo box.
int Combo_DiscardComboBox(int panel, int control) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  auto* edit = new QLineEdit(combo->currentText(), combo->parentWidget());
  Replace(combo, edit, panel);
  return UIE_NO_ERROR;
}

int Combo_InsertComboItem(int panel, int control, int index, std::string_view text) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  // An index of -1 appends, and so does an index equal to the count.
  if (index < -1 || index > combo->count()) return UIE_BAD_INDEX;
  // Qt makes the first item added to an empty list current and copies it into the field. The
  // blocker keeps the combo box from announcing this, and the saved text undoes it.
  QSignalBlocker block(combo);
  const QString current = combo->currentText();
  combo->insertItem(index < 0 ? combo->count() : index,
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  combo->setEditText(current);  // the list changes, not what the field shows
  return UIE_NO_ERROR;
}

int Combo_DeleteComboItem(int panel, int control, int index, int count) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index < 0 || index >= combo->count()) return UIE_BAD_INDEX;
  QSignalBlocker block(combo);
  const QString current = combo->currentText();
  // One past the last entry to delete, held to the end of the list. With 5 entries, index 3 and
  // count 10 it is min(5, 13) = 5, so entries 4 and 3 go; a count of 0 deletes nothing.
  const int last = count < 0 ? combo->count() : std::min(combo->count(), index + count);
  // From the back, so that the positions still to be deleted do not shift.
  for (int i = last - 1; i >= index; --i) combo->removeItem(i);
  combo->setEditText(current);
  return UIE_NO_ERROR;
}

int Combo_GetIndexFromValue(int panel, int control, int* index, std::string_view text) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  // Not finding the text is no error: the result is still UIE_NO_ERROR and the index becomes -1.
  const int found = combo->findText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::MatchExactly);
  if (index != nullptr) *index = found;
  return UIE_NO_ERROR;
}

int Combo_GetValueFromIndex(int panel, int control, int index, std::string& text) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index < 0 || index >= combo->count()) return UIE_BAD_INDEX;
  text = combo->itemText(index).toStdString();
  return UIE_NO_ERROR;
}

int Combo_SetComboAttribute(int panel, int control, ComboAttr attr, int value) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  switch (attr) {
    case ComboAttr::Visible:
      // The general setter also shows, hides or dims the caption that belongs to the control.
      return SetWidgetAttribute(combo, Attr::Visible, value);
    case ComboAttr::Dimmed:
      return SetWidgetAttribute(combo, Attr::Dimmed, value);
    case ComboAttr::FrameColor:
      return SetWidgetAttribute(combo, Attr::FrameColor, value);
    case ComboAttr::NumItems:
      return UIE_BAD_ATTRIBUTE;  // read only
  }
  return UIE_BAD_ATTRIBUTE;
}

int Combo_GetComboAttribute(int panel, int control, ComboAttr attr, int* value) {
  QComboBox* combo = Combo(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (value == nullptr) return UIE_BAD_VALUE;
  switch (attr) {
    case ComboAttr::NumItems:
      *value = combo->count();
      return UIE_NO_ERROR;
    case ComboAttr::Visible:
      *value = combo->isHidden() ? 0 : 1;
      return UIE_NO_ERROR;
    case ComboAttr::Dimmed:
      *value = combo->isEnabled() ? 0 : 1;
      return UIE_NO_ERROR;
    case ComboAttr::FrameColor:
      *value = combo->property("frameColor").toInt();
      return UIE_NO_ERROR;
  }
  return UIE_BAD_ATTRIBUTE;
}
