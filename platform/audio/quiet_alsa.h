#pragma once
// Keeps the ALSA library's own error lines (printed when there is no sound card)
// off stderr, so that the player's one line about the missing output is all the
// user sees. ALSA is loaded by SDL at run time; when it is absent this does nothing.
void QuietAudioLibraryMessages();
