#pragma once

#include <QtCore/qglobal.h>

// Export macro of the charting library: the library is built with hidden
// visibility and exports exactly the classes marked with it.
#if defined(TEVCLIENT_GRAPH_LIBRARY)
#define TEVCLIENT_EXPORT Q_DECL_EXPORT
#else
#define TEVCLIENT_EXPORT Q_DECL_IMPORT
#endif
