// The saved-user file: any bytes the reader accepts give users that, once
// written, read back and write again to the same bytes.
#include "FuzzSupport.h"

#include "SavedUserFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    tUserInfo active;
    QList<tUserInfo> users;
    if (!SavedUserFile::decode(input, active, users))
        return 0;

    const QByteArray written = SavedUserFile::encode(active, users);
    tUserInfo activeAgain;
    QList<tUserInfo> usersAgain;
    FUZZ_CHECK(SavedUserFile::decode(written, activeAgain, usersAgain));
    FUZZ_CHECK(usersAgain.size() == users.size());
    FUZZ_CHECK(SavedUserFile::encode(activeAgain, usersAgain) == written);
    return 0;
}
