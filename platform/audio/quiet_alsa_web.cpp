// The browser's audio has no ALSA underneath.
#include "platform/audio/quiet_alsa.h"

void QuietAudioLibraryMessages() {}
