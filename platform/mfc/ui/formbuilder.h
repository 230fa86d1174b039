#pragma once
// The form builder: Qt UiTools behind one entry point, in a library of its own (libqmfcforms.so)
// that the form loader opens the first time a form is wanted. UiTools brings Qt's OpenGL libraries
// with it, and a program linked to it loads them all before its first window, which never needs
// a form.
#include <QByteArray>
#include <QString>

class QWidget;

namespace qmfc {
// Makes the widgets of the caller's own classes that forms name (null: not one of them).
using CustomWidgetFactory = QWidget* (*)(const QString& className, QWidget* parent);
// QmfcBuildForm below: the form's widgets under parent, or null with *error.
using BuildFormFn = QWidget* (*)(const QByteArray& data, QWidget* parent, QString* error, CustomWidgetFactory custom);

inline constexpr char kFormBuilderLibrary[] = "libqmfcforms.so";
inline constexpr char kFormBuilderEntry[] = "QmfcBuildForm";
} // namespace qmfc

extern "C" QWidget* QmfcBuildForm(const QByteArray& data, QWidget* parent, QString* error, qmfc::CustomWidgetFactory custom);
