#pragma once

#include <QString>
#include <json/value.h>

// How every trade request writes its body: text fields go in as their GBK
// bytes, and the finished value is written in the servers' compact JSON form
// (members sorted by key, shortened "%#.16g" reals, one line feed at the end)
// and read back through the same codec.
namespace RequestBody {
Json::Value text(const QString& value);
QString write(const Json::Value& body);
}
