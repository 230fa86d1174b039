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
// The theme's icon, else the style's; made when first drawn (see CDeferredIconEngine).
QIcon StyleIcon(const char* theme, QStyle::StandardPixmap fallback);
// The theme's icon, else the console's own picture NAME (icons/NAME-16.png and -32.png).
QIcon OwnIcon(const char* theme, const char* name);

} // namespace qmmc::host
