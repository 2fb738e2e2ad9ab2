// SPDX-License-Identifier: GPL-3.0-or-later
// A list's Query= from a DSN file someone else wrote: whatever the refused-names check lets
// pass shows none of the refused names to a plain reading of it (SqlNamesReference.h), and a
// call of load_extension added at its end is refused whatever the text before left open.
#include "FuzzSupport.h"
#include "SqlNamesReference.h"
#include "project/OdbcRefusedNames.h"
#include "project/OdbcSelectCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (CallsNoRefusedFunction(sql, why)) {
        FUZZ_CHECK(!ReferenceFindsRefusedName(sql));
    } else {
        FUZZ_CHECK(!why.empty());
    }
    FUZZ_CHECK(!CallsNoRefusedFunction(sql + "\nLOAD_EXTENSION('./x.so')", why));
    // The checks LoadOdbcList runs together.
    if (IsSingleSelect(sql, why) && CallsNoRefusedFunction(sql, why))
        FUZZ_CHECK(!ReferenceFindsRefusedName(sql));
    return 0;
}
