#pragma once

#include "TevClientGraph_global.h"

class TEVCLIENT_DataManager;

// Keyboard guard: while at least one lives, the focused chart does not hold
// the keyboard. Every small tool window of the client holds one.
class TEVCLIENT_EXPORT TEVCLIENT_KeyboardGetter
{
public:
    explicit TEVCLIENT_KeyboardGetter(TEVCLIENT_DataManager* manager);
    ~TEVCLIENT_KeyboardGetter();

    TEVCLIENT_KeyboardGetter(const TEVCLIENT_KeyboardGetter&) = delete;
    TEVCLIENT_KeyboardGetter& operator=(const TEVCLIENT_KeyboardGetter&) = delete;

    // Number of guards alive in the program.
    static int liveCount();

private:
    TEVCLIENT_DataManager* m_manager = nullptr;
};
