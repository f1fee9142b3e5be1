/*
 * Settings sit in a Tessaravine folder under APPDATA; an empty string when APPDATA is unset or
 * empty.
 */
#include <windows.h>

#include "platform/desktop/settings.h"
#include "platform/utf8_windows.h"

std::string SettingsPath() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !appData[0]) return "";
    return Utf8FromWide(appData) + "\\Tessaravine\\settings";
}
