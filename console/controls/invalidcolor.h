#pragma once
// The background of an invalid field and of its hint: RGB(255, 129, 129).
#include <QColor>

inline QColor InvalidFieldColor()
{
    return QColor(255, 129, 129);
}
