#pragma once

#include "TEVCLIENT_KeyboardGetter.h"

#include <QWidget>

// Base of the client's small tool windows: a top-level window with the logo
// icon that deletes itself when closed and keeps the keyboard away from the
// charts for as long as it exists.
class QOrvoClient_BaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_BaseWidget(QWidget* parent = nullptr);
    ~QOrvoClient_BaseWidget() override;

    // Centres the window over the main window, then shows it.
    void showCentered();

private:
    TEVCLIENT_KeyboardGetter m_keyboardGetter;
};
