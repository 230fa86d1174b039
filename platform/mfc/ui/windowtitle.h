#pragma once
// A window wide enough for its title.
class QWidget;

namespace qmfc {
// The width the window's title takes in its title bar as the window manager writes it (with the
// program's name after it), beside the window's icon and buttons; at most the screen's width.
int TitleWidth(const QWidget* window);
// Makes the window at least that wide, so that a narrow content does not cut its title. Called
// once the title is set, before the window is shown.
void FitTitle(QWidget* window);
} // namespace qmfc
