// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "project/RecordValues.h"

// Conjunction values of a list query.
enum QueryConjunction : int {
    QueryOnlyFirst = -1,
    QueryAnd = 0,
    QueryOr = 1,
};

struct CQueryCondition {
    int Field = -1;
    int Operator = 0;
    std::string Operand;
};

// Whether record satisfies the query. test(value, operator, operand) decides one condition;
// the second condition is tested only when it can change the answer. Any conjunction other
// than the three above matches nothing.
template <typename ConditionTest>
bool RecordMatchesQuery(const CRecordValues& record, const CQueryCondition& first, int conjunction,
                        const CQueryCondition& second, ConditionTest&& test) {
    auto holds = [&](const CQueryCondition& c) {
        return test(record.Value(c.Field), c.Operator, c.Operand);
    };
    switch (conjunction) {
        case QueryOnlyFirst:
            return holds(first);
        case QueryAnd:
            return holds(first) && holds(second);
        case QueryOr:
            return holds(first) || holds(second);
        default:
            return false;
    }
}
