#pragma once

#include <QString>

// The client's command line: switches count when one argument equals them
// exactly (whole argument, case-sensitive).
namespace CommandLine {
constexpr const char* kDebug = "-dbg";          // inspector, no launcher test, no quit on logout
constexpr const char* kNoEncryption = "-noen";  // request bodies sent in clear
constexpr const char* kPlainPassword = "-password";  // login password sent as typed

bool hasSwitch(const char* name);
// The launcher's start argument: exactly one argument whose third character is '&'.
bool isLauncherStart(int argc, const char* const* argv);
}
