/*
 * Turns the options JSON into lookup tables. parseTradeOptions parses the body and passes five of
 * its arrays to fileOptions, which files each element under several keys at once. The "mer" array
 * has its own loop because it fills plain maps by code and carries a unit. No error is reported:
 * unusable input just leaves the result empty.
 */
#include "TradeOptions.h"

#include "JsonReply.h"

namespace {

// Keys of the listing-options document.
constexpr const char* kSubAddr = "subaddr";
constexpr const char* kSubDay = "subday";
constexpr const char* kSubQuality = "subquality";
constexpr const char* kSubPack = "subpack";
constexpr const char* kMer = "mer";
constexpr const char* kSubMer = "submer";

constexpr const char* kId = "id";
constexpr const char* kCode = "mcode";
constexpr const char* kValue = "val";
constexpr const char* kCost = "cost";
constexpr const char* kUnit = "unit";

// "id" is read as text and then as a decimal integer, so the number 7 and
// the text "7" both give 7, and anything else (7.5, "x7", missing) gives 0.
int idOf(const JsonReply& element)
{
    bool ok = false;
    // Text beyond the int range, such as "3000000000", also fails the conversion and gives 0.
    const int id = element.toText(kId).toInt(&ok, 10);
    return ok ? id : 0;
}

void fileOptions(const JsonReply& root, const char* key, tTradeOptionSet& set)
{
    for (const JsonReply& element : root.objects(key)) {
        tTradeOption option;
        option.id = idOf(element);
        option.mcode = element.toText(kCode);
        option.val = element.toText(kValue);
        option.cost = element.toDouble(kCost);

        // A lookup must join the two texts the same way: mcode "A" with val "12" is filed under
        // "A12".
        set.idByCodeValue[option.mcode + option.val] = option.id;
        // Elements without a usable id share key 0 here and in optionById, so the last of them
        // stays; valuesByCode and valueList still keep each one.
        set.costById[option.id] = option.cost;
        set.valuesByCode[option.mcode].append(option.val);
        set.optionById[option.id] = option;
        set.valueList.append(option.val);
    }
}

}

bool tTradeOptions::isEmpty() const
{
    return subaddr.isEmpty() && subday.isEmpty() && subquality.isEmpty() && subpack.isEmpty()
        && submer.isEmpty() && merValueByCode.isEmpty() && merUnitByCode.isEmpty() && merValueList.isEmpty();
}

tTradeOptions parseTradeOptions(const QByteArray& body)
{
    tTradeOptions options;
    const int nul = body.indexOf('\0');
    const JsonReply root = JsonReply::parse(nul < 0 ? body : body.left(nul));
    if (!root.isObject())
        return options;

    fileOptions(root, kSubAddr, options.subaddr);
    fileOptions(root, kSubDay, options.subday);
    fileOptions(root, kSubQuality, options.subquality);
    fileOptions(root, kSubPack, options.subpack);
    for (const JsonReply& element : root.objects(kMer)) {
        const QString code = element.toText(kCode);
        const QString value = element.toText(kValue);
        // A repeated code overwrites its value and unit, while merValueList keeps both values.
        options.merValueByCode[code] = value;
        options.merUnitByCode[code] = element.toText(kUnit);
        options.merValueList.append(value);
    }
    fileOptions(root, kSubMer, options.submer);
    return options;
}
