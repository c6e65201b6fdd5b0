// The listing-options document over any bytes.
#include "FuzzSupport.h"

#include "TradeOptions.h"

// Entries sharing a key may collapse in a lookup, so each lookup may be smaller than its list but
// never larger.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tTradeOptions options = parseTradeOptions(Fuzz::bytes(data, size));
    FUZZ_CHECK(options.merValueByCode.size() <= options.merValueList.size());
    FUZZ_CHECK(options.subaddr.optionById.size() <= options.subaddr.valueList.size());
    return 0;
}
