/*
 * Checks the Windows settings location: APPDATA is read through the wide-character environment and
 * comes back as UTF-8 under Tessaravine. An empty APPDATA gives an empty path.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/desktop/settings.h"

namespace {

// %APPDATA% as the wide-character environment holds it, non-ASCII letters included.
TEST(SettingsPath, FollowsAppData) {
    const wchar_t* old = _wgetenv(L"APPDATA");
    // A copy, since changing the environment may invalidate the pointer _wgetenv returned.
    const std::wstring saved = old ? old : L"";
    _wputenv_s(L"APPDATA", L"C:\\Users\\J\u00f6rg \u00c5str\u00f6m\\AppData\\Roaming");
    EXPECT_EQ(SettingsPath(), "C:\\Users\\J\xc3\xb6rg \xc3\x85str\xc3\xb6m\\AppData\\Roaming\\Tessaravine\\settings");
    // On Windows, putting an empty value removes the variable.
    _wputenv_s(L"APPDATA", L"");
    EXPECT_EQ(SettingsPath(), "");
    if (old) _wputenv_s(L"APPDATA", saved.c_str());
}

}  // namespace
