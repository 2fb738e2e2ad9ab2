// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CoreTexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct CCoreWording {
    TextId Id;
    const char* Source;
};

// Every text of the core in its English wording, for lupdate and tr(); the core's own table
// (EnglishWording) words them the same, and the tests hold the two together.
const CCoreWording kCoreWordings[] = {
    {TextId::RecordIndex, QT_TRANSLATE_NOOP("CoreText", "%1")},
    {TextId::SelectedCount, QT_TRANSLATE_NOOP("CoreText", "%1 Selected")},
    {TextId::Untitled, QT_TRANSLATE_NOOP("CoreText", "Untitled")},
    {TextId::Connecting, QT_TRANSLATE_NOOP("CoreText", "Connecting...")},
    {TextId::StartingSend, QT_TRANSLATE_NOOP("CoreText", "Starting Send")},
    {TextId::SendingProgress, QT_TRANSLATE_NOOP("CoreText", "Sending %1 of %2")},
    {TextId::SendingError, QT_TRANSLATE_NOOP("CoreText", "Sending %1 of %2 - Error %3")},
    {TextId::SendingNotRecorded, QT_TRANSLATE_NOOP("CoreText", "Sending %1 of %2 - not recorded")},
    {TextId::Complete, QT_TRANSLATE_NOOP("CoreText", "Complete")},
    {TextId::TestMailSentTo, QT_TRANSLATE_NOOP("CoreText", "Test mail sent to %1")},
    {TextId::TestMailNotSent, QT_TRANSLATE_NOOP("CoreText", "Test mail not sent")},
    {TextId::SentenceAndReply, QT_TRANSLATE_NOOP("CoreText", "%1\n%2")},
    {TextId::SettingsIncomplete,
     QT_TRANSLATE_NOOP("CoreText",
                       "Some settings, such as your SMTP server name and return address, have not "
                       "been configured.  Please configure these settings now.")},
    {TextId::RestartQuestion,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "Your last send operation did not complete.  Do you wish to start this send "
         "from the beginning of the list?\nSelect Yes to start from beginning, select "
         "No to continue.")},
    {TextId::SendOneAgainQuestion,
     QT_TRANSLATE_NOOP("CoreText", "%1 selected record has been sent already. Send them again?")},
    {TextId::SendAgainQuestion,
     QT_TRANSLATE_NOOP("CoreText", "%1 selected records have been sent already. Send them again?")},
    {TextId::UnknownPlaceholdersQuestion,
     QT_TRANSLATE_NOOP("CoreText",
                       "The message holds placeholders that name no field of the list: %1. They "
                       "would go out as typed.\nDo you want to send it all the same?")},
    {TextId::EmptySubjectQuestion,
     QT_TRANSLATE_NOOP("CoreText",
                       "The message has no subject.\nDo you want to send it all the same?")},
    {TextId::EmptyBodyQuestion,
     QT_TRANSLATE_NOOP("CoreText",
                       "The message has no text.\nDo you want to send it all the same?")},
    {TextId::EmptyMessageQuestion,
     QT_TRANSLATE_NOOP("CoreText",
                       "The message has neither a subject nor a text.\nDo you want to send it "
                       "all the same?")},
    {TextId::PasswordCommandFailedSmtp,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP password command failed: %1")},
    {TextId::TokenCommandFailedSmtp,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP access token command failed: %1")},
    {TextId::NoPasswordCommand, QT_TRANSLATE_NOOP("CoreText", "No password command is set.")},
    {TextId::PasswordCommandNotStarted,
     QT_TRANSLATE_NOOP("CoreText", "The password command cannot be started: %1")},
    {TextId::PasswordCommandNotWaited,
     QT_TRANSLATE_NOOP("CoreText", "The password command could not be waited for.")},
    {TextId::PasswordCommandExitStatus,
     QT_TRANSLATE_NOOP("CoreText", "The password command failed (exit status %1).")},
    {TextId::PasswordCommandSignal,
     QT_TRANSLATE_NOOP("CoreText", "The password command was ended by signal %1.")},
    {TextId::PasswordCommandNoPassword,
     QT_TRANSLATE_NOOP("CoreText", "The password command printed no password.")},
    {TextId::AllowReachQuestion,
     QT_TRANSLATE_NOOP("CoreText",
                       "%1\nA project from someone else could use this to read or change your "
                       "files, or to send your mail to others. Allow it for this project? Tavrolin "
                       "remembers a Yes for this project.")},
    {TextId::ProjectReachesOutside,
     QT_TRANSLATE_NOOP("CoreText", "The project %1 uses what lies outside its folder %2:\n%3")},
    {TextId::ProjectSendsCopies,
     QT_TRANSLATE_NOOP("CoreText",
                       "The project %1 sends every mail to others besides its record:\n%2")},
    {TextId::YesNotRemembered,
     QT_TRANSLATE_NOOP("CoreText",
                       "Your yes cannot be remembered, as %1 cannot be written: you will be asked "
                       "again next time.")},
    {TextId::ReachNotRemembered,
     QT_TRANSLATE_NOOP("CoreText",
                       "What the project reaches beyond its folder cannot be remembered for it, as "
                       "%1 cannot be written: opening it will ask again.")},
    {TextId::ErrorLoadingProject, QT_TRANSLATE_NOOP("CoreText", "Error loading project")},
    {TextId::StatusFileShort,
     QT_TRANSLATE_NOOP("CoreText",
                       "The status file %1 is missing or cut short: the selection and the statuses "
                       "of the records it lacks are lost.")},
    {TextId::ListChangedSinceStatuses,
     QT_TRANSLATE_NOOP("CoreText",
                       "The list file %1 has changed since the statuses were recorded: records may "
                       "have moved, so the selection and the statuses may not belong to them any "
                       "more. Select the records anew or clear the statuses; a run cannot continue "
                       "where the last one stopped.")},
    {TextId::SaveOverList,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "Unable to save the project: %1 is its list file, which Tavrolin only reads.")},
    {TextId::SaveFailed,
     QT_TRANSLATE_NOOP("CoreText", "Unable to save the project: %1 cannot be written.")},
    {TextId::ListTooLong,
     QT_TRANSLATE_NOOP("CoreText",
                       "The list has more than 32000 records; only the first 32000 are used.")},
    {TextId::ListQueryUnordered,
     QT_TRANSLATE_NOOP("CoreText",
                       "The query of the database list %1 has no ORDER BY, so record positions may "
                       "move between runs: a run that continues is refused when they did.")},
    {TextId::ListCannotBeRead, QT_TRANSLATE_NOOP("CoreText", "The list %1 cannot be read: %2.")},
    {TextId::ListTypeUnknown,
     QT_TRANSLATE_NOOP("CoreText",
                       "The list %1 cannot be read: its type (%2) is not one Tavrolin knows.")},
    {TextId::ProjectNamesNoList, QT_TRANSLATE_NOOP("CoreText", "The project names no list file.")},
    {TextId::ListTooLargeForUtf16,
     QT_TRANSLATE_NOOP("CoreText", "it is too large to be read as UTF-16 text")},
    {TextId::ListNotReadToEnd, QT_TRANSLATE_NOOP("CoreText", "it could not be read to its end")},
    {TextId::FileNotFound, QT_TRANSLATE_NOOP("CoreText", "not found")},
    {TextId::FileNotRegular, QT_TRANSLATE_NOOP("CoreText", "not a regular file")},
    {TextId::FileTooLarge, QT_TRANSLATE_NOOP("CoreText", "too large")},
    {TextId::FileUnreadable, QT_TRANSLATE_NOOP("CoreText", "unreadable")},
    {TextId::MessageFileUnreadable,
     QT_TRANSLATE_NOOP("CoreText", "The message file %1 cannot be read (%2); nothing was sent.")},
    {TextId::AddressEmpty, QT_TRANSLATE_NOOP("CoreText", "it is empty")},
    {TextId::AddressLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "it holds a line break or a NUL byte")},
    {TextId::AddressTooLong, QT_TRANSLATE_NOOP("CoreText", "it is longer than 254 bytes")},
    {TextId::AddressNameOrBrackets,
     QT_TRANSLATE_NOOP("CoreText", "it holds a name or angle brackets, not the address alone")},
    {TextId::AddressSeveral, QT_TRANSLATE_NOOP("CoreText", "it holds more than one address")},
    {TextId::AddressQuotesOrComment,
     QT_TRANSLATE_NOOP("CoreText", "it holds quotes, a comment or a backslash")},
    {TextId::AddressBlank, QT_TRANSLATE_NOOP("CoreText", "it holds a blank")},
    {TextId::AddressFailsTest,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "it is shorter than 5 bytes, starts with no letter or digit, or lacks an @ or a dot")},
    {TextId::AddressNotPlainMailbox,
     QT_TRANSLATE_NOOP("CoreText",
                       "it is not one plain mailbox (name@domain, no empty part between dots)")},
    {TextId::TlsNoCertificate, QT_TRANSLATE_NOOP("CoreText", "the server sent no certificate")},
    {TextId::TlsCaFileUnreadable,
     QT_TRANSLATE_NOOP("CoreText", "The CA file %1 could not be read.")},
    {TextId::TlsIssuerUnknown,
     QT_TRANSLATE_NOOP("CoreText", "unable to get local issuer certificate")},
    {TextId::TlsSelfSigned, QT_TRANSLATE_NOOP("CoreText", "self-signed certificate")},
    {TextId::TlsSelfSignedInChain,
     QT_TRANSLATE_NOOP("CoreText", "self-signed certificate in certificate chain")},
    {TextId::TlsExpired, QT_TRANSLATE_NOOP("CoreText", "certificate has expired")},
    {TextId::TlsNotYetValid, QT_TRANSLATE_NOOP("CoreText", "certificate is not yet valid")},
    {TextId::TlsHostnameMismatch, QT_TRANSLATE_NOOP("CoreText", "hostname mismatch")},
    {TextId::DsnTimeoutOutOfRange,
     QT_TRANSLATE_NOOP("CoreText", "%1= must be a number of seconds from 1 to %2")},
    {TextId::DsnNoOdbcSection,
     QT_TRANSLATE_NOOP("CoreText", "it is no ODBC file DSN, as it has no [ODBC] section")},
    {TextId::DsnNoTableOrQuery,
     QT_TRANSLATE_NOOP("CoreText", "its [ODBC] section names no Table= and no Query=")},
    {TextId::DsnTableAndQuery,
     QT_TRANSLATE_NOOP("CoreText", "its [ODBC] section names both a Table= and a Query=")},
    {TextId::OdbcDatabaseFileMissing,
     QT_TRANSLATE_NOOP("CoreText", "the database file %1 does not exist")},
    {TextId::OdbcReachNotConfirmed,
     QT_TRANSLATE_NOOP("CoreText", "it reaches %1, which was not confirmed for this project")},
    {TextId::OdbcConnectionFailed, QT_TRANSLATE_NOOP("CoreText", "the connection failed: %1")},
    {TextId::OdbcNotReadOnly,
     QT_TRANSLATE_NOOP("CoreText", "the database could not be made read-only: %1")},
    {TextId::OdbcQueryFailed, QT_TRANSLATE_NOOP("CoreText", "the query failed: %1")},
    {TextId::ListQuoteNeverClosed,
     QT_TRANSLATE_NOOP("CoreText",
                       "In the list %1 the quoted value that opens in the record on line %2 is "
                       "never closed, so that record runs to the end of the file.")},
    {TextId::ComposeFailedForRecord,
     QT_TRANSLATE_NOOP("CoreText", "The message for record %1 could not be composed.")},
    {TextId::RecordRefusedByServer,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the mail for record %1:")},
    {TextId::ServerRefusesEveryRecipient,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server refused the recipient of record %1 for a reason that "
                       "holds for every recipient (it may want a login, or not relay mail from "
                       "this computer), so the run stopped there and the records it refused "
                       "stay unsent. Check the SMTP server, user and password in the settings. "
                       "The server replied:")},
    {TextId::RecordNotSent,
     QT_TRANSLATE_NOOP("CoreText", "The mail for record %1 could not be sent: %2")},
    {TextId::RunNotRecorded,
     QT_TRANSLATE_NOOP("CoreText",
                       "The run stopped at record %1: its progress could not be written to the "
                       "status file or the project file. Nothing more was sent.")},
    {TextId::ListChangedDuringRun,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The list file %1 changed during the run: it stopped before record %2. Its "
         "records may have moved; select them anew or clear the statuses before the next run.")},
    {TextId::ListChangedBeforeResume,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The list file %1 has changed since the last run, so the run cannot continue "
         "where that one stopped: select the records anew or clear the statuses "
         "first.")},
    {TextId::ListReadFailed,
     QT_TRANSLATE_NOOP("CoreText", "The list %1 cannot be read: %2 failed: %3")},
    {TextId::ListReadStepNames, QT_TRANSLATE_NOOP("CoreText", "reading its field names")},
    {TextId::ListReadStepRecords, QT_TRANSLATE_NOOP("CoreText", "finding its records")},
    {TextId::ListReadFailedDuringRun,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The list %1 could not be read at record %2: %3. The run stopped there; that "
         "record and the ones after it keep their statuses.")},
    {TextId::ListLoadCancelled,
     QT_TRANSLATE_NOOP("CoreText",
                       "The list %1 was not read: the connection to the data source was "
                       "cancelled.")},
    {TextId::ReadingListFromDatabase,
     QT_TRANSLATE_NOOP("CoreText", "Reading the list from the database...")},
    {TextId::EmailFieldMissing,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The list has no field named %1 (fields: %2). Choose the e-mail field in the "
         "To: box; nothing was sent.")},
    {TextId::EmailFieldNotChosen,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "No e-mail field is chosen for the list (fields: %1). Choose it in the To: box; "
         "nothing was sent.")},
    {TextId::EmailFieldMoved,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The e-mail field %1 has moved in the list, from field %2 to field %3 (counted "
         "from 0); the project now takes the addresses from where it is.")},
    {TextId::ValueTooLarge,
     QT_TRANSLATE_NOOP("CoreText",
                       "Record %1 holds a value over 1 MiB in the field %2, more than a mail may "
                       "carry.")},
    {TextId::SendLogNotOpened,
     QT_TRANSLATE_NOOP("CoreText",
                       "The send log %1 cannot be written; nothing was sent. Turn logging off in "
                       "the settings, or make its folder writable.")},
    {TextId::ProgressNotRecordable,
     QT_TRANSLATE_NOOP("CoreText",
                       "The progress of the run cannot be recorded: the project or status file of "
                       "%1 cannot be written. Nothing was sent.")},
    {TextId::StatusesNotWritten,
     QT_TRANSLATE_NOOP("CoreText",
                       "The statuses of the run could not be written to the disk: %1.")},
    {TextId::RunEndNotRecorded,
     QT_TRANSLATE_NOOP("CoreText",
                       "The end of the run could not be recorded in the project file %1.")},
    {TextId::SendLogLost, QT_TRANSLATE_NOOP("CoreText", "The send log %1 could not be written.")},
    {TextId::WaitCancelled, QT_TRANSLATE_NOOP("CoreText", "The wait was cancelled.")},
    {TextId::EveryConnectionEnded,
     QT_TRANSLATE_NOOP("CoreText", "Every connection to the SMTP server ended.")},
    {TextId::RunInProgress, QT_TRANSLATE_NOOP("CoreText", "A send run is in progress.")},
    {TextId::NoProjectOpen, QT_TRANSLATE_NOOP("CoreText", "No project is open.")},
    {TextId::TestAddressUnusable,
     QT_TRANSLATE_NOOP("CoreText", "The test address \"%1\" is not usable: %2.")},
    {TextId::NoSuchRecord, QT_TRANSLATE_NOOP("CoreText", "There is no record %1 in the list.")},
    {TextId::RecordUnreadable,
     QT_TRANSLATE_NOOP("CoreText", "Record %1 cannot be read from the list file.")},
    {TextId::TestMailMergeProblem, QT_TRANSLATE_NOOP("CoreText", "The test mail was not sent: %1")},
    {TextId::ConnectionNotMade, QT_TRANSLATE_NOOP("CoreText", "The connection could not be made.")},
    {TextId::TestMailNotComposed,
     QT_TRANSLATE_NOOP("CoreText", "The test mail could not be composed: %1")},
    {TextId::TestMailNotLogged,
     QT_TRANSLATE_NOOP("CoreText",
                       "The test mail was sent, but the send log could not be written.")},
    {TextId::LockFileNotMade,
     QT_TRANSLATE_NOOP("CoreText", "The lock file %1 cannot be made: %2.")},
    {TextId::LockFileNotLocked,
     QT_TRANSLATE_NOOP("CoreText", "The lock file %1 cannot be locked: %2.")},
    {TextId::ProjectSentElsewhere,
     QT_TRANSLATE_NOOP("CoreText", "This project is being sent by another run; nothing was sent.")},
    {TextId::ProjectSentByProcess,
     QT_TRANSLATE_NOOP(
         "CoreText", "This project is being sent by another run (process %1); nothing was sent.")},
    {TextId::OutboxNotCreated,
     QT_TRANSLATE_NOOP("CoreText", "The outbox folder %1 cannot be created.")},
    {TextId::AddressHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The address holds a line break.")},
    {TextId::RecipientHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The recipient address holds a line break.")},
    {TextId::SenderNameHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The sender name holds a line break.")},
    {TextId::ReturnAddressHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The return address holds a line break.")},
    {TextId::SubjectHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The subject holds a line break.")},
    {TextId::MessageIdHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The message id holds a line break.")},
    {TextId::AttachmentNameHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The attachment file name holds a line break.")},
    {TextId::HeaderLineHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "The header line %1 holds a line break.")},
    {TextId::CopyAddressUnusable,
     QT_TRANSLATE_NOOP("CoreText", "The %1 address \"%2\" is not usable.")},
    {TextId::CopyNameHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "A %1 name holds a line break.")},
    {TextId::AttachmentOutsideFolder,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The attachment file %1 is outside the project's folder (it comes from the list).")},
    {TextId::AttachmentUnreadable,
     QT_TRANSLATE_NOOP("CoreText", "The attachment file %1 cannot be read.")},
    {TextId::AttachmentNotFound, QT_TRANSLATE_NOOP("CoreText", "not found")},
    {TextId::AttachmentNotRegularFile, QT_TRANSLATE_NOOP("CoreText", "not a regular file")},
    {TextId::AttachmentNotReadable, QT_TRANSLATE_NOOP("CoreText", "unreadable")},
    {TextId::AttachmentTooLarge, QT_TRANSLATE_NOOP("CoreText", "larger than %1 MB")},
    {TextId::AttachmentFromListOutside,
     QT_TRANSLATE_NOOP("CoreText", "outside the project's folder (it comes from the list)")},
    {TextId::PreflightAttachment, QT_TRANSLATE_NOOP("CoreText", "The attachment file %1 is %2.")},
    {TextId::PreflightRecordAttachment,
     QT_TRANSLATE_NOOP("CoreText", "Record %1: the attachment file %2 is %3.")},
    {TextId::PreflightRecordHeader, QT_TRANSLATE_NOOP("CoreText", "Record %1: %2")},
    {TextId::UnsubscribeTargetUnusable,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The header line %1 may hold only https:, http: or mailto: links, each in angle brackets "
         "and separated by commas; a list value that stands for a whole link must be an https: or "
         "mailto: link without blanks, \"<\", \">\" or commas.")},
    {TextId::ListIdUnusable,
     QT_TRANSLATE_NOOP("CoreText",
                       "The header line %1 must be a name and an id with a dot in angle brackets, "
                       "such as \"News <news.example.org>\".")},
    {TextId::OneClickWithoutHttps,
     QT_TRANSLATE_NOOP("CoreText",
                       "The header line %1 asks for unsubscribing with one click, which needs "
                       "\"List-Unsubscribe=One-Click\" and an https: link in List-Unsubscribe.")},
    {TextId::HeaderLineTooLong,
     QT_TRANSLATE_NOOP("CoreText",
                       "The header line %1 cannot be folded into lines of at most 998 bytes: a "
                       "link or id in it is too long.")},
    {TextId::PreflightSubjectUnsafe,
     QT_TRANSLATE_NOOP("CoreText",
                       "The subject holds a line break or a NUL byte; it cannot go into a mail.")},
    {TextId::PreflightSenderNameUnsafe,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The sender's name holds a line break or a NUL byte; it cannot go into a mail.")},
    {TextId::PreflightReturnAddressUnsafe,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The return address holds a line break or a NUL byte; it cannot go into a mail.")},
    {TextId::PreflightMergeProblem, QT_TRANSLATE_NOOP("CoreText", "%1; nothing was sent.")},
    {TextId::NothingWasSent, QT_TRANSLATE_NOOP("CoreText", "Nothing was sent:")},
    {TextId::LineAfterLine, QT_TRANSLATE_NOOP("CoreText", "%1\n%2")},
    {TextId::AndMoreProblems, QT_TRANSLATE_NOOP("CoreText", "... and %1 more.")},
    {TextId::OutboxFileNotWritten,
     QT_TRANSLATE_NOOP("CoreText", "The outbox file %1 cannot be written: %2")},
    {TextId::NoMessageHandedOver, QT_TRANSLATE_NOOP("CoreText", "No message was handed over.")},
    {TextId::SmtpRefused, QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused:")},
    {TextId::SmtpReplyUnreadable,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server %1:%2 sent a reply that cannot be read, in answer to %3.")},
    {TextId::SmtpNoAnswer,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server %1:%2 did not answer %3 within %4 s.")},
    {TextId::UnableToContactHost, QT_TRANSLATE_NOOP("CoreText", "Unable to contact local host %1")},
    {TextId::ErrorCreatingSocket, QT_TRANSLATE_NOOP("CoreText", "Error creating socket")},
    {TextId::SocketConnectFailed, QT_TRANSLATE_NOOP("CoreText", "Socket connect failed")},
    {TextId::SmtpRefusedConnection,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the connection:")},
    {TextId::SmtpNoStartTls,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server %1 does not offer STARTTLS; nothing was sent.")},
    {TextId::SmtpUnencrypted,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server %1 offers no encryption: the mail goes unencrypted.")},
    {TextId::SecureConnectionFailed,
     QT_TRANSLATE_NOOP("CoreText", "The secure connection to %1 could not be made: %2")},
    {TextId::SecureConnectionFailedFingerprint,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The secure connection to %1 could not be made: %2. The server's certificate "
         "has the SHA-256 fingerprint %3.")},
    {TextId::CertificateUnverified,
     QT_TRANSLATE_NOOP("CoreText",
                       "The certificate of %1 could not be verified (%2); the mail goes encrypted "
                       "all the same, as no password is sent. SHA-256 fingerprint: %3.")},
    {TextId::SmtpRefusedGreeting,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the greeting:")},
    {TextId::SmtpRefusedStartTls,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused STARTTLS:")},
    {TextId::SmtpDataBeforeTls,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server %1 sent data before the secure connection was made; the "
                       "connection was closed.")},
    {TextId::SmtpRefusedToken,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the access token:")},
    {TextId::SmtpRefusedTokenDetail,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the access token (%1):")},
    {TextId::NoSecureLogin,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server offers no secure connection; the password is not sent.")},
    {TextId::NoLoginMethod,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server offers no login method that Tavrolin supports (PLAIN or "
                       "LOGIN).")},
    {TextId::LoginMethodNotOffered,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server does not offer the login method %1 (SMTPAuth).")},
    {TextId::SmtpRefusedLogin, QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the login:")},
    {TextId::SmtpRefusedCopy,
     QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the copy recipient %1:")},
    {TextId::ErrorLoadingProjectBecause,
     QT_TRANSLATE_NOOP("CoreText", "Error loading project %1: %2")},
    {TextId::ProjectFileMissing, QT_TRANSLATE_NOOP("CoreText", "the file does not exist.")},
    {TextId::ProjectFileUnreadable, QT_TRANSLATE_NOOP("CoreText", "the file cannot be read: %1.")},
    {TextId::NotATavrolinProject, QT_TRANSLATE_NOOP("CoreText", "it is not a Tavrolin project.")},
    {TextId::SmtpRefusedReset, QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused RSET.")},
    {TextId::SmtpReplyAnswersNothing,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server %1:%2 sent a reply that answers no command sent (\"%3\"): "
                       "its replies no longer match the commands, so the connection was ended.")},
    {TextId::SmtpTookRefusedEnvelope,
     QT_TRANSLATE_NOOP("CoreText",
                       "The SMTP server %1:%2 refused the envelope of a mail and then took its "
                       "text (\"%3\"): whether the mail went out is unknown.")},
    {TextId::EndingDryRunComplete, QT_TRANSLATE_NOOP("CoreText", "Dry run complete")},
    {TextId::EndingPaused, QT_TRANSLATE_NOOP("CoreText", "Paused")},
    {TextId::EndingLimitReached, QT_TRANSLATE_NOOP("CoreText", "Limit reached")},
    {TextId::EndingNotStarted, QT_TRANSLATE_NOOP("CoreText", "Not started")},
    {TextId::EndingNotConnected, QT_TRANSLATE_NOOP("CoreText", "Not connected")},
    {TextId::EndingStopped, QT_TRANSLATE_NOOP("CoreText", "Stopped")},
    {TextId::SendSummary,
     QT_TRANSLATE_NOOP("CoreText", "%1: %2 sent, %3 bad address, %4 paused, %5 left, %6")},
    {TextId::DryRunSummary,
     QT_TRANSLATE_NOOP("CoreText", "%1: %2 written, %3 bad address, %4 paused, %5 left, %6")},
    {TextId::MailTooLarge,
     QT_TRANSLATE_NOOP("CoreText",
                       "The largest mail of this run (about %1 KB with its attachments) is larger "
                       "than the server takes (%2 KB); nothing was sent.")},
    {TextId::InFlightQuestion,
     QT_TRANSLATE_NOOP("CoreText",
                       "When the last run ended, the server had not yet answered for the mails of "
                       "these records, so they may have reached their recipients: %1.\nSend them "
                       "again? Select No to record them as sent instead.")},
    {TextId::InFlightNotSentAgain,
     QT_TRANSLATE_NOOP("CoreText",
                       "The mails of these records were on their way when the last run ended, "
                       "without the server's answer; they are recorded as sent and were not sent "
                       "again: %1.")},
    {TextId::RecordSpan, QT_TRANSLATE_NOOP("CoreText", "%1-%2")},
    {TextId::ItemAfterItem, QT_TRANSLATE_NOOP("CoreText", "%1, %2")},
    {TextId::RecordsAndMore, QT_TRANSLATE_NOOP("CoreText", "%1 and %2 more")},
    {TextId::WireWith8BitMime,
     QT_TRANSLATE_NOOP("CoreText", "The mail as sent to a server with 8BITMIME.")},
    {TextId::WireWithout8BitMime,
     QT_TRANSLATE_NOOP("CoreText", "The mail as sent to a server without 8BITMIME.")},
    {TextId::FilesWithout8BitMime,
     QT_TRANSLATE_NOOP("CoreText",
                       "Each file holds its mail as sent to a server without 8BITMIME.")},
    {TextId::NoGreetingTryTls,
     QT_TRANSLATE_NOOP("CoreText",
                       "%1 port %2 sent no SMTP greeting: if this port speaks TLS from the start "
                       "(465), use --security tls")},
    {TextId::PlainSmtpTryStartTls,
     QT_TRANSLATE_NOOP("CoreText",
                       "%1 port %2: this port speaks plain SMTP first: use --security starttls")},
    {TextId::StatusFileNotWritten,
     QT_TRANSLATE_NOOP("CoreText", "The status file %1 cannot be written: %2.")},
    {TextId::StatusFileNotRead,
     QT_TRANSLATE_NOOP("CoreText", "The status file %1 cannot be read: %2.")},
    {TextId::StatusFileNotSynced,
     QT_TRANSLATE_NOOP("CoreText", "The status file %1 cannot be synced: %2.")},
    {TextId::StatusFileNotRegular,
     QT_TRANSLATE_NOOP("CoreText", "The status file %1 is not a regular file.")},
    {TextId::ProjectNamesNoStatusFile,
     QT_TRANSLATE_NOOP("CoreText", "The project names no status file.")},
    {TextId::RecordHasNoStatus, QT_TRANSLATE_NOOP("CoreText", "Record %1 has no status.")},
    {TextId::InFlightFileNotRead,
     QT_TRANSLATE_NOOP("CoreText", "The in-flight file %1 cannot be read: %2.")},
    {TextId::InFlightFileNotWritten,
     QT_TRANSLATE_NOOP("CoreText", "The in-flight file %1 cannot be written: %2.")},
    {TextId::InFlightFileNotRemoved,
     QT_TRANSLATE_NOOP("CoreText", "The in-flight file %1 cannot be removed: %2.")},
    {TextId::InFlightFileNotSynced,
     QT_TRANSLATE_NOOP("CoreText", "The in-flight file %1 cannot be synced: %2.")},
    {TextId::ProjectFileNotWritten, QT_TRANSLATE_NOOP("CoreText", "%1 cannot be written: %2")},
    {TextId::ProjectValueHoldsLineBreak,
     QT_TRANSLATE_NOOP("CoreText", "%1 cannot hold a value with a line break.")},
    {TextId::RecordFileNotWritten,
     QT_TRANSLATE_NOOP("CoreText", "The record file %1 cannot be written: %2.")},
    {TextId::ListEncodingUnknown,
     QT_TRANSLATE_NOOP("CoreText",
                       "its encoding \"%1\" (DBEncoding) is none of utf-8, utf-16le, utf-16be and "
                       "windows-1252")},
    {TextId::TemporaryFileNotWritten,
     QT_TRANSLATE_NOOP("CoreText", "no temporary file could be written")},
    {TextId::TablesNotListed, QT_TRANSLATE_NOOP("CoreText", "The tables cannot be listed: %1.")},
    {TextId::HtmlPlaceholderUnsafe,
     QT_TRANSLATE_NOOP(
         "CoreText",
         "The message's HTML has the placeholder [[%1]] %2, where no list value can be "
         "put safely")},
    {TextId::HtmlInMarkup, QT_TRANSLATE_NOOP("CoreText", "in the HTML's markup")},
    {TextId::HtmlInTagName, QT_TRANSLATE_NOOP("CoreText", "in the name of a tag")},
    {TextId::HtmlInAttributeNameOf, QT_TRANSLATE_NOOP("CoreText", "in an attribute name of %1")},
    {TextId::HtmlInside, QT_TRANSLATE_NOOP("CoreText", "inside %1")},
    {TextId::HtmlInDoctype, QT_TRANSLATE_NOOP("CoreText", "in the doctype")},
    {TextId::HtmlAfterUnknownReference,
     QT_TRANSLATE_NOOP("CoreText", "after the character reference %1, which names no character")},
    {TextId::HtmlInsideElement, QT_TRANSLATE_NOOP("CoreText", "inside a <%1> element")},
    {TextId::HtmlRightAfterTagOpen, QT_TRANSLATE_NOOP("CoreText", "right after a \"<\"")},
    {TextId::HtmlInAttribute, QT_TRANSLATE_NOOP("CoreText", "in the %1 attribute of <%2>")},
    {TextId::HtmlInMetaContent,
     QT_TRANSLATE_NOOP("CoreText", "in the content attribute of <meta http-equiv=\"%1\">")},
    {TextId::HtmlInsideReference, QT_TRANSLATE_NOOP("CoreText", "inside a character reference %1")},
    {TextId::HtmlInSchemeAddress, QT_TRANSLATE_NOOP("CoreText", "in a %1: address %2")},
    {TextId::CssRunsScript, QT_TRANSLATE_NOOP("CoreText", "inside CSS that runs or loads script")},
    {TextId::CssInFunctionName, QT_TRANSLATE_NOOP("CoreText", "in the name of a CSS function")},
    {TextId::HtmlMarkupComment, QT_TRANSLATE_NOOP("CoreText", "a comment")},
    {TextId::HtmlMarkupCdata, QT_TRANSLATE_NOOP("CoreText", "a CDATA section")},
    {TextId::HtmlMarkupTag, QT_TRANSLATE_NOOP("CoreText", "a tag")},
    {TextId::HtmlMarkupStartTag, QT_TRANSLATE_NOOP("CoreText", "the <%1> tag")},
    {TextId::HtmlMarkupEndTag, QT_TRANSLATE_NOOP("CoreText", "the end tag </%1>")},
    {TextId::ProblemSentence, QT_TRANSLATE_NOOP("CoreText", "%1.")},
    {TextId::CssCommentOrEscape,
     QT_TRANSLATE_NOOP("CoreText", "where the CSS holds a comment or an escape")},
    {TextId::OdbcTableNameEmptyPart,
     QT_TRANSLATE_NOOP("CoreText", "its Table= \"%1\" has an empty name before or after a '.'")},
    {TextId::OdbcSqliteDriver, QT_TRANSLATE_NOOP("CoreText", "the SQLite driver")},
    {TextId::OdbcPostgresDriver, QT_TRANSLATE_NOOP("CoreText", "the PostgreSQL driver")},
    {TextId::OdbcMariaDbDriver, QT_TRANSLATE_NOOP("CoreText", "the MariaDB/MySQL driver")},
    {TextId::OdbcUnknownDriver,
     QT_TRANSLATE_NOOP("CoreText", "a driver of a kind it does not know")},
    {TextId::DsnKeyNotPassedOn,
     QT_TRANSLATE_NOOP(
         "CoreText", "its [ODBC] section has the key %1=, which Tavrolin does not pass on to %2")},
    {TextId::DsnKeyTwice,
     QT_TRANSLATE_NOOP("CoreText", "its [ODBC] section has the key %1= twice")},
    {TextId::DsnKeysSameSetting,
     QT_TRANSLATE_NOOP("CoreText",
                       "its [ODBC] section has both %1= and %2=, which name the same setting")},
    {TextId::DsnValueNotPlainWord,
     QT_TRANSLATE_NOOP("CoreText", "the value of its key %1= is not a plain word")},
    {TextId::PreviewAddressFails,
     QT_TRANSLATE_NOOP("CoreText",
                       "The address \"%1\" fails the address test (%2): the record "
                       "would be marked a bad address.")},
};

QString FillPlaces(const QString& wording, const QStringList& arguments) {
    QString filled;
    filled.reserve(wording.size());
    for (qsizetype i = 0; i < wording.size(); ++i) {
        const QChar c = wording[i];
        if (c == u'%' && i + 1 < wording.size() && wording[i + 1] >= u'1' &&
            wording[i + 1] <= u'9') {
            const qsizetype place = wording[i + 1].unicode() - u'1';
            if (place < arguments.size()) {
                filled += arguments[place];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

}  // namespace

const char* CoreTextSource(TextId id) {
    for (const CCoreWording& wording : kCoreWordings)
        if (wording.Id == id)
            return wording.Source;
    return nullptr;
}

QString TranslateCoreText(const CCoreText& text) {
    if (text.Id == TextId::Plain)
        return QString::fromStdString(text.Text);
    // The windows count records from 1, as their list and preview do.
    if (text.Id == TextId::RecordIndex && text.Arguments().size() == 1) {
        bool isNumber = false;
        const int index = QString::fromStdString(text.Arguments()[0].Text).toInt(&isNumber);
        if (isNumber)
            return QString::number(index + 1);
    }
    const char* source = CoreTextSource(text.Id);
    const QString wording = source ? QCoreApplication::translate("CoreText", source)
                                   : QString::fromUtf8(EnglishWording(text.Id));
    QStringList arguments;
    for (const CCoreText& argument : text.Arguments())
        arguments << TranslateCoreText(argument);
    return FillPlaces(wording, arguments);
}
