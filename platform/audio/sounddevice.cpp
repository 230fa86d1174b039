#include "platform/audio/isounddevice.h"
#include "platform/audio/nullsounddevice.h"
#include "platform/audio/qtsounddevice.h"

#include <QtGlobal>

std::unique_ptr<ISoundDevice> CreateSoundDevice()
{
    if (qEnvironmentVariable("QUADREL_SOUND_DEVICE") == QLatin1String("null") || !CQtSoundDevice::HasOutput())
        return std::make_unique<CNullSoundDevice>();
    return std::make_unique<CQtSoundDevice>();
}
