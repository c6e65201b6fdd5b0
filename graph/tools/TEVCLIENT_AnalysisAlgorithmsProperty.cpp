/*
 * Sets the starting look and anchor of a drawing tool's record, copies it without its type, and
 * makes up a title when there is none.
 */
#include "TEVCLIENT_AnalysisAlgorithmsProperty.h"

TEVCLIENT_AnalysisAlgorithmsProperty::TEVCLIENT_AnalysisAlgorithmsProperty()
    : title(QLatin1String("")),
      remark(QLatin1String("")),
      lineColor(Qt::red),
      fillColor(Qt::white),
      time(QDateTime::currentDateTime())
{
    // Set in the body because `pen` and `brush` are declared before the two colours; an
    // initialiser would read colours not yet built.
    pen = QPen(lineColor, 0);
    brush = QBrush(fillColor, Qt::SolidPattern);
}

TEVCLIENT_AnalysisAlgorithmsProperty::TEVCLIENT_AnalysisAlgorithmsProperty(
    const TEVCLIENT_AnalysisAlgorithmsProperty& other)
    : title(other.title),
      remark(other.remark),
      pen(other.pen),
      brush(other.brush),
      lineColor(other.lineColor),
      fillColor(other.fillColor),
      time(other.time),
      price(other.price),
      point(other.point),
      extendStart(other.extendStart),
      extendEnd(other.extendEnd),
      visible(other.visible),
      selected(other.selected),
      grabbed(other.grabbed),
      locked(other.locked),
      movableX(other.movableX),
      movableY(other.movableY),
      serialNo(other.serialNo)
{
}

QString TEVCLIENT_AnalysisAlgorithmsProperty::description()
{
    // The made title is stored, so later changes of type name or serial number no longer alter it.
    if (title.isEmpty())
        title = typeName + QString::number(serialNo);
    return title;
}
