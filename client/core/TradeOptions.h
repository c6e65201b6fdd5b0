#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// One element of a listing-option array of the options document.
struct tTradeOption
{
    int id = 0;
    QString mcode;  // commodity code
    QString val;    // the option's text
    double cost = 0.0;
};

// The containers filed from one option array ("subaddr", "subday", ...).
struct tTradeOptionSet
{
    QMap<QString, int> idByCodeValue;          // mcode + val (no separator) -> id; later wins
    QMap<QString, QStringList> valuesByCode;   // mcode -> every val, in arrival order
    QMap<int, double> costById;                // id -> cost; later wins
    QMap<int, tTradeOption> optionById;        // id -> whole element; later wins
    QStringList valueList;                     // every val, in arrival order

    bool isEmpty() const { return valueList.isEmpty() && optionById.isEmpty(); }
};

// Everything the listing-options document gives.
struct tTradeOptions
{
    tTradeOptionSet subaddr;
    tTradeOptionSet subday;
    tTradeOptionSet subquality;
    tTradeOptionSet subpack;
    tTradeOptionSet submer;
    QMap<QString, QString> merValueByCode;  // from "mer": mcode -> val
    QMap<QString, QString> merUnitByCode;   // from "mer": mcode -> unit
    QStringList merValueList;               // every "mer" val, in arrival order

    bool isEmpty() const;
};

// Reads the listing-options document: UTF-8 JSON, up to the first NUL byte.
// A body that is not a JSON object gives empty containers; a key that is
// missing or not an array is skipped, as is an element that is not an object.
tTradeOptions parseTradeOptions(const QByteArray& body);
