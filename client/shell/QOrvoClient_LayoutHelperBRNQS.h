#pragma once

#include "QOrvoClient_LayoutHelperPelora.h"

// The user information dock between keys 3 and 4 along the bottom, the supply
// and purchase lists one above the other on the right.
class QOrvoClient_LayoutHelperBRNQS : public QOrvoClient_LayoutHelperPelora
{
public:
    QOrvoClient_LayoutHelperBRNQS() = default;
    ~QOrvoClient_LayoutHelperBRNQS() = default;

    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
