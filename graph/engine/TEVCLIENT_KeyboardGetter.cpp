#include "TEVCLIENT_KeyboardGetter.h"

namespace {
// Guards are made and destroyed in the GUI thread only.
int s_liveGetters = 0;
}

TEVCLIENT_KeyboardGetter::TEVCLIENT_KeyboardGetter(TEVCLIENT_DataManager* manager)
    : m_manager(manager)
{
    ++s_liveGetters;
}

TEVCLIENT_KeyboardGetter::~TEVCLIENT_KeyboardGetter()
{
    --s_liveGetters;
}

int TEVCLIENT_KeyboardGetter::liveCount()
{
    return s_liveGetters;
}
