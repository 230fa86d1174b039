#pragma once
// What the parts of CConsoleHost (consolehost*.cpp) share; not for other code.
#include "platform/win/wintypes.h"

#include <QIcon>
#include <QString>
#include <QStyle>

struct IDataObject;

namespace qmmc::host {

// The static root shows the snap-in's folder image from its about object.
constexpr int kRootImage = -100;

// A text the snap-in allocated, freed after the copy (null and MMC_CALLBACK give "").
QString TakeCoText(LPOLESTR text);
// Asks a data object for a fixed-size clipboard format through global memory.
bool GetFixedData(IDataObject* object, const wchar_t* format, void* out, size_t size);
QIcon StyleIcon(const char* theme, QStyle::StandardPixmap fallback);

} // namespace qmmc::host
