/*
 * Remembers whether it set the variable itself, so release clears only its own setting, and only
 * once.
 */
#include "ScreenTransport.h"

#include <QtGlobal>

ScreenTransport::ScreenTransport()
{
    if (!qEnvironmentVariableIsSet(kNoSharedMemory))
        m_set = qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
}

void ScreenTransport::release()
{
    if (m_set)
        qunsetenv(kNoSharedMemory);
    m_set = false;
}
