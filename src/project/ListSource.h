// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CancelToken.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"
#include "project/OdbcDsnReach.h"
#include "project/RecordStatus.h"

// A loaded list, whatever holds it: it knows how many records there are and reads each one's
// values on demand (a list file anew from disk, a database's rows from memory).
class IListSource {
public:
    virtual ~IListSource() = default;
    virtual int RecordCount() const = 0;
    // The values of record index (0 <= index < RecordCount()). A record whose bytes are gone
    // from a list file that shrank since loading reads as no values; a read that fails is a
    // failure, with values left empty.
    virtual CResult ReadValues(int index, std::vector<std::string>& values) const = 0;
    // The values of records first to first + count - 1, as ReadValues gives each; a source
    // that can read them in one go does. Every record has its entry; the first failure is
    // returned.
    virtual CResult ReadValuesRange(int first, int count,
                                    std::vector<std::vector<std::string>>& values) const {
        values.clear();
        CResult result;
        for (int index = first; index < first + count; ++index) {
            values.emplace_back();
            CResult read = ReadValues(index, values.back());
            if (read.Failed() && result.Ok())
                result = std::move(read);
        }
        return result;
    }
    // The records from first on whose values may together be longer than bytes, so that a
    // check of every value's length reads only those: every record, unless the source knows
    // how long each one is.
    virtual std::vector<int> RecordsLongerThan(std::size_t bytes, int first) const;
};

// Which list to load.
struct CListSpec {
    std::string Path;  // the list file, or the ODBC file DSN
    int Type = ListTypeNone;
    char Delimiter = 0;    // spreadsheet CSV: ',', ';' or '\t'; 0 finds it from the header
    std::string Password;  // ODBC: the login's password, when the DSN holds none
    // ODBC: the project's folder, and who confirms a data source outside it (OdbcDsnReach.h).
    std::string ProjectFolder;
    CDsnApproval ApproveDsn;
    // A list file's encoding by name (TextEncodingFromName); "" finds it from the file's
    // bytes (ListText.h).
    std::string Encoding;
    // ODBC: what cuts the waits for the database short.
    CCancelWait Cancel{nullptr};
};

// What loading a list gave.
struct CListLoad {
    std::unique_ptr<IListSource> Source;  // none when only the names were asked for
    std::vector<std::string> FieldNames;
    char Delimiter = 0;  // spreadsheet CSV: the delimiter the list was read with
    // A list file: the encoding it was read in, and the one its source's values and the
    // names are in until DecodeListValues makes them UTF-8 (none: they are).
    TextEncoding Encoding = TextEncoding::Utf8;
    std::optional<TextEncoding> ValueEncoding;
    bool Truncated = false;  // there were more than kMaxRecords records; the rest are left out
    CCoreText Warning;       // a doubt about the list worth telling, or empty
    CCoreText Notice;        // said once the list is loaded, or empty
    // Why the list cannot be read, its sentence naming the list; a success when it was read.
    // A read that fails at any step is such a failure, never the end of the list.
    CResult Result;

    bool Ok() const { return Result.Ok(); }
    static CListLoad Failure(CCoreText error, int number = 0) {
        CListLoad load;
        load.Result = CResult::Failure(ErrorKind::LocalFile, number, std::move(error));
        return load;
    }
    static CListLoad Failure(std::string error, int number = 0) {
        return Failure(CCoreText::Plain(std::move(error)), number);
    }
    // The read of the list path that failed at step (a TextId::ListReadStep... text): its
    // number, and a sentence naming the list, the step and the system's words.
    static CListLoad ReadFailure(const std::string& path, TextId step, const CResult& read);
};

// Loads the list where names: only its field names when namesOnly, else also its records.
CListLoad LoadListSource(const CListSpec& where, bool namesOnly);

// "The list file PATH cannot be read: reason." and the like, for every kind of list; a
// reason given as words is a reader's (FileReadReason) or comes from outside as it is.
CCoreText ListReadError(const std::string& path, const CCoreText& reason);
CCoreText ListReadError(const std::string& path, const std::string& reason);
