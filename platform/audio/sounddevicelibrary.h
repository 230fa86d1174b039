#pragma once
// The sound device over QtMultimedia lives in a library of its own (libqaudiodevice.so), which
// CreateSoundDevice opens at the first sound played or recorded: QtMultimedia brings PulseAudio and
// libsndfile's codecs with it, and a module linked to it loads them all at every start.
class ISoundDevice;

inline constexpr char kSoundDeviceLibrary[] = "libqaudiodevice.so";
inline constexpr char kSoundDeviceEntry[] = "QaudioCreateSoundDevice";

// The entry: a new device over QtMultimedia, or null when this computer has no audio output.
extern "C" ISoundDevice* QaudioCreateSoundDevice();
