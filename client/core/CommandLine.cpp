/*
 * Tests the start arguments, from Qt's list or the raw argc and argv.
 */
#include "CommandLine.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstring>

namespace CommandLine {

bool hasSwitch(const char* name)
{
    return QCoreApplication::arguments().contains(QLatin1String(name), Qt::CaseSensitive);
}

bool isLauncherStart(int argc, const char* const* argv)
{
    // argc counts the program name too, so 2 means one argument.
    if (argc != 2 || !argv || !argv[1])
        return false;
    const char* argument = argv[1];
    return std::strlen(argument) >= 3 && argument[2] == '&';
}

}
