#pragma once

#include "ClientGlobals.h"
#include "TEVCLIENT_DataManager.h"

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>

// What the client's start-up gives its windows, for one test program: a data
// folder of its own (XDG_DATA_HOME points at a temporary folder, so the
// configuration files of tests running in parallel stay apart) and the chart
// library's global data manager in g_dataManager. Header-only, as only test
// programs that link the client library use it:
//
//     void initTestCase() { QVERIFY(m_home.setUp()); }
//     void cleanupTestCase() { /* windows first */ m_home.tearDown(); }
class ClientTestHome
{
public:
    // A fresh data folder, then the data manager with the client's flag word.
    bool setUp()
    {
        if (!renewDataFolder())
            return false;
        g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);
        return g_dataManager != nullptr;
    }

    // Points XDG_DATA_HOME at a new, empty folder; the previous one is removed.
    bool renewDataFolder()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return false;
        qputenv("XDG_DATA_HOME", m_folder->path().toUtf8());
        return true;
    }

    // Deletes the data manager; windows that use it must be gone by then.
    void tearDown()
    {
        TEVCLIENT_DataManager::deleteGlobalDM();
        g_dataManager = nullptr;
    }

    // The folder XDG_DATA_HOME points at.
    QString path() const { return m_folder ? m_folder->path() : QString(); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
