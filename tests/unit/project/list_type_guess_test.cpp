// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "project/ListTypeGuess.h"
#include "project/RecordStatus.h"

namespace {

TEST(ListTypeFromFileName, TheExtensionNamesTheType) {
    struct CCase {
        const char* Path;
        int Type;
    };
    for (const CCase& c : {CCase{"/home/ann/contacts.csv", ListTypeCsv},
                           CCase{"Contacts.CSV", ListTypeCsv}, CCase{"crm.dsn", ListTypeOdbc},
                           CCase{"list.txt", ListTypeTab}, CCase{"export.TSV", ListTypeTab},
                           CCase{"list.dat", ListTypeNone}, CCase{"csv", ListTypeNone},
                           CCase{"folder.csv/list", ListTypeNone}, CCase{"", ListTypeNone}}) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(ListTypeFromFileName(c.Path), c.Type);
    }
}

}  // namespace
