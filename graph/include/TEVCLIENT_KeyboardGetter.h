#pragma once

#include "TevClientGraph_global.h"

#include <QPointer>

class TEVCLIENT_DataManager;

// Keyboard guard: while at least one lives, the focused chart does not take
// the keys; the last one to end gives them back. Every small tool window of
// the client holds one. A guard that outlives its manager does nothing.
class TEVCLIENT_EXPORT TEVCLIENT_KeyboardGetter
{
public:
    // A null manager means the live one, if any.
    explicit TEVCLIENT_KeyboardGetter(TEVCLIENT_DataManager* manager);
    ~TEVCLIENT_KeyboardGetter();

    TEVCLIENT_KeyboardGetter(const TEVCLIENT_KeyboardGetter&) = delete;
    TEVCLIENT_KeyboardGetter& operator=(const TEVCLIENT_KeyboardGetter&) = delete;

    // Number of guards alive in the program.
    static int liveCount();

private:
    QPointer<TEVCLIENT_DataManager> m_manager;
};
