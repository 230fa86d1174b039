/*
 * Picks the sound device at run time: an environment variable can force CNullSoundDevice,
 * otherwise the loaded library's entry makes the device, and CNullSoundDevice steps in when
 * library, entry or device is missing, so the caller never gets null.
 */
#include "platform/audio/isounddevice.h"
#include "platform/audio/nullsounddevice.h"
#include "platform/audio/sounddevicelibrary.h"

#include <QtGlobal>
#include <dlfcn.h>

std::unique_ptr<ISoundDevice> CreateSoundDevice()
{
    if (qEnvironmentVariable("QUADREL_SOUND_DEVICE") == QLatin1String("null")) return std::make_unique<CNullSoundDevice>();
    using CreateFn = ISoundDevice* (*)();
    // The static initializer runs the lookup once per process, so a failed load is not tried
    // again.
    static const CreateFn create = [] {
        void* library = dlopen(kSoundDeviceLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) qWarning("The sound device library %s does not load: %s", kSoundDeviceLibrary, dlerror());
        return library ? reinterpret_cast<CreateFn>(dlsym(library, kSoundDeviceEntry)) : nullptr;
    }();
    if (ISoundDevice* device = create ? create() : nullptr) return std::unique_ptr<ISoundDevice>(device);
    return std::make_unique<CNullSoundDevice>();
}
