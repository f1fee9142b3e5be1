#pragma once
// Text conversions between the program's UTF-8 and Windows' UTF-16 (Windows only).
#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
