#pragma once

#include "TevClientGraph_global.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QPen>
#include <QPoint>
#include <QString>

// The display properties and anchor of one drawing tool or control point.
// Every tool holds one by value; the settings dialog edits it in place.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsProperty
{
public:
    // Red pen of width 0 (one pixel), white solid brush, selected, grabbed,
    // movable both ways; anchored now at price 0 and pixel (0, 0).
    TEVCLIENT_AnalysisAlgorithmsProperty();
    // Copies everything but the type: the tool's constructor sets `typeName`
    // and `typeId` after copying.
    TEVCLIENT_AnalysisAlgorithmsProperty(const TEVCLIENT_AnalysisAlgorithmsProperty& other);
    TEVCLIENT_AnalysisAlgorithmsProperty& operator=(const TEVCLIENT_AnalysisAlgorithmsProperty&) = default;

    // The title; an empty one first becomes the type name followed by the
    // serial number ("线段7").
    QString description();

    QString title;
    QString typeName;
    int typeId = -1;
    QString remark;
    QPen pen;
    QBrush brush;
    QColor lineColor;
    QColor fillColor;
    QDateTime time;
    double price = 0.0;
    QPoint point;
    bool extendStart = false;
    bool extendEnd = false;
    bool visible = true;
    bool selected = true;
    bool grabbed = true;
    bool locked = false;
    bool movableX = true;
    bool movableY = true;
    int serialNo = 0;
};
