#pragma once

#include <QByteArray>
#include <QString>

// The update manifest "version.xml": the direct child elements "check"
// (the client's expected product version), "setupUrl" (the installer),
// "serverVersion" (the expected server-list version) and "serverPath" (the
// server list of that version) of the document element, whatever its name.
struct UpdateManifest
{
    QString check;
    QString setupUrl;
    QString serverVersion;
    QString serverPath;

    // Takes the four values from `xml`; a repeated element overwrites the
    // earlier value, other nodes are skipped, values not present keep what
    // they held. False when `xml` is not well-formed (nothing is taken).
    bool read(const QByteArray& xml);
    // All four values are non-empty.
    bool usable() const;
};
