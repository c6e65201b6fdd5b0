/*
 * Registers both resource collections on the first call; the static's initializer runs only once.
 */
#include "ClientResources.h"

#include <QtCore/qglobal.h>

static void registerClientResources()
{
    Q_INIT_RESOURCE(client);
    Q_INIT_RESOURCE(translation);
}

void initClientResources()
{
    static const bool registered = (registerClientResources(), true);
    (void)registered;
}
