// The reply reader over any bytes: every accessor on every record reached
// through it, the result rule (a reply that cannot be read is never a
// success), and the literal rewrite: what it accepts comes out as plain JSON,
// which a second rewrite leaves as it is.
#include "FuzzSupport.h"

#include "JsonReply.h"
#include "ResultCodes.h"
#include "ScriptLiteral.h"

#include <string>

namespace {

// Keys the replies use, and a few short ones the seeds and mutations reach.
const char* const kKeys[] = {"result", "para", "request", "ScId", "UId", "Bc", "check", "Para",
                             "list", "id", "time", "v", "a", "b", ""};

void walk(const JsonReply& reply, int depth)
{
    if (!reply.isObject()) {
        // The empty record: every accessor gives its empty value.
        FUZZ_CHECK(!reply.contains("result") && reply.toInt("result") == 0 && reply.toText("result").isEmpty()
                   && reply.objects("list").isEmpty() && !reply.object("para").isObject());
        return;
    }
    for (const char* key : kKeys) {
        const bool present = reply.contains(key);
        FUZZ_CHECK(present || !reply.isArray(key));
        (void)reply.toInt(key);
        (void)reply.toUInt(key);
        (void)reply.toInt64(key);
        (void)reply.toDouble(key);
        (void)reply.toBool(key);
        const QString text = reply.toText(key);
        FUZZ_CHECK(!text.contains(QChar(0)));
        if (depth < 4) {
            for (const JsonReply& element : reply.objects(key)) {
                FUZZ_CHECK(element.isObject());
                walk(element, depth + 1);
            }
            const JsonReply member = reply.object(key);
            if (member.isObject())
                walk(member, depth + 1);
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    std::string json;
    if (ScriptLiteral::toJson(input.constData(), input.constData() + input.size(), &json)) {
        std::string again;
        FUZZ_CHECK(ScriptLiteral::toJson(json.data(), json.data() + json.size(), &again));
        FUZZ_CHECK(again == json);
    }
    const JsonReply reply = JsonReply::parse(input);
    walk(reply, 0);
    const int code = readResultCode(reply);
    if (!reply.isObject())
        FUZZ_CHECK(code == kUnreadableResult);
    if (!reply.contains("result"))
        FUZZ_CHECK(code == kUnreadableResult);
    return 0;
}
