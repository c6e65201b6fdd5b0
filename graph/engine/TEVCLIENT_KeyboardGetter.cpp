#include "TEVCLIENT_KeyboardGetter.h"

#include "TEVCLIENT_DataManager.h"

namespace {
// Guards are made and destroyed in the GUI thread only.
int s_liveGetters = 0;
}

TEVCLIENT_KeyboardGetter::TEVCLIENT_KeyboardGetter(TEVCLIENT_DataManager* manager)
    : m_manager(manager ? manager : TEVCLIENT_DataManager::instance())
{
    ++s_liveGetters;
    if (m_manager)
        m_manager->keyboardGetterAdded();
}

TEVCLIENT_KeyboardGetter::~TEVCLIENT_KeyboardGetter()
{
    --s_liveGetters;
    // A guard that outlived its manager finds it gone and does nothing.
    if (m_manager)
        m_manager->keyboardGetterRemoved();
}

int TEVCLIENT_KeyboardGetter::liveCount()
{
    return s_liveGetters;
}
