/*
 * Exports the marked classes when KQNETWORK_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(KQNETWORK_LIBRARY)
#define KQNETWORK_EXPORT Q_DECL_EXPORT
#else
#define KQNETWORK_EXPORT Q_DECL_IMPORT
#endif
