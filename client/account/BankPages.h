#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The bank gateways' pages that the bank window opens: the request values
// and their MD5 check values (md5HexLower of their GBK bytes). Pure, over
// the click's time.
namespace BankPages {
// The market code sent with every payment request.
extern const QString kMarket;

// The bank code of a bank's name, as the payment gateway knows it; empty
// for a name it does not know.
QString bankCode(const QString& bankName);

// "Paiement.aspx" on the payment gateway: a deposit (letter "I") or a
// withdrawal ("O") of amountText (two decimals) through the bank.
QUrl paymentPage(const QString& bankCode, const QString& loginName, const QString& amountText,
                 const QString& letter, const QDateTime& now);
// "OrderApply.aspx" on the bank-order gateway, with the short check values.
QUrl orderPage(const QString& loginName, const QString& amountText, const QString& letter, const QDateTime& now);
// "SignUpReq.aspx" (signUp) or "SignOffReq.aspx" on the bank-order gateway.
QUrl agreementPage(bool signUp, const QString& loginName, const QDateTime& now);
}
