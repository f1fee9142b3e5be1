#include "platform/audio/quiet_alsa.h"

// Windows' audio back ends print nothing of their own.
void QuietAudioLibraryMessages() {}
