/*
 * Builds the addresses of the bank gateways' pages from the login name, the amount, a letter and
 * the click's time. Values travel in clear beside MD5 digests of them: the payment page joins its
 * values into one digest and gives the time a second, while the order and agreement pages carry
 * one digest for each value. Nothing is kept between calls, and CentrePages makes the final
 * address.
 */
#include "BankPages.h"

#include "CentrePages.h"
#include "DigestForms.h"

namespace BankPages {
// Built during static initialisation, so another file's static initialiser must not rely on it.
const QString kMarket = QStringLiteral("KM");

namespace {
constexpr int kShortMacLength = 16;

struct Bank
{
    const char* name;
    const char* code;
};
// The last one is known to the gateway but offered by no list.
const Bank kBanks[] = {
    {"中国建设银行", "CCB"},
    {"中国工商银行", "ICBC"},
    {"中国招商银行", "CMB"},
    {"中国江苏银行", "JSB"},
};

QString fullMac(const QString& text)
{
    return md5HexLower(text);
}

// Keeps the first 16 of the digest's 32 hex digits; only the order page uses this form.
QString shortMac(const QString& text)
{
    return md5HexLower(text).left(kShortMacLength);
}

QString requestTime(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyyMMddHHmmss"));
}
}

// The name must match the table exactly, so a list that offers banks has to spell them as kBanks
// does: "中国工商银行" gives "ICBC".
QString bankCode(const QString& bankName)
{
    for (const Bank& bank : kBanks) {
        if (bankName == QString::fromUtf8(bank.name))
            return QString::fromLatin1(bank.code);
    }
    return QString();
}

QUrl paymentPage(const QString& bankCode, const QString& loginName, const QString& amountText,
                 const QString& letter, const QDateTime& now)
{
    // Stops at the minute, unlike requestTime(): 14:07:09 on 5 March 2024 gives "202403051407".
    const QString tradeTime = now.toString(QStringLiteral("yyyyMMddHHmm"));
    // The order of the joined values is part of the digest. For bank "CCB", login name "1001",
    // amount "12.50" and letter "I" the digested text is "KMCCB100112.50I". The same strings go
    // out in clear, so amountText must not be reformatted between the two uses.
    return CentrePages::bankPaymentPage({
        {QStringLiteral("macs"), fullMac(kMarket + bankCode + loginName + amountText + letter)},
        {QStringLiteral("tradeTmac"), fullMac(tradeTime)},
        {QStringLiteral("tradeT"), tradeTime},
        {QStringLiteral("mkt"), kMarket},
        {QStringLiteral("bktype"), bankCode},
        {QStringLiteral("lgid"), loginName},
        {QStringLiteral("amount"), amountText},
        {QStringLiteral("type"), letter},
    });
}

QUrl orderPage(const QString& loginName, const QString& amountText, const QString& letter, const QDateTime& now)
{
    // Formatted once, so that rTime and the digest in rtmac are made from the same second.
    const QString time = requestTime(now);
    return CentrePages::bankOrderPage(QStringLiteral("OrderApply.aspx"),
                                      {
                                          {QStringLiteral("rtmac"), shortMac(time)},
                                          {QStringLiteral("lgmac"), shortMac(loginName)},
                                          {QStringLiteral("otypemac"), shortMac(letter)},
                                          {QStringLiteral("oamountmac"), shortMac(amountText)},
                                          {QStringLiteral("rTime"), time},
                                          {QStringLiteral("orderType"), letter},
                                          {QStringLiteral("lgId"), loginName},
                                          {QStringLiteral("oamount"), amountText},
                                      });
}

QUrl agreementPage(bool signUp, const QString& loginName, const QDateTime& now)
{
    const QString time = requestTime(now);
    return CentrePages::bankOrderPage(signUp ? QStringLiteral("SignUpReq.aspx") : QStringLiteral("SignOffReq.aspx"),
                                      {
                                          {QStringLiteral("lgId"), loginName},
                                          {QStringLiteral("lgmac"), fullMac(loginName)},
                                          {QStringLiteral("rTime"), time},
                                          {QStringLiteral("rtmac"), fullMac(time)},
                                      });
}
}
