#pragma once
// ExpUserPageLook: the look the first and last pages of the user-list export share.
class QWidget;

namespace ExpUserPageLook {
// Verdana, 12 points, bold.
void SetTitleFont(QWidget* title);
// The system's information icon on a label.
void SetInformationIcon(QWidget* label);
} // namespace ExpUserPageLook
