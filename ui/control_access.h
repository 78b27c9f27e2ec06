#pragma once
// Inside the user-interface layer: values and attributes of one control widget,
// shared by the control, table and combo-box calls.

#include <QWidget>

#include "ui/attributes.h"

// The panel-relative geometry of a control.
QRect CtrlGeometry(const QWidget* control);
// Text messages made at run time take the size of their text, whatever text
// and font they are given; those of the user-interface file keep their size.
inline constexpr const char* kSizeToText = "sizeToText";
void FitTextMessage(QWidget* w);

// The caption label that belongs to a control: its buddy label or "<name>_label".
class QLabel* CaptionLabel(const QWidget* control);

int SetWidgetAttribute(QWidget* w, Attr attr, const AttrValue& value);
int GetWidgetAttribute(const QWidget* w, Attr attr, AttrValue& value);

// Colours and boldness of a widget, through its palette and font.
void SetTextColor(QWidget* w, int rgb);
void SetBackgroundColor(QWidget* w, int rgb);

// Brings a table from the user-interface file into shape: the digits of each
// column from its property "columnPrecision" ("0,2,1").
void PrepareTable(QWidget* table);
