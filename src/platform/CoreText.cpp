// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CoreText.h"

#include <ostream>

// Turns a CCoreText into English in two stages: a switch yields the fixed wording for its TextId,
// and a single pass over that wording puts the arguments in the places %1 to %9. EnglishText joins
// the stages and calls itself for each argument first, so a text may hold other texts to any
// depth; a Plain text ends the descent with its own words. Many wordings are therefore fragments,
// in lower case and without a full stop, made to fit a place in a longer sentence. The number of a
// place is the position of the argument, so a change to the places here must go with a change
// wherever that id is built. No state is kept between calls, and the wordings are string literals
// that callers must not free.
const char* EnglishWording(TextId id) {
    // The switch has no default, so a compiler that warns about unhandled enumerators can name a
    // TextId that was added without a wording. A default would silence that warning, and the new
    // text would show up empty instead.
    switch (id) {
        // EnglishText returns a Plain text's own words before it asks for a wording, so this one
        // matters only to a direct caller of EnglishWording.
        case TextId::Plain:
            return "%1";
        case TextId::Count:
            return "";
        // The number stands alone: an argument of 7 becomes the Plain text "7" through
        // std::to_string, and the result is "7", without grouping or padding.
        case TextId::RecordIndex:
            return "%1";
        case TextId::SelectedCount:
            return "%1 Selected";
        case TextId::Untitled:
            return "Untitled";
        case TextId::Connecting:
            return "Connecting...";
        case TextId::StartingSend:
            return "Starting Send";
        // Places count from 1 in the order the values were given:
        // CCoreText(TextId::SendingProgress, 3, 10) gives "Sending 3 of 10". Swapping the two
        // values at the call would still compile and read "Sending 10 of 3".
        case TextId::SendingProgress:
            return "Sending %1 of %2";
        case TextId::SendingError:
            return "Sending %1 of %2 - Error %3";
        case TextId::SendingNotRecorded:
            return "Sending %1 of %2 - not recorded";
        case TextId::Complete:
            return "Complete";
        case TextId::TestMailSentTo:
            return "Test mail sent to %1";
        case TextId::TestMailNotSent:
            return "Test mail not sent";
        // Both places take whole texts, each on a line of its own. It suits the wordings that end
        // in a colon and have no place for what follows, such as SmtpRefused with the server's
        // reply beneath it.
        case TextId::SentenceAndReply:
            return "%1\n%2";
        // The compiler joins neighbouring string literals with nothing between them, so each piece
        // has to carry the space at its end: without the one after "not", the text would read
        // "notbeen".
        case TextId::SettingsIncomplete:
            return "Some settings, such as your SMTP server name and return address, have not "
                   "been configured.  Please configure these settings now.";
        // The \n is part of the text, so whatever shows it must cope with more than one line. The
        // last sentence relies on the question being put with the answers Yes and No.
        case TextId::RestartQuestion:
            return "Your last send operation did not complete.  Do you wish to start this send "
                   "from the beginning of the list?\nSelect Yes to start from beginning, select "
                   "No to continue.";
        // Filling a place cannot change the words around it, so one and many need an id each, and
        // the caller has to choose by the count. With 1 this reads "1 selected record has been
        // sent already"; with 5 the next id reads "5 selected records have been sent already".
        case TextId::SendOneAgainQuestion:
            return "%1 selected record has been sent already. Send them again?";
        case TextId::SendAgainQuestion:
            return "%1 selected records have been sent already. Send them again?";
        case TextId::UnknownPlaceholdersQuestion:
            return "The message holds placeholders that name no field of the list: %1. They "
                   "would go out as typed.\nDo you want to send it all the same?";
        case TextId::EmptySubjectQuestion:
            return "The message has no subject.\nDo you want to send it all the same?";
        case TextId::EmptyBodyQuestion:
            return "The message has no text.\nDo you want to send it all the same?";
        case TextId::EmptyMessageQuestion:
            return "The message has neither a subject nor a text.\nDo you want to send it "
                   "all the same?";
        case TextId::PasswordCommandFailedSmtp:
            return "The SMTP password command failed: %1";
        case TextId::TokenCommandFailedSmtp:
            return "The SMTP access token command failed: %1";
        case TextId::NoPasswordCommand:
            return "No password command is set.";
        case TextId::PasswordCommandNotStarted:
            return "The password command cannot be started: %1";
        case TextId::PasswordCommandNotWaited:
            return "The password command could not be waited for.";
        case TextId::PasswordCommandExitStatus:
            return "The password command failed (exit status %1).";
        case TextId::PasswordCommandSignal:
            return "The password command was ended by signal %1.";
        case TextId::PasswordCommandNoPassword:
            return "The password command printed no password.";
        // %1 is a complete text that says what is reached, put on the lines before the question.
        // It may have several lines itself, as ProjectReachesOutside and ProjectSendsCopies do.
        case TextId::AllowReachQuestion:
            return "%1\nA project from someone else could use this to read or change your "
                   "files, or to send your mail to others. Allow it for this project? Tavrolin "
                   "remembers a Yes for this project.";
        case TextId::ProjectReachesOutside:
            return "The project %1 uses what lies outside its folder %2:\n%3";
        case TextId::ProjectSendsCopies:
            return "The project %1 sends every mail to others besides its record:\n%2";
        case TextId::YesNotRemembered:
            return "Your yes cannot be remembered, as %1 cannot be written: you will be asked "
                   "again next time.";
        case TextId::ReachNotRemembered:
            return "What the project reaches beyond its folder cannot be remembered for it, as "
                   "%1 cannot be written: opening it will ask again.";
        case TextId::ErrorLoadingProject:
            return "Error loading project";
        case TextId::StatusFileShort:
            return "The status file %1 is missing or cut short: the selection and the statuses "
                   "of the records it lacks are lost.";
        case TextId::ListChangedSinceStatuses:
            return "The list file %1 has changed since the statuses were recorded: records may "
                   "have moved, so the selection and the statuses may not belong to them any "
                   "more. Select the records anew or clear the statuses; a run cannot continue "
                   "where the last one stopped.";
        case TextId::SaveOverList:
            return "Unable to save the project: %1 is its list file, which Tavrolin only reads.";
        case TextId::SaveFailed:
            return "Unable to save the project: %1 cannot be written.";
        // The limit is written into the sentence twice and takes no argument, so a change of the
        // limit in the code that reads lists has to be made here by hand too.
        case TextId::ListTooLong:
            return "The list has more than 32000 records; only the first 32000 are used.";
        case TextId::ListQueryUnordered:
            return "The query of the database list %1 has no ORDER BY, so record positions may "
                   "move between runs: a run that continues is refused when they did.";
        // The full stop after %2 belongs to this wording, so the reason must come without one.
        // With ListNotReadToEnd as the reason for a list a.csv the result is "The list a.csv
        // cannot be read: it could not be read to its end."
        case TextId::ListCannotBeRead:
            return "The list %1 cannot be read: %2.";
        case TextId::ListTypeUnknown:
            return "The list %1 cannot be read: its type (%2) is not one Tavrolin knows.";
        case TextId::ProjectNamesNoList:
            return "The project names no list file.";
        case TextId::ListTooLargeForUtf16:
            return "it is too large to be read as UTF-16 text";
        case TextId::ListNotReadToEnd:
            return "it could not be read to its end";
        // This and the next few reasons are bare phrases that fit between brackets, as in "The
        // message file m.txt cannot be read (not found); nothing was sent." A capital or a full
        // stop added here would end up in the middle of that sentence.
        case TextId::FileNotFound:
            return "not found";
        case TextId::FileNotRegular:
            return "not a regular file";
        case TextId::FileTooLarge:
            return "too large";
        case TextId::FileUnreadable:
            return "unreadable";
        case TextId::MessageFileUnreadable:
            return "The message file %1 cannot be read (%2); nothing was sent.";
        // The address reasons start with "it" and have no full stop, so they read on after an
        // address already named: "The test address "" is not usable: it is empty."
        // PreviewAddressFails can hold the same reasons in its brackets.
        case TextId::AddressEmpty:
            return "it is empty";
        case TextId::AddressLineBreak:
            return "it holds a line break or a NUL byte";
        // The 254 is fixed text, like the 5 in AddressFailsTest, and both are given in bytes
        // rather than characters. An address with letters outside ASCII reaches such a limit with
        // fewer characters than the number suggests.
        case TextId::AddressTooLong:
            return "it is longer than 254 bytes";
        case TextId::AddressNameOrBrackets:
            return "it holds a name or angle brackets, not the address alone";
        case TextId::AddressSeveral:
            return "it holds more than one address";
        case TextId::AddressQuotesOrComment:
            return "it holds quotes, a comment or a backslash";
        case TextId::AddressBlank:
            return "it holds a blank";
        case TextId::AddressFailsTest:
            return "it is shorter than 5 bytes, starts with no letter or digit, or lacks an @ or a "
                   "dot";
        case TextId::AddressNotPlainMailbox:
            return "it is not one plain mailbox (name@domain, no empty part between dots)";
        case TextId::TlsNoCertificate:
            return "the server sent no certificate";
        // A whole sentence with its own full stop, unlike the certificate reasons around it, which
        // are phrases to be set into another text.
        case TextId::TlsCaFileUnreadable:
            return "The CA file %1 could not be read.";
        case TextId::TlsIssuerUnknown:
            return "unable to get local issuer certificate";
        case TextId::TlsSelfSigned:
            return "self-signed certificate";
        case TextId::TlsSelfSignedInChain:
            return "self-signed certificate in certificate chain";
        case TextId::TlsExpired:
            return "certificate has expired";
        case TextId::TlsNotYetValid:
            return "certificate is not yet valid";
        case TextId::TlsHostnameMismatch:
            return "hostname mismatch";
        // The equals sign is plain text that follows the place. The lower bound is fixed in the
        // words while the upper one is an argument: with "Timeout" and 60 it reads "Timeout= must
        // be a number of seconds from 1 to 60".
        case TextId::DsnTimeoutOutOfRange:
            return "%1= must be a number of seconds from 1 to %2";
        case TextId::DsnNoOdbcSection:
            return "it is no ODBC file DSN, as it has no [ODBC] section";
        case TextId::DsnNoTableOrQuery:
            return "its [ODBC] section names no Table= and no Query=";
        case TextId::DsnTableAndQuery:
            return "its [ODBC] section names both a Table= and a Query=";
        case TextId::OdbcDatabaseFileMissing:
            return "the database file %1 does not exist";
        case TextId::OdbcReachNotConfirmed:
            return "it reaches %1, which was not confirmed for this project";
        case TextId::OdbcConnectionFailed:
            return "the connection failed: %1";
        case TextId::OdbcNotReadOnly:
            return "the database could not be made read-only: %1";
        case TextId::OdbcQueryFailed:
            return "the query failed: %1";
        case TextId::ListQuoteNeverClosed:
            return "In the list %1 the quoted value that opens in the record on line %2 is never "
                   "closed, so that record runs to the end of the file.";
        case TextId::ComposeFailedForRecord:
            return "The message for record %1 could not be composed.";
        // The colon at the end announces a reply, yet there is no place for it. The caller has to
        // add the reply itself, for example as the second argument of SentenceAndReply, with this
        // text as the first.
        case TextId::RecordRefusedByServer:
            return "The SMTP server refused the mail for record %1:";
        case TextId::ServerRefusesEveryRecipient:
            return "The SMTP server refused the recipient of record %1 for a reason that "
                   "holds for every recipient (it may want a login, or not relay mail from "
                   "this computer), so the run stopped there and the records it refused "
                   "stay unsent. Check the SMTP server, user and password in the settings. "
                   "The server replied:";
        case TextId::RecordNotSent:
            return "The mail for record %1 could not be sent: %2";
        case TextId::RunNotRecorded:
            return "The run stopped at record %1: its progress could not be written to the "
                   "status file or the project file. Nothing more was sent.";
        case TextId::ListChangedDuringRun:
            return "The list file %1 changed during the run: it stopped before record %2. Its "
                   "records may have moved; select them anew or clear the statuses before the next "
                   "run.";
        case TextId::ListChangedBeforeResume:
            return "The list file %1 has changed since the last run, so the run cannot continue "
                   "where that one stopped: select the records anew or clear the statuses "
                   "first.";
        // %2 names the step that failed and %3 says why. With ListReadStepNames as the step it
        // reads "The list a.csv cannot be read: reading its field names failed: ..." and, as no
        // full stop follows %3, the text ends just as the reason does.
        case TextId::ListReadFailed:
            return "The list %1 cannot be read: %2 failed: %3";
        // The step names have to be phrases that can stand before "failed:", because
        // ListReadFailed puts that word right behind them.
        case TextId::ListReadStepNames:
            return "reading its field names";
        case TextId::ListReadStepRecords:
            return "finding its records";
        case TextId::ListReadFailedDuringRun:
            return "The list %1 could not be read at record %2: %3. The run stopped there; that "
                   "record and the ones after it keep their statuses.";
        case TextId::ListLoadCancelled:
            return "The list %1 was not read: the connection to the data source was cancelled.";
        case TextId::ReadingListFromDatabase:
            return "Reading the list from the database...";
        case TextId::EmailFieldMissing:
            return "The list has no field named %1 (fields: %2). Choose the e-mail field in the "
                   "To: box; nothing was sent.";
        case TextId::EmailFieldNotChosen:
            return "No e-mail field is chosen for the list (fields: %1). Choose it in the To: box; "
                   "nothing was sent.";
        // The positions count from 0, and the text says so: a move from field 0 to field 2 means
        // from the first column to the third. Passing positions that count from 1 would make the
        // sentence untrue.
        case TextId::EmailFieldMoved:
            return "The e-mail field %1 has moved in the list, from field %2 to field %3 (counted "
                   "from 0); the project now takes the addresses from where it is.";
        case TextId::ValueTooLarge:
            return "Record %1 holds a value over 1 MiB in the field %2, more than a mail may "
                   "carry.";
        case TextId::SendLogNotOpened:
            return "The send log %1 cannot be written; nothing was sent. Turn logging off in "
                   "the settings, or make its folder writable.";
        case TextId::ProgressNotRecordable:
            return "The progress of the run cannot be recorded: the project or status file of "
                   "%1 cannot be written. Nothing was sent.";
        case TextId::StatusesNotWritten:
            return "The statuses of the run could not be written to the disk: %1.";
        case TextId::RunEndNotRecorded:
            return "The end of the run could not be recorded in the project file %1.";
        case TextId::SendLogLost:
            return "The send log %1 could not be written.";
        case TextId::WaitCancelled:
            return "The wait was cancelled.";
        case TextId::EveryConnectionEnded:
            return "Every connection to the SMTP server ended.";
        case TextId::RunInProgress:
            return "A send run is in progress.";
        case TextId::NoProjectOpen:
            return "No project is open.";
        case TextId::TestAddressUnusable:
            return "The test address \"%1\" is not usable: %2.";
        case TextId::NoSuchRecord:
            return "There is no record %1 in the list.";
        case TextId::RecordUnreadable:
            return "Record %1 cannot be read from the list file.";
        case TextId::TestMailMergeProblem:
            return "The test mail was not sent: %1";
        case TextId::ConnectionNotMade:
            return "The connection could not be made.";
        case TextId::TestMailNotComposed:
            return "The test mail could not be composed: %1";
        case TextId::TestMailNotLogged:
            return "The test mail was sent, but the send log could not be written.";
        case TextId::LockFileNotMade:
            return "The lock file %1 cannot be made: %2.";
        case TextId::LockFileNotLocked:
            return "The lock file %1 cannot be locked: %2.";
        case TextId::ProjectSentElsewhere:
            return "This project is being sent by another run; nothing was sent.";
        case TextId::ProjectSentByProcess:
            return "This project is being sent by another run (process %1); nothing was sent.";
        case TextId::OutboxNotCreated:
            return "The outbox folder %1 cannot be created.";
        case TextId::AddressHoldsLineBreak:
            return "The address holds a line break.";
        case TextId::RecipientHoldsLineBreak:
            return "The recipient address holds a line break.";
        case TextId::SenderNameHoldsLineBreak:
            return "The sender name holds a line break.";
        case TextId::ReturnAddressHoldsLineBreak:
            return "The return address holds a line break.";
        case TextId::SubjectHoldsLineBreak:
            return "The subject holds a line break.";
        case TextId::MessageIdHoldsLineBreak:
            return "The message id holds a line break.";
        case TextId::AttachmentNameHoldsLineBreak:
            return "The attachment file name holds a line break.";
        case TextId::HeaderLineHoldsLineBreak:
            return "The header line %1 holds a line break.";
        case TextId::CopyAddressUnusable:
            return "The %1 address \"%2\" is not usable.";
        case TextId::CopyNameHoldsLineBreak:
            return "A %1 name holds a line break.";
        case TextId::AttachmentOutsideFolder:
            return "The attachment file %1 is outside the project's folder (it comes from the "
                   "list).";
        case TextId::AttachmentUnreadable:
            return "The attachment file %1 cannot be read.";
        // The attachment reasons complete a sentence that ends in "is", so they are worded without
        // "it". Some say the same as the file reasons further up but have ids of their own, so
        // either set can be reworded or translated without touching the other.
        case TextId::AttachmentNotFound:
            return "not found";
        case TextId::AttachmentNotRegularFile:
            return "not a regular file";
        case TextId::AttachmentNotReadable:
            return "unreadable";
        // It takes an argument of its own and can still be one: with 25 it becomes "larger than 25
        // MB", and inside PreflightAttachment for a.pdf "The attachment file a.pdf is larger than
        // 25 MB."
        case TextId::AttachmentTooLarge:
            return "larger than %1 MB";
        case TextId::AttachmentFromListOutside:
            return "outside the project's folder (it comes from the list)";
        case TextId::PreflightAttachment:
            return "The attachment file %1 is %2.";
        // The record number comes first here, so the file and the reason move up to %2 and %3,
        // where PreflightAttachment has them at %1 and %2. Arguments made for one of the two ids
        // do not fit the other.
        case TextId::PreflightRecordAttachment:
            return "Record %1: the attachment file %2 is %3.";
        case TextId::PreflightSubjectUnsafe:
            return "The subject holds a line break or a NUL byte; it cannot go into a mail.";
        case TextId::PreflightSenderNameUnsafe:
            return "The sender's name holds a line break or a NUL byte; it cannot go into a mail.";
        case TextId::PreflightReturnAddressUnsafe:
            return "The return address holds a line break or a NUL byte; it cannot go into a mail.";
        // No full stop follows %2, because the header texts that fit here, such as
        // HeaderLineHoldsLineBreak, are sentences that bring their own.
        case TextId::PreflightRecordHeader:
            return "Record %1: %2";
        case TextId::UnsubscribeTargetUnusable:
            return "The header line %1 may hold only https:, http: or mailto: links, each in angle "
                   "brackets and separated by commas; a list value that stands for a whole link "
                   "must be an https: or mailto: link without blanks, \"<\", \">\" or commas.";
        case TextId::ListIdUnusable:
            return "The header line %1 must be a name and an id with a dot in angle brackets, such "
                   "as \"News <news.example.org>\".";
        case TextId::OneClickWithoutHttps:
            return "The header line %1 asks for unsubscribing with one click, which needs "
                   "\"List-Unsubscribe=One-Click\" and an https: link in List-Unsubscribe.";
        // 998 bytes is the longest line that the Internet mail format allows, not counting the
        // line end. Folding can only break a line at a blank, so one long link cannot be made to
        // fit.
        case TextId::HeaderLineTooLong:
            return "The header line %1 cannot be folded into lines of at most 998 bytes: a link or "
                   "id in it is too long.";
        // The problem is put before a semicolon and so must not end in a full stop.
        // HtmlPlaceholderUnsafe is worded that way, with a capital at the start and an open end.
        case TextId::PreflightMergeProblem:
            return "%1; nothing was sent.";
        case TextId::NothingWasSent:
            return "Nothing was sent:";
        // It joins two texts, and nesting it joins more: LineAfterLine(LineAfterLine(a, b), c)
        // gives a, b and c on three lines. Each further line adds a level to the recursion in
        // EnglishText, so a long list built this way needs a bound; AndMoreProblems can close a
        // list that was cut.
        case TextId::LineAfterLine:
            return "%1\n%2";
        case TextId::AndMoreProblems:
            return "... and %1 more.";
        case TextId::OutboxFileNotWritten:
            return "The outbox file %1 cannot be written: %2";
        case TextId::NoMessageHandedOver:
            return "No message was handed over.";
        case TextId::SmtpRefused:
            return "The SMTP server refused:";
        case TextId::SmtpReplyUnreadable:
            // Only the colon between %1 and %2 is fixed, which gives the usual form host:port. The
            // same two arguments lead in the other texts with "%1:%2", and what the server was
            // answering or said follows from %3 on.
            return "The SMTP server %1:%2 sent a reply that cannot be read, in answer to %3.";
        case TextId::SmtpNoAnswer:
            return "The SMTP server %1:%2 did not answer %3 within %4 s.";
        case TextId::UnableToContactHost:
            return "Unable to contact local host %1";
        case TextId::ErrorCreatingSocket:
            return "Error creating socket";
        case TextId::SocketConnectFailed:
            return "Socket connect failed";
        case TextId::SmtpRefusedConnection:
            return "The SMTP server refused the connection:";
        case TextId::SmtpNoStartTls:
            return "The SMTP server %1 does not offer STARTTLS; nothing was sent.";
        case TextId::SmtpUnencrypted:
            return "The SMTP server %1 offers no encryption: the mail goes unencrypted.";
        case TextId::SecureConnectionFailed:
            return "The secure connection to %1 could not be made: %2";
        // The full stop after %2 divides the reason from the fingerprint, so the reason must bring
        // none: with TlsExpired it reads "could not be made: certificate has expired. The server's
        // certificate has ...". In SecureConnectionFailed the reason ends the text instead.
        case TextId::SecureConnectionFailedFingerprint:
            return "The secure connection to %1 could not be made: %2. The server's certificate "
                   "has the SHA-256 fingerprint %3.";
        // The places keep the order of SecureConnectionFailedFingerprint: host, reason,
        // fingerprint. The outcome differs, though: there the connection failed, while here the
        // mail still goes, which the words tie to no password being sent.
        case TextId::CertificateUnverified:
            return "The certificate of %1 could not be verified (%2); the mail goes encrypted "
                   "all the same, as no password is sent. SHA-256 fingerprint: %3.";
        case TextId::SmtpRefusedGreeting:
            return "The SMTP server refused the greeting:";
        case TextId::SmtpRefusedStartTls:
            return "The SMTP server refused STARTTLS:";
        case TextId::SmtpDataBeforeTls:
            return "The SMTP server %1 sent data before the secure connection was made; the "
                   "connection was closed.";
        case TextId::SmtpRefusedToken:
            return "The SMTP server refused the access token:";
        case TextId::SmtpRefusedTokenDetail:
            return "The SMTP server refused the access token (%1):";
        case TextId::NoSecureLogin:
            return "The SMTP server offers no secure connection; the password is not sent.";
        case TextId::NoLoginMethod:
            return "The SMTP server offers no login method that Tavrolin supports (PLAIN or "
                   "LOGIN).";
        case TextId::LoginMethodNotOffered:
            return "The SMTP server does not offer the login method %1 (SMTPAuth).";
        case TextId::SmtpRefusedLogin:
            return "The SMTP server refused the login:";
        case TextId::SmtpRefusedCopy:
            return "The SMTP server refused the copy recipient %1:";
        // Here the reason supplies the full stop, the reverse of ListCannotBeRead.
        // ProjectFileMissing gives "Error loading project p: the file does not exist.", and
        // ProjectFileUnreadable nests an error string one level deeper before its own full stop.
        case TextId::ErrorLoadingProjectBecause:
            return "Error loading project %1: %2";
        case TextId::ProjectFileMissing:
            return "the file does not exist.";
        case TextId::ProjectFileUnreadable:
            return "the file cannot be read: %1.";
        case TextId::NotATavrolinProject:
            return "it is not a Tavrolin project.";
        case TextId::SmtpRefusedReset:
            return "The SMTP server refused RSET.";
        case TextId::SmtpReplyAnswersNothing:
            return "The SMTP server %1:%2 sent a reply that answers no command sent (\"%3\"): its "
                   "replies no longer match the commands, so the connection was ended.";
        case TextId::SmtpTookRefusedEnvelope:
            return "The SMTP server %1:%2 refused the envelope of a mail and then took its text "
                   "(\"%3\"): whether the mail went out is unknown.";
        // The Ending texts are short labels that fit the first place of SendSummary and
        // DryRunSummary, before the colon: "Paused: 40 sent, ...".
        case TextId::EndingDryRunComplete:
            return "Dry run complete";
        case TextId::EndingPaused:
            return "Paused";
        case TextId::EndingLimitReached:
            return "Limit reached";
        case TextId::EndingNotStarted:
            return "Not started";
        case TextId::EndingNotConnected:
            return "Not connected";
        case TextId::EndingStopped:
            return "Stopped";
        // DryRunSummary has the same six places in the same order and differs only in "written"
        // for "sent", so one set of arguments serves both. Keep the two in step when a count is
        // added or moved.
        case TextId::SendSummary:
            return "%1: %2 sent, %3 bad address, %4 paused, %5 left, %6";
        case TextId::DryRunSummary:
            return "%1: %2 written, %3 bad address, %4 paused, %5 left, %6";
        case TextId::InFlightQuestion:
            return "When the last run ended, the server had not yet answered for the mails of "
                   "these records, so they may have reached their recipients: %1.\nSend them "
                   "again? Select No to record them as sent instead.";
        case TextId::InFlightNotSentAgain:
            return "The mails of these records were on their way when the last run ended, "
                   "without the server's answer; they are recorded as sent and were not sent "
                   "again: %1.";
        // These three pieces build a list of records by nesting: RecordSpan(3, 5) gives "3-5",
        // ItemAfterItem of that and 9 gives "3-5, 9", and RecordsAndMore of that and 12 gives
        // "3-5, 9 and 12 more". The result can fill %1 of InFlightQuestion.
        case TextId::RecordSpan:
            return "%1-%2";
        case TextId::ItemAfterItem:
            return "%1, %2";
        case TextId::RecordsAndMore:
            return "%1 and %2 more";
        case TextId::MailTooLarge:
            return "The largest mail of this run (about %1 KB with its attachments) is larger "
                   "than the server takes (%2 KB); nothing was sent.";
        case TextId::WireWith8BitMime:
            return "The mail as sent to a server with 8BITMIME.";
        case TextId::WireWithout8BitMime:
            return "The mail as sent to a server without 8BITMIME.";
        case TextId::FilesWithout8BitMime:
            return "Each file holds its mail as sent to a server without 8BITMIME.";
        case TextId::NoGreetingTryTls:
            return "%1 port %2 sent no SMTP greeting: if this port speaks TLS from the start "
                   "(465), use --security tls";
        case TextId::PlainSmtpTryStartTls:
            return "%1 port %2: this port speaks plain SMTP first: use --security starttls";
        case TextId::StatusFileNotWritten:
            return "The status file %1 cannot be written: %2.";
        case TextId::StatusFileNotRead:
            return "The status file %1 cannot be read: %2.";
        case TextId::StatusFileNotSynced:
            return "The status file %1 cannot be synced: %2.";
        case TextId::StatusFileNotRegular:
            return "The status file %1 is not a regular file.";
        case TextId::ProjectNamesNoStatusFile:
            return "The project names no status file.";
        case TextId::RecordHasNoStatus:
            return "Record %1 has no status.";
        case TextId::InFlightFileNotRead:
            return "The in-flight file %1 cannot be read: %2.";
        case TextId::InFlightFileNotWritten:
            return "The in-flight file %1 cannot be written: %2.";
        case TextId::InFlightFileNotRemoved:
            return "The in-flight file %1 cannot be removed: %2.";
        case TextId::InFlightFileNotSynced:
            return "The in-flight file %1 cannot be synced: %2.";
        case TextId::ProjectFileNotWritten:
            return "%1 cannot be written: %2";
        case TextId::ProjectValueHoldsLineBreak:
            return "%1 cannot hold a value with a line break.";
        case TextId::RecordFileNotWritten:
            return "The record file %1 cannot be written: %2.";
        case TextId::ListEncodingUnknown:
            return "its encoding \"%1\" (DBEncoding) is none of utf-8, utf-16le, utf-16be and "
                   "windows-1252";
        case TextId::TemporaryFileNotWritten:
            return "no temporary file could be written";
        case TextId::TablesNotListed:
            return "The tables cannot be listed: %1.";
        // The square brackets are literal and show the placeholder as it is typed in the message;
        // %2 says where it stands. With "Name" and HtmlInsideElement for "script" it reads "the
        // placeholder [[Name]] inside a <script> element, where no list value can be put safely".
        case TextId::HtmlPlaceholderUnsafe:
            return "The message's HTML has the placeholder [[%1]] %2, where no list value can be "
                   "put safely";
        case TextId::HtmlInMarkup:
            return "in the HTML's markup";
        case TextId::HtmlInTagName:
            return "in the name of a tag";
        case TextId::HtmlInAttributeNameOf:
            return "in an attribute name of %1";
        // The place takes a noun phrase with its article, which the HtmlMarkup texts below
        // provide: HtmlMarkupStartTag for "a" makes "the <a> tag", and this makes "inside the <a>
        // tag".
        case TextId::HtmlInside:
            return "inside %1";
        case TextId::HtmlInDoctype:
            return "in the doctype";
        case TextId::HtmlAfterUnknownReference:
            return "after the character reference %1, which names no character";
        case TextId::HtmlInsideElement:
            return "inside a <%1> element";
        case TextId::HtmlRightAfterTagOpen:
            return "right after a \"<\"";
        // The attribute comes first and the element second: "href" and "a" give "in the href
        // attribute of <a>".
        case TextId::HtmlInAttribute:
            return "in the %1 attribute of <%2>";
        case TextId::HtmlInMetaContent:
            return "in the content attribute of <meta http-equiv=\"%1\">";
        case TextId::HtmlInsideReference:
            return "inside a character reference %1";
        case TextId::HtmlInSchemeAddress:
            return "in a %1: address %2";
        case TextId::CssRunsScript:
            return "inside CSS that runs or loads script";
        case TextId::CssInFunctionName:
            return "in the name of a CSS function";
        case TextId::HtmlMarkupComment:
            return "a comment";
        case TextId::HtmlMarkupCdata:
            return "a CDATA section";
        case TextId::HtmlMarkupTag:
            return "a tag";
        case TextId::HtmlMarkupStartTag:
            return "the <%1> tag";
        case TextId::HtmlMarkupEndTag:
            return "the end tag </%1>";
        // Closes a problem worded without a full stop, so that the same problem can stand alone
        // here or go on with "; nothing was sent." in PreflightMergeProblem.
        case TextId::ProblemSentence:
            return "%1.";
        case TextId::CssCommentOrEscape:
            return "where the CSS holds a comment or an escape";
        case TextId::OdbcTableNameEmptyPart:
            return "its Table= \"%1\" has an empty name before or after a '.'";
        // The driver names carry their article because they follow "does not pass on to" in
        // DsnKeyNotPassedOn. In OdbcUnknownDriver the "it" refers back to Tavrolin in that
        // sentence.
        case TextId::OdbcSqliteDriver:
            return "the SQLite driver";
        case TextId::OdbcPostgresDriver:
            return "the PostgreSQL driver";
        case TextId::OdbcMariaDbDriver:
            return "the MariaDB/MySQL driver";
        case TextId::OdbcUnknownDriver:
            return "a driver of a kind it does not know";
        case TextId::DsnKeyNotPassedOn:
            return "its [ODBC] section has the key %1=, which Tavrolin does not pass on to %2";
        case TextId::DsnKeyTwice:
            return "its [ODBC] section has the key %1= twice";
        case TextId::DsnKeysSameSetting:
            return "its [ODBC] section has both %1= and %2=, which name the same setting";
        case TextId::DsnValueNotPlainWord:
            return "the value of its key %1= is not a plain word";
        // An address reason goes in the brackets: with "a b" and AddressBlank it reads: The
        // address "a b" fails the address test (it holds a blank): the record would be marked a
        // bad address.
        case TextId::PreviewAddressFails:
            return "The address \"%1\" fails the address test (%2): the record would be marked a "
                   "bad address.";
    }
    // Reached when the id holds a value that matches no case, for instance one cast from a number.
    // The caller gets an empty string rather than a null pointer, so making a string_view of the
    // result stays valid; the arguments of such a text are dropped.
    return "";
}

// Walks the wording once and builds a new string, leaving both inputs untouched. Arguments without
// a place are ignored, and a place that occurs twice is filled twice.
std::string FillPlaces(std::string_view wording, const std::vector<std::string>& arguments) {
    std::string filled;
    // The wording's length is only a first guess: the string grows when the arguments are longer
    // than the two characters of the places they replace.
    filled.reserve(wording.size());
    for (std::size_t i = 0; i < wording.size(); ++i) {
        const char c = wording[i];
        // The bound is tested before the next character is read, so a "%" at the very end is
        // copied as it is. One digit from 1 to 9 makes a place: "%0" and "100% sure" pass through
        // unchanged, and "%12" is place 1 followed by a "2". A wording therefore cannot have more
        // than nine places.
        if (c == '%' && i + 1 < wording.size() && wording[i + 1] >= '1' && wording[i + 1] <= '9') {
            // Places count from 1 and the vector from 0, so "%1" gives '1' - '1' = 0, the first
            // argument. The test above keeps the difference from 0 to 8, so the cast to an
            // unsigned type cannot wrap.
            const std::size_t place = static_cast<std::size_t>(wording[i + 1] - '1');
            // When the argument is lacking, control falls through to the plain copy: the "%" is
            // added now and the digit in the next round. "%1 of %2" with the one argument "3"
            // gives "3 of %2".
            if (place < arguments.size()) {
                filled += arguments[place];
                // Steps over the digit, and the loop's own increment then goes past it; without
                // this the digit would be printed after the argument, as "33" for "%3" filled with
                // "3".
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

// The recursion goes as deep as the texts are nested. Since a CCoreText holds its arguments by
// value, it cannot contain itself, so the descent always ends.
std::string EnglishText(const CCoreText& text) {
    // This test has to come first: words from outside may hold a "%1" of their own, and they must
    // not pass through FillPlaces as a wording. It also ends the recursion, because numbers and
    // strings given as arguments were stored as Plain texts.
    if (text.Id == TextId::Plain)
        return text.Text;
    std::vector<std::string> arguments;
    arguments.reserve(text.Arguments().size());
    // Each argument is worded completely before the outer text is filled, and the order is kept,
    // as FillPlaces finds an argument by its position alone.
    for (const CCoreText& argument : text.Arguments())
        arguments.push_back(EnglishText(argument));
    return FillPlaces(EnglishWording(text.Id), arguments);
}

// The whole text is put together first and written as one string, so a field width set on the
// stream applies to all of it and not to its first piece. The stream is returned so that further
// output can be chained.
std::ostream& operator<<(std::ostream& out, const CCoreText& text) {
    return out << EnglishText(text);
}
