<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Tavrolin</source>
        <translation>Über Tavrolin</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CBusyTaskDlg</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CConfigureDlg</name>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>starttls</source>
        <translation>starttls</translation>
    </message>
    <message>
        <source>tls</source>
        <translation>tls</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>automatisch</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Mail Server</source>
        <translation>Mailserver</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Real Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Your name, as the sender of every mail</source>
        <translation>Ihr Name als Absender jeder Mail</translation>
    </message>
    <message>
        <source>Return Address:</source>
        <translation>Absender:</translation>
    </message>
    <message>
        <source>Your e-mail address, where replies go</source>
        <translation>Ihre E-Mail-Adresse, an die Antworten gehen</translation>
    </message>
    <message>
        <source>SMTP Server:</source>
        <translation>SMTP-Server:</translation>
    </message>
    <message>
        <source>The host name of the server that sends the mails</source>
        <translation>Der Hostname des Servers, der die Mails versendet</translation>
    </message>
    <message>
        <source>Logging</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Every send run is written to the send log</source>
        <translation>Jeder Versand wird ins Versandprotokoll geschrieben</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>The server&apos;s port: 25, 587, or 465 for TLS</source>
        <translation>Der Port des Servers: 25, 587 oder 465 für TLS</translation>
    </message>
    <message>
        <source>Security:</source>
        <translation>Sicherheit:</translation>
    </message>
    <message>
        <source>Whether and how the connection is encrypted</source>
        <translation>Ob und wie die Verbindung verschlüsselt wird</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>The name to log in to the server with; empty for no login</source>
        <translation>Der Name für die Anmeldung am Server; leer ohne Anmeldung</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>The password to log in with; never written to a file</source>
        <translation>Das Passwort für die Anmeldung; es wird nie in eine Datei geschrieben</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Passwort merken</translation>
    </message>
    <message>
        <source>Keep the password in the desktop&apos;s keyring</source>
        <translation>Das Passwort im Schlüsselbund der Arbeitsumgebung aufbewahren</translation>
    </message>
    <message>
        <source>Password Command:</source>
        <translation>Passwortbefehl:</translation>
    </message>
    <message>
        <source>A command that prints the password, for password managers</source>
        <translation>Ein Befehl, der das Passwort ausgibt, für Passwortmanager</translation>
    </message>
    <message>
        <source>Rate Limit:</source>
        <translation>Höchstrate:</translation>
    </message>
    <message>
        <source> per minute</source>
        <translation> pro Minute</translation>
    </message>
    <message>
        <source>At most this many mails a minute; none for no limit</source>
        <translation>Höchstens so viele Mails pro Minute; keine für unbegrenzt</translation>
    </message>
    <message>
        <source>Connections:</source>
        <translation>Verbindungen:</translation>
    </message>
    <message>
        <source>Use command &amp;pipelining</source>
        <translation>Befehls-&amp;Pipelining verwenden</translation>
    </message>
    <message>
        <source>Send commands ahead of their replies where the server offers it; clear it for a server that cannot cope</source>
        <translation>Befehle vor ihren Antworten senden, wo der Server es anbietet; für einen Server, der damit nicht zurechtkommt, abwählen</translation>
    </message>
    <message>
        <source>How many connections a send run opens to the server at once</source>
        <translation>Wie viele Verbindungen ein Versandlauf gleichzeitig zum Server öffnet</translation>
    </message>
    <message>
        <source>No secret service is running: the password is kept until the program ends.</source>
        <translation>Kein Schlüsseldienst läuft: Das Passwort wird bis zum Programmende aufbewahrt.</translation>
    </message>
    <message>
        <source>PLAIN</source>
        <translation>PLAIN</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>LOGIN</translation>
    </message>
    <message>
        <source>XOAUTH2 (OAuth 2)</source>
        <translation>XOAUTH2 (OAuth 2)</translation>
    </message>
    <message>
        <source>OAUTHBEARER (OAuth 2)</source>
        <translation>OAUTHBEARER (OAuth 2)</translation>
    </message>
    <message>
        <source>CA File:</source>
        <translation>CA-Datei:</translation>
    </message>
    <message>
        <source>A PEM file of CA certificates trusted beside the system&apos;s; empty for none</source>
        <translation>Eine PEM-Datei mit CA-Zertifikaten, denen neben denen des Systems vertraut wird; leer für keine</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>Aus&amp;wählen...</translation>
    </message>
    <message>
        <source>Choose the CA file</source>
        <translation>Die CA-Datei auswählen</translation>
    </message>
    <message>
        <source>Trusted Certificate:</source>
        <translation>Vertrautes Zertifikat:</translation>
    </message>
    <message>
        <source>The SHA-256 fingerprint of a server certificate trusted although it cannot be verified</source>
        <translation>Der SHA-256-Fingerabdruck eines Serverzertifikats, dem vertraut wird, obwohl es sich nicht prüfen lässt</translation>
    </message>
    <message>
        <source>&amp;Forget</source>
        <translation>&amp;Vergessen</translation>
    </message>
    <message>
        <source>No longer trust this certificate</source>
        <translation>Diesem Zertifikat nicht mehr vertrauen</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Anmeldung:</translation>
    </message>
    <message>
        <source>How to log in; with OAuth 2 the password command prints the access token</source>
        <translation>Wie die Anmeldung erfolgt; bei OAuth 2 gibt der Passwortbefehl das Zugriffstoken aus</translation>
    </message>
    <message>
        <source>With OAuth 2 the password command prints the access token each time.</source>
        <translation>Bei OAuth 2 gibt der Passwortbefehl jedes Mal das Zugriffstoken aus.</translation>
    </message>
    <message>
        <source>Select CA File</source>
        <translation>CA-Datei auswählen</translation>
    </message>
    <message>
        <source>Certificates (*.pem *.crt);;All Files (*)</source>
        <translation>Zertifikate (*.pem *.crt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The CA file %1 does not exist.</source>
        <translation>Die CA-Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The CA file %1 is not a file.</source>
        <translation>Die CA-Datei %1 ist keine Datei.</translation>
    </message>
    <message>
        <source>The CA file %1 is too large.</source>
        <translation>Die CA-Datei %1 ist zu groß.</translation>
    </message>
    <message>
        <source>The CA file %1 cannot be read.</source>
        <translation>Die CA-Datei %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The CA file %1 holds no PEM certificate that OpenSSL can read.</source>
        <translation>Die CA-Datei %1 enthält kein PEM-Zertifikat, das OpenSSL lesen kann.</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>Tavrolin Help</source>
        <translation>Tavrolin-Hilfe</translation>
    </message>
</context>
<context>
    <name>CListQueryDlg</name>
    <message>
        <source>equals</source>
        <translation>gleich</translation>
    </message>
    <message>
        <source>does not equal</source>
        <translation>ungleich</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>größer als</translation>
    </message>
    <message>
        <source>greater than or equal</source>
        <translation>größer oder gleich</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>kleiner als</translation>
    </message>
    <message>
        <source>less than or equal</source>
        <translation>kleiner oder gleich</translation>
    </message>
    <message>
        <source>valid email address</source>
        <translation>gültige E-Mail-Adresse</translation>
    </message>
    <message>
        <source>And</source>
        <translation>Und</translation>
    </message>
    <message>
        <source>Or</source>
        <translation>Oder</translation>
    </message>
    <message>
        <source>List Query</source>
        <translation>Listenabfrage</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Field of the first condition</source>
        <translation>Feld der ersten Bedingung</translation>
    </message>
    <message>
        <source>The field the first condition tests</source>
        <translation>Das Feld, das die erste Bedingung prüft</translation>
    </message>
    <message>
        <source>Test of the first condition</source>
        <translation>Vergleich der ersten Bedingung</translation>
    </message>
    <message>
        <source>How the field is compared</source>
        <translation>Wie das Feld verglichen wird</translation>
    </message>
    <message>
        <source>Value of the first condition</source>
        <translation>Wert der ersten Bedingung</translation>
    </message>
    <message>
        <source>The text the field is compared with</source>
        <translation>Der Text, mit dem das Feld verglichen wird</translation>
    </message>
    <message>
        <source>Field of the second condition</source>
        <translation>Feld der zweiten Bedingung</translation>
    </message>
    <message>
        <source>The field the second condition tests</source>
        <translation>Das Feld, das die zweite Bedingung prüft</translation>
    </message>
    <message>
        <source>Test of the second condition</source>
        <translation>Vergleich der zweiten Bedingung</translation>
    </message>
    <message>
        <source>Value of the second condition</source>
        <translation>Wert der zweiten Bedingung</translation>
    </message>
    <message>
        <source>Records must meet both conditions</source>
        <translation>Datensätze müssen beide Bedingungen erfüllen</translation>
    </message>
    <message>
        <source>Records must meet at least one of the conditions</source>
        <translation>Datensätze müssen mindestens eine der Bedingungen erfüllen</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Pause the send run before closing</source>
        <translation>Halten Sie den Versand vor dem Schließen an</translation>
    </message>
    <message>
        <source>The settings cannot be written to %1.</source>
        <translation>Die Einstellungen können nicht nach %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>The test mail of record %1 was sent to %2.</source>
        <translation>Die Testmail von Datensatz %1 wurde an %2 gesendet.</translation>
    </message>
    <message>
        <source>The test mail was not sent.</source>
        <translation>Die Testmail wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>Trust the certificate of %1 with the SHA-256 fingerprint
%2
for this server from now on?</source>
        <translation>Dem Zertifikat von %1 mit dem SHA-256-Fingerabdruck
%2
für diesen Server künftig vertrauen?</translation>
    </message>
    <message>
        <source>The settings cannot be written to %1: the certificate is trusted only until Tavrolin ends.</source>
        <translation>Die Einstellungen können nicht nach %1 geschrieben werden: dem Zertifikat wird nur vertraut, bis Tavrolin endet.</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Zuletzt geöffnete Datei</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Project (*.prj)</source>
        <translation>Projekt (*.prj)</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>Anhängen</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Failed to launch help.</source>
        <translation>Die Hilfe konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>CMessageView</name>
    <message>
        <source>Attachment: %1</source>
        <translation>Anhang: %1</translation>
    </message>
    <message>
        <source>Remove the attachment</source>
        <translation>Den Anhang entfernen</translation>
    </message>
    <message>
        <source>The mail goes out without the attached files</source>
        <translation>Die Mail geht ohne die angehängten Dateien hinaus</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>An:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Betreff:</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>The text every record is sent; [[Field]] stands for that field of the record</source>
        <translation>Der Text, den jeder Datensatz erhält; [[Feld]] steht für dieses Feld des Datensatzes</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>The field of the list that holds each e-mail address</source>
        <translation>Das Feld der Liste, das die E-Mail-Adressen enthält</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>The subject line of every mail</source>
        <translation>Die Betreffzeile jeder Mail</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Anhänge</translation>
    </message>
</context>
<context>
    <name>CPasswordDlg</name>
    <message>
        <source>SMTP Password</source>
        <translation>SMTP-Passwort</translation>
    </message>
    <message>
        <source>Password for %1 on %2:</source>
        <translation>Passwort für %1 auf %2:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The SMTP password for %1 on %2</source>
        <translation>Das SMTP-Passwort für %1 auf %2</translation>
    </message>
</context>
<context>
    <name>CRecordListBox</name>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>The mailing list, one row per record. Space or a click selects or unselects the record; selected records are sent.</source>
        <translation>Die Adressliste, eine Zeile je Datensatz. Leertaste oder ein Klick wählt den Datensatz aus oder ab; ausgewählte Datensätze werden versendet.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>CTavrolinApp</name>
    <message>
        <source>File Open</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Project (*.prj);;All Files (*)</source>
        <translation>Projekt (*.prj);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>CWizardEmailFieldPage</name>
    <message>
        <source>Select the &amp;field in your database which contains the email address.</source>
        <translation>Wählen Sie das &amp;Feld Ihrer Datenbank, das die E-Mail-Adresse enthält.</translation>
    </message>
    <message>
        <source>E-mail field</source>
        <translation>E-Mail-Feld</translation>
    </message>
    <message>
        <source>The fields of the mailing list; choose the one that holds the e-mail address</source>
        <translation>Die Felder der Adressliste; wählen Sie das mit der E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Choose the field that holds the e-mail addresses, then press Next.</source>
        <translation>Wählen Sie das Feld mit den E-Mail-Adressen und klicken Sie dann auf Weiter.</translation>
    </message>
</context>
<context>
    <name>CWizardFinishPage</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>N&amp;o</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Those are all the answers the Tavrolin Wizard needs to create your new electronic mail merge project.</source>
        <translation>Das sind alle Antworten, die der Tavrolin-Assistent für Ihr neues Serienmail-Projekt braucht.</translation>
    </message>
    <message>
        <source>Would you like to display help after the new project is created?</source>
        <translation>Möchten Sie die Hilfe sehen, wenn das neue Projekt angelegt ist?</translation>
    </message>
</context>
<context>
    <name>CDsnBuilderDlg</name>
    <message>
        <source>ODBC driver</source>
        <translation>ODBC-Treiber</translation>
    </message>
    <message>
        <source>The registered driver that reads the database</source>
        <translation>Der eingetragene Treiber, der die Datenbank liest</translation>
    </message>
    <message>
        <source>The database file the driver opens</source>
        <translation>Die Datenbankdatei, die der Treiber öffnet</translation>
    </message>
    <message>
        <source>Choose the database file</source>
        <translation>Die Datenbankdatei wählen</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>The database server&apos;s host name or address</source>
        <translation>Name oder Adresse des Datenbankservers</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>The server&apos;s port; empty for the driver&apos;s default</source>
        <translation>Der Port des Servers; leer für die Vorgabe des Treibers</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message>
        <source>The name of the database on the server</source>
        <translation>Der Name der Datenbank auf dem Server</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>The login&apos;s user name</source>
        <translation>Der Benutzername der Anmeldung</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Ask the database for its tables</source>
        <translation>Die Datenbank nach ihren Tabellen fragen</translation>
    </message>
    <message>
        <source>Tables</source>
        <translation>Tabellen</translation>
    </message>
    <message>
        <source>The tables and views of the database</source>
        <translation>Die Tabellen und Sichten der Datenbank</translation>
    </message>
    <message>
        <source>One SELECT statement whose result is the list</source>
        <translation>Eine SELECT-Anweisung, deren Ergebnis die Liste ist</translation>
    </message>
    <message>
        <source>Write the data source file</source>
        <translation>Die Datenquellendatei schreiben</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>List Tables</source>
        <translation>Tabellen auflisten</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabelle:</translation>
    </message>
    <message>
        <source>Query:</source>
        <translation>Abfrage:</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Build ODBC Data Source</source>
        <translation>ODBC-Datenquelle erstellen</translation>
    </message>
    <message>
        <source>Driver:</source>
        <translation>Treiber:</translation>
    </message>
    <message>
        <source>Database file:</source>
        <translation>Datenbankdatei:</translation>
    </message>
    <message>
        <source>Database file</source>
        <translation>Datenbankdatei</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>the driver&apos;s default</source>
        <translation>Vorgabe des Treibers</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Datenbank:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Used to list the tables; it is not written to the file.</source>
        <translation>Dient zum Auflisten der Tabellen; es wird nicht in die Datei geschrieben.</translation>
    </message>
    <message>
        <source>The rows of the list</source>
        <translation>Die Zeilen der Liste</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Abfrage</translation>
    </message>
    <message>
        <source>No ODBC driver is registered with the driver manager (unixODBC): install one, such as libsqliteodbc or odbc-postgresql.</source>
        <translation>Beim Treiber-Manager (unixODBC) ist kein ODBC-Treiber eingetragen: Installieren Sie einen, etwa libsqliteodbc oder odbc-postgresql.</translation>
    </message>
    <message>
        <source>Tavrolin does not know the connection keys of this driver; SQLite, PostgreSQL and MariaDB or MySQL drivers can be used.</source>
        <translation>Tavrolin kennt die Verbindungsschlüssel dieses Treibers nicht; Treiber für SQLite, PostgreSQL und MariaDB oder MySQL sind möglich.</translation>
    </message>
    <message>
        <source>Select Database File</source>
        <translation>Datenbankdatei wählen</translation>
    </message>
    <message>
        <source>SQLite Databases (*.db *.sqlite *.sqlite3)</source>
        <translation>SQLite-Datenbanken (*.db *.sqlite *.sqlite3)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinden...</translation>
    </message>
    <message>
        <source>The database has no tables.</source>
        <translation>Die Datenbank hat keine Tabellen.</translation>
    </message>
    <message>
        <source>Choose the table whose rows are the list.</source>
        <translation>Wählen Sie die Tabelle, deren Zeilen die Liste sind.</translation>
    </message>
    <message>
        <source>Save Data Source File</source>
        <translation>Datenquellendatei speichern</translation>
    </message>
    <message>
        <source>ODBC Data Source Files (*.dsn)</source>
        <translation>ODBC-Datenquellendateien (*.dsn)</translation>
    </message>
    <message>
        <source>The data source file %1 cannot be written.</source>
        <translation>Die Datenquellendatei %1 kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>CWizardListPage</name>
    <message>
        <source>The records as the chosen type and encoding read them</source>
        <translation>Die Datensätze, wie Art und Kodierung sie lesen</translation>
    </message>
    <message>
        <source>B&amp;rowse</source>
        <translation>Durch&amp;suchen</translation>
    </message>
    <message>
        <source>Select a database type and &amp;file that contains your mailing list.</source>
        <translation>Wählen Sie Art und Datei der Datenbank, die Ihre Adress&amp;liste enthält.</translation>
    </message>
    <message>
        <source>&amp;Tab Delimitted Text</source>
        <translation>Text mit &amp;Tabulatoren</translation>
    </message>
    <message>
        <source>Co&amp;mma Delimitted Text</source>
        <translation>Text mit &amp;Kommas</translation>
    </message>
    <message>
        <source>&amp;ODBC Compliant Database</source>
        <translation>&amp;ODBC-Datenbank</translation>
    </message>
    <message>
        <source>&amp;Spreadsheet CSV (comma or semicolon)</source>
        <translation>Tabellen-&amp;CSV (Komma oder Semikolon)</translation>
    </message>
    <message>
        <source>Mailing list file</source>
        <translation>Datei der Adressliste</translation>
    </message>
    <message>
        <source>The file that holds the mailing list</source>
        <translation>Die Datei, die die Adressliste enthält</translation>
    </message>
    <message>
        <source>Choose the mailing list file</source>
        <translation>Die Datei der Adressliste wählen</translation>
    </message>
    <message>
        <source>Select Database File</source>
        <translation>Datenbankdatei wählen</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 Datensatz</translation>
    </message>
    <message>
        <source>%1 records</source>
        <translation>%1 Datensätze</translation>
    </message>
    <message>
        <source>1 field</source>
        <translation>1 Feld</translation>
    </message>
    <message>
        <source>%1 fields</source>
        <translation>%1 Felder</translation>
    </message>
    <message>
        <source>&amp;Encoding:</source>
        <translation>Kodi&amp;erung:</translation>
    </message>
    <message>
        <source>Build &amp;Data Source...</source>
        <translation>Daten&amp;quelle erstellen...</translation>
    </message>
    <message>
        <source>Encoding of the list</source>
        <translation>Kodierung der Liste</translation>
    </message>
    <message>
        <source>How the list file&apos;s characters are read: found from its bytes, or as chosen</source>
        <translation>Wie die Zeichen der Listendatei gelesen werden: aus ihren Bytes erkannt oder wie gewählt</translation>
    </message>
    <message>
        <source>Make a data source file for an ODBC database</source>
        <translation>Eine Datenquellendatei für eine ODBC-Datenbank erstellen</translation>
    </message>
    <message>
        <source>The first records of the list</source>
        <translation>Die ersten Datensätze der Liste</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.tsv)</source>
        <translation>Textdateien (*.txt *.tsv)</translation>
    </message>
    <message>
        <source>CSV Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>ODBC Data Source Files (*.dsn)</source>
        <translation>ODBC-Datenquellendateien (*.dsn)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>An ODBC list is named by a data source file (.dsn): choose one, or build one.</source>
        <translation>Eine ODBC-Liste wird durch eine Datenquellendatei (.dsn) benannt: Wählen oder erstellen Sie eine.</translation>
    </message>
    <message>
        <source>Read as %1: %2</source>
        <translation>Gelesen als %1: %2</translation>
    </message>
    <message>
        <source>Read as spreadsheet CSV this file gives %1 and %2, as comma-delimited text %3. For a spreadsheet&apos;s export choose &quot;Spreadsheet CSV&quot;.</source>
        <translation>Als Tabellen-CSV gelesen ergibt diese Datei %1 und %2, als Text mit Kommas %3. Für den Export einer Tabellenkalkulation wählen Sie „Tabellen-CSV“.</translation>
    </message>
    <message>
        <source>Invalid database file name.</source>
        <translation>Ungültiger Name der Datenbankdatei.</translation>
    </message>
</context>
<context>
    <name>CWizardMessagePage</name>
    <message>
        <source>Ne&amp;w Message</source>
        <translation>&amp;Neue Nachricht</translation>
    </message>
    <message>
        <source>&amp;Existing Message</source>
        <translation>&amp;Vorhandene Nachricht</translation>
    </message>
    <message>
        <source>B&amp;rowse</source>
        <translation>Durch&amp;suchen</translation>
    </message>
    <message>
        <source>The Tavrolin Project Wizard will guide you in creating a new electronic mail merge project.</source>
        <translation>Der Tavrolin-Projektassistent führt Sie durch das Anlegen eines neuen Serienmail-Projekts.</translation>
    </message>
    <message>
        <source>Select a message &amp;file:</source>
        <translation>Wählen Sie eine Nachrichten&amp;datei:</translation>
    </message>
    <message>
        <source>Message file</source>
        <translation>Nachrichtendatei</translation>
    </message>
    <message>
        <source>The existing message file the project sends</source>
        <translation>Die vorhandene Nachrichtendatei, die das Projekt versendet</translation>
    </message>
    <message>
        <source>Choose the message file</source>
        <translation>Die Nachrichtendatei wählen</translation>
    </message>
    <message>
        <source>Select Message File</source>
        <translation>Nachrichtendatei wählen</translation>
    </message>
    <message>
        <source>Message Files (*.txt);;All Files (*)</source>
        <translation>Nachrichtendateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Invalid message file name.</source>
        <translation>Ungültiger Name der Nachrichtendatei.</translation>
    </message>
</context>
<context>
    <name>CWizardPage</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>Tavrolin Project Wizard</source>
        <translation>Tavrolin-Projektassistent</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Cc, Bcc, Reply-To, body format, header lines and trailer</source>
        <translation>Cc, Bcc, Antwort an, Format des Textes, Kopfzeilen und Nachsatz</translation>
    </message>
    <message>
        <source>Message &amp;Options...</source>
        <translation>Nachrichten&amp;optionen...</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>Send &amp;Test...</source>
        <translation>&amp;Testmail senden...</translation>
    </message>
    <message>
        <source>Send one record's mail to an address of yours</source>
        <translation>Die Mail eines Datensatzes an eine eigene Adresse senden</translation>
    </message>
    <message>
        <source>Show the merged mail of a record</source>
        <translation>Die zusammengeführte Mail eines Datensatzes zeigen</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>&amp;Neu	Strg+N</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Ein neues Dokument anlegen</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Strg+O</translation>
    </message>
    <message>
        <source>Open an existing document</source>
        <translation>Ein vorhandenes Dokument öffnen</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Speichern	Strg+S</translation>
    </message>
    <message>
        <source>Save the active document</source>
        <translation>Das aktive Dokument speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save the active document with a new name</source>
        <translation>Das aktive Dokument unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>Con&amp;figure...</source>
        <translation>&amp;Konfigurieren...</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Dieses Dokument öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents</source>
        <translation>Das Programm beenden; fragt, ob Dokumente gespeichert werden sollen</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Rückgängig	Strg+Z</translation>
    </message>
    <message>
        <source>Undo the last action</source>
        <translation>Die letzte Aktion rückgängig machen</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>&amp;Ausschneiden	Strg+X</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard</source>
        <translation>Die Markierung ausschneiden und in die Zwischenablage legen</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Kopieren	Strg+C</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard</source>
        <translation>Die Markierung in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>&amp;Einfügen	Strg+V</translation>
    </message>
    <message>
        <source>Insert Clipboard contents</source>
        <translation>Den Inhalt der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>&amp;Send	Ctrl+Return</source>
        <translation>&amp;Senden	Strg+Eingabe</translation>
    </message>
    <message>
        <source>Start or resume send</source>
        <translation>Den Versand beginnen oder fortsetzen</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>Halt the current send</source>
        <translation>Den laufenden Versand anhalten</translation>
    </message>
    <message>
        <source>&amp;Attach...</source>
        <translation>&amp;Anhängen...</translation>
    </message>
    <message>
        <source>Attach a file to the current message</source>
        <translation>Eine Datei an die Nachricht anhängen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alle auswählen</translation>
    </message>
    <message>
        <source>Select all list items</source>
        <translation>Alle Einträge der Liste auswählen</translation>
    </message>
    <message>
        <source>&amp;UnSelect All</source>
        <translation>Alle a&amp;bwählen</translation>
    </message>
    <message>
        <source>Unselect all list items</source>
        <translation>Alle Einträge der Liste abwählen</translation>
    </message>
    <message>
        <source>Select on &amp;Query...</source>
        <translation>Nach Abfrage aus&amp;wählen...</translation>
    </message>
    <message>
        <source>Select items based on list query</source>
        <translation>Einträge nach einer Listenabfrage auswählen</translation>
    </message>
    <message>
        <source>&amp;Clear Status</source>
        <translation>Status &amp;löschen</translation>
    </message>
    <message>
        <source>Clear list status flags</source>
        <translation>Den Versandstatus der Liste löschen</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Die Werkzeugleiste zeigen oder verbergen</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>&amp;Arrow Keys Select Records</source>
        <translation>&amp;Pfeiltasten wählen Datensätze aus</translation>
    </message>
    <message>
        <source>Choose whether the arrow keys select the records they pass or only move</source>
        <translation>Legt fest, ob die Pfeiltasten die überquerten Datensätze auswählen oder nur bewegen</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Die Statusleiste zeigen oder verbergen</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About Tavrolin...</source>
        <translation>Ü&amp;ber Tavrolin...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen</translation>
    </message>
    <message>
        <source>Insert &amp;Field...	Ctrl+Shift+F</source>
        <translation>&amp;Feld einfügen...	Strg+Umschalt+F</translation>
    </message>
    <message>
        <source>Insert list field in the current message</source>
        <translation>Ein Feld der Liste in die Nachricht einfügen</translation>
    </message>
    <message>
        <source>Switch to the next window pane</source>
        <translation>Zum nächsten Fensterbereich wechseln</translation>
    </message>
    <message>
        <source>Switch back to the previous window pane</source>
        <translation>Zum vorigen Fensterbereich zurückwechseln</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Message</source>
        <translation>&amp;Nachricht</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>CoreText</name>
    <message>
        <source>%1 Selected</source>
        <translation>%1 ausgewählt</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinden...</translation>
    </message>
    <message>
        <source>Starting Send</source>
        <translation>Versand beginnt</translation>
    </message>
    <message>
        <source>Sending %1 of %2</source>
        <translation>Sende %1 von %2</translation>
    </message>
    <message>
        <source>Sending %1 of %2 - Error %3</source>
        <translation>Sende %1 von %2 - Fehler %3</translation>
    </message>
    <message>
        <source>Sending %1 of %2 - not recorded</source>
        <translation>Sende %1 von %2 - nicht festgehalten</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Test mail sent to %1</source>
        <translation>Testmail an %1 gesendet</translation>
    </message>
    <message>
        <source>Test mail not sent</source>
        <translation>Testmail nicht gesendet</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>Some settings, such as your SMTP server name and return address, have not been configured.  Please configure these settings now.</source>
        <translation>Einige Einstellungen, etwa der Name Ihres SMTP-Servers und Ihre Antwortadresse, fehlen noch.  Bitte nehmen Sie diese Einstellungen jetzt vor.</translation>
    </message>
    <message>
        <source>Your last send operation did not complete.  Do you wish to start this send from the beginning of the list?
Select Yes to start from beginning, select No to continue.</source>
        <translation>Ihr letzter Versand wurde nicht abgeschlossen.  Möchten Sie diesen Versand am Anfang der Liste beginnen?
Wählen Sie Ja, um am Anfang zu beginnen, oder Nein, um fortzusetzen.</translation>
    </message>
    <message>
        <source>%1 selected record has been sent already. Send them again?</source>
        <translation>%1 ausgewählter Datensatz wurde bereits gesendet. Erneut senden?</translation>
    </message>
    <message>
        <source>%1 selected records have been sent already. Send them again?</source>
        <translation>%1 ausgewählte Datensätze wurden bereits gesendet. Erneut senden?</translation>
    </message>
    <message>
        <source>The message holds placeholders that name no field of the list: %1. They would go out as typed.
Do you want to send it all the same?</source>
        <translation>Die Nachricht enthält Platzhalter, die kein Feld der Liste benennen: %1. Sie würden so gesendet, wie sie geschrieben sind.
Möchten Sie sie trotzdem senden?</translation>
    </message>
    <message>
        <source>The SMTP password command failed: %1</source>
        <translation>Der SMTP-Passwortbefehl ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The SMTP access token command failed: %1</source>
        <translation>Der SMTP-Zugriffstoken-Befehl ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>No password command is set.</source>
        <translation>Es ist kein Passwortbefehl eingestellt.</translation>
    </message>
    <message>
        <source>The password command cannot be started: %1</source>
        <translation>Der Passwortbefehl kann nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>The password command could not be waited for.</source>
        <translation>Auf den Passwortbefehl konnte nicht gewartet werden.</translation>
    </message>
    <message>
        <source>The password command failed (exit status %1).</source>
        <translation>Der Passwortbefehl ist fehlgeschlagen (Exit-Status %1).</translation>
    </message>
    <message>
        <source>The password command was ended by signal %1.</source>
        <translation>Der Passwortbefehl wurde durch Signal %1 beendet.</translation>
    </message>
    <message>
        <source>The password command printed no password.</source>
        <translation>Der Passwortbefehl hat kein Passwort ausgegeben.</translation>
    </message>
    <message>
        <source>%1
A project from someone else could use this to read or change your files, or to send your mail to others. Allow it for this project? Tavrolin remembers a Yes for this project.</source>
        <translation>%1
Ein Projekt von jemand anderem könnte damit Ihre Dateien lesen oder ändern oder Ihre Post an andere senden. Für dieses Projekt erlauben? Tavrolin merkt sich ein Ja für dieses Projekt.</translation>
    </message>
    <message>
        <source>The project %1 uses what lies outside its folder %2:
%3</source>
        <translation>Das Projekt %1 verwendet, was außerhalb seines Ordners %2 liegt:
%3</translation>
    </message>
    <message>
        <source>The project %1 sends every mail to others besides its record:
%2</source>
        <translation>Das Projekt %1 sendet jede Mail außer an ihren Datensatz auch an andere:
%2</translation>
    </message>
    <message>
        <source>Your yes cannot be remembered, as %1 cannot be written: you will be asked again next time.</source>
        <translation>Ihr Ja kann nicht gespeichert werden, da %1 nicht geschrieben werden kann: Sie werden beim nächsten Mal erneut gefragt.</translation>
    </message>
    <message>
        <source>What the project reaches beyond its folder cannot be remembered for it, as %1 cannot be written: opening it will ask again.</source>
        <translation>Was das Projekt außerhalb seines Ordners verwendet, kann für es nicht gespeichert werden, da %1 nicht geschrieben werden kann: Beim Öffnen wird erneut gefragt.</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>Fehler beim Laden des Projekts</translation>
    </message>
    <message>
        <source>The status file %1 is missing or cut short: the selection and the statuses of the records it lacks are lost.</source>
        <translation>Die Statusdatei %1 fehlt oder ist abgeschnitten: Die Auswahl und die Status der Datensätze, die ihr fehlen, sind verloren.</translation>
    </message>
    <message>
        <source>The list file %1 has changed since the statuses were recorded: records may have moved, so the selection and the statuses may not belong to them any more. Select the records anew or clear the statuses; a run cannot continue where the last one stopped.</source>
        <translation>Die Listendatei %1 hat sich geändert, seit die Status festgehalten wurden: Datensätze können sich verschoben haben, sodass die Auswahl und die Status nicht mehr zu ihnen gehören müssen. Wählen Sie die Datensätze neu aus oder löschen Sie die Status; ein Versand kann nicht dort fortgesetzt werden, wo der letzte aufgehört hat.</translation>
    </message>
    <message>
        <source>Unable to save the project: %1 is its list file, which Tavrolin only reads.</source>
        <translation>Das Projekt kann nicht gespeichert werden: %1 ist seine Listendatei, die Tavrolin nur liest.</translation>
    </message>
    <message>
        <source>Unable to save the project: %1 cannot be written.</source>
        <translation>Das Projekt kann nicht gespeichert werden: %1 lässt sich nicht schreiben.</translation>
    </message>
    <message>
        <source>The list has more than 32000 records; only the first 32000 are used.</source>
        <translation>Die Liste hat mehr als 32000 Datensätze; nur die ersten 32000 werden verwendet.</translation>
    </message>
    <message>
        <source>The query of the database list %1 has no ORDER BY, so record positions may move between runs: a run that continues is refused when they did.</source>
        <translation>Die Abfrage der Datenbankliste %1 hat kein ORDER BY, daher können sich die Positionen der Datensätze zwischen zwei Versänden verschieben: Ein Versand, der fortsetzen soll, wird dann abgelehnt.</translation>
    </message>
    <message>
        <source>The list %1 cannot be read: %2.</source>
        <translation>Die Liste %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The list %1 cannot be read: its type (%2) is not one Tavrolin knows.</source>
        <translation>Die Liste %1 kann nicht gelesen werden: Ihren Typ (%2) kennt Tavrolin nicht.</translation>
    </message>
    <message>
        <source>The project names no list file.</source>
        <translation>Das Projekt nennt keine Listendatei.</translation>
    </message>
    <message>
        <source>it is too large to be read as UTF-16 text</source>
        <translation>sie ist zu groß, um als UTF-16-Text gelesen zu werden</translation>
    </message>
    <message>
        <source>it could not be read to its end</source>
        <translation>sie konnte nicht bis zu ihrem Ende gelesen werden</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>The message file %1 cannot be read (%2); nothing was sent.</source>
        <translation>Die Nachrichtendatei %1 kann nicht gelesen werden (%2); es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <source>it holds a line break or a NUL byte</source>
        <translation>sie enthält einen Zeilenumbruch oder ein NUL-Byte</translation>
    </message>
    <message>
        <source>it is longer than 254 bytes</source>
        <translation>sie ist länger als 254 Bytes</translation>
    </message>
    <message>
        <source>it holds a name or angle brackets, not the address alone</source>
        <translation>sie enthält einen Namen oder spitze Klammern, nicht die Adresse allein</translation>
    </message>
    <message>
        <source>it holds more than one address</source>
        <translation>sie enthält mehr als eine Adresse</translation>
    </message>
    <message>
        <source>it holds quotes, a comment or a backslash</source>
        <translation>sie enthält Anführungszeichen, einen Kommentar oder einen Backslash</translation>
    </message>
    <message>
        <source>it holds a blank</source>
        <translation>sie enthält ein Leerzeichen</translation>
    </message>
    <message>
        <source>it is shorter than 5 bytes, starts with no letter or digit, or lacks an @ or a dot</source>
        <translation>sie ist kürzer als 5 Bytes, beginnt nicht mit einem Buchstaben oder einer Ziffer oder hat kein @ oder keinen Punkt</translation>
    </message>
    <message>
        <source>it is not one plain mailbox (name@domain, no empty part between dots)</source>
        <translation>sie ist kein einfaches Postfach (name@domain, kein leerer Teil zwischen Punkten)</translation>
    </message>
    <message>
        <source>the server sent no certificate</source>
        <translation>der Server hat kein Zertifikat gesendet</translation>
    </message>
    <message>
        <source>The CA file %1 could not be read.</source>
        <translation>Die CA-Datei %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>unable to get local issuer certificate</source>
        <translation>das Zertifikat seines Ausstellers ist hier nicht bekannt</translation>
    </message>
    <message>
        <source>self-signed certificate</source>
        <translation>selbst signiertes Zertifikat</translation>
    </message>
    <message>
        <source>self-signed certificate in certificate chain</source>
        <translation>selbst signiertes Zertifikat in der Zertifikatskette</translation>
    </message>
    <message>
        <source>certificate has expired</source>
        <translation>das Zertifikat ist abgelaufen</translation>
    </message>
    <message>
        <source>certificate is not yet valid</source>
        <translation>das Zertifikat ist noch nicht gültig</translation>
    </message>
    <message>
        <source>hostname mismatch</source>
        <translation>der Name des Servers passt nicht zum Zertifikat</translation>
    </message>
    <message>
        <source>%1= must be a number of seconds from 1 to %2</source>
        <translation>%1= muss eine Zahl von Sekunden von 1 bis %2 sein</translation>
    </message>
    <message>
        <source>it is no ODBC file DSN, as it has no [ODBC] section</source>
        <translation>sie ist keine ODBC-Datei-DSN, denn sie hat keinen Abschnitt [ODBC]</translation>
    </message>
    <message>
        <source>its [ODBC] section names no Table= and no Query=</source>
        <translation>ihr Abschnitt [ODBC] nennt weder Table= noch Query=</translation>
    </message>
    <message>
        <source>its [ODBC] section names both a Table= and a Query=</source>
        <translation>ihr Abschnitt [ODBC] nennt sowohl Table= als auch Query=</translation>
    </message>
    <message>
        <source>the database file %1 does not exist</source>
        <translation>die Datenbankdatei %1 existiert nicht</translation>
    </message>
    <message>
        <source>it reaches %1, which was not confirmed for this project</source>
        <translation>sie greift auf %1 zu, was für dieses Projekt nicht bestätigt wurde</translation>
    </message>
    <message>
        <source>the connection failed: %1</source>
        <translation>die Verbindung ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>the database could not be made read-only: %1</source>
        <translation>die Datenbank konnte nicht schreibgeschützt geöffnet werden: %1</translation>
    </message>
    <message>
        <source>the query failed: %1</source>
        <translation>die Abfrage ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>the SQLite driver</source>
        <translation>den SQLite-Treiber</translation>
    </message>
    <message>
        <source>the PostgreSQL driver</source>
        <translation>den PostgreSQL-Treiber</translation>
    </message>
    <message>
        <source>the MariaDB/MySQL driver</source>
        <translation>den MariaDB/MySQL-Treiber</translation>
    </message>
    <message>
        <source>a driver of a kind it does not know</source>
        <translation>einen Treiber einer Art, die Tavrolin nicht kennt</translation>
    </message>
    <message>
        <source>its [ODBC] section has the key %1=, which Tavrolin does not pass on to %2</source>
        <translation>ihr Abschnitt [ODBC] hat den Schlüssel %1=, den Tavrolin nicht an %2 weitergibt</translation>
    </message>
    <message>
        <source>its [ODBC] section has the key %1= twice</source>
        <translation>ihr Abschnitt [ODBC] hat den Schlüssel %1= zweimal</translation>
    </message>
    <message>
        <source>its [ODBC] section has both %1= and %2=, which name the same setting</source>
        <translation>ihr Abschnitt [ODBC] hat sowohl %1= als auch %2=, die dieselbe Einstellung benennen</translation>
    </message>
    <message>
        <source>the value of its key %1= is not a plain word</source>
        <translation>der Wert ihres Schlüssels %1= ist kein einfaches Wort</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; fails the address test (%2): the record would be marked a bad address.</source>
        <translation>Die Adresse „%1“ besteht die Adressprüfung nicht (%2): Der Datensatz würde als ungültige Adresse markiert.</translation>
    </message>
    <message>
        <source>its Table= &quot;%1&quot; has an empty name before or after a &apos;.&apos;</source>
        <translation>ihr Table= „%1“ hat einen leeren Namen vor oder nach einem „.“</translation>
    </message>
    <message>
        <source>where the CSS holds a comment or an escape</source>
        <translation>wo das CSS einen Kommentar oder ein Escape enthält</translation>
    </message>
    <message>
        <source>The message&apos;s HTML has the placeholder [[%1]] %2, where no list value can be put safely</source>
        <translation>Das HTML der Nachricht hat den Platzhalter [[%1]] %2, wo kein Wert der Liste sicher eingesetzt werden kann</translation>
    </message>
    <message>
        <source>in the HTML&apos;s markup</source>
        <translation>im Markup des HTML</translation>
    </message>
    <message>
        <source>in the name of a tag</source>
        <translation>im Namen eines Tags</translation>
    </message>
    <message>
        <source>in an attribute name of %1</source>
        <translation>in einem Attributnamen %1</translation>
    </message>
    <message>
        <source>inside %1</source>
        <translation>innerhalb %1</translation>
    </message>
    <message>
        <source>in the doctype</source>
        <translation>in der Doctype-Angabe</translation>
    </message>
    <message>
        <source>after the character reference %1, which names no character</source>
        <translation>nach dem Zeichenverweis %1, der kein Zeichen benennt</translation>
    </message>
    <message>
        <source>inside a &lt;%1&gt; element</source>
        <translation>innerhalb eines Elements &lt;%1&gt;</translation>
    </message>
    <message>
        <source>right after a &quot;&lt;&quot;</source>
        <translation>direkt nach einem „&lt;“</translation>
    </message>
    <message>
        <source>in the %1 attribute of &lt;%2&gt;</source>
        <translation>im Attribut %1 von &lt;%2&gt;</translation>
    </message>
    <message>
        <source>in the content attribute of &lt;meta http-equiv=&quot;%1&quot;&gt;</source>
        <translation>im Attribut content von &lt;meta http-equiv=„%1“&gt;</translation>
    </message>
    <message>
        <source>inside a character reference %1</source>
        <translation>innerhalb eines Zeichenverweises %1</translation>
    </message>
    <message>
        <source>in a %1: address %2</source>
        <translation>in einer %1:-Adresse %2</translation>
    </message>
    <message>
        <source>inside CSS that runs or loads script</source>
        <translation>innerhalb von CSS, das Skript ausführt oder lädt</translation>
    </message>
    <message>
        <source>in the name of a CSS function</source>
        <translation>im Namen einer CSS-Funktion</translation>
    </message>
    <message>
        <source>a comment</source>
        <translation>eines Kommentars</translation>
    </message>
    <message>
        <source>a CDATA section</source>
        <translation>eines CDATA-Abschnitts</translation>
    </message>
    <message>
        <source>a tag</source>
        <translation>eines Tags</translation>
    </message>
    <message>
        <source>the &lt;%1&gt; tag</source>
        <translation>des Tags &lt;%1&gt;</translation>
    </message>
    <message>
        <source>the end tag &lt;/%1&gt;</source>
        <translation>des End-Tags &lt;/%1&gt;</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>The status file %1 cannot be written: %2.</source>
        <translation>Die Statusdatei %1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The status file %1 cannot be read: %2.</source>
        <translation>Die Statusdatei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The status file %1 cannot be synced: %2.</source>
        <translation>Die Statusdatei %1 kann nicht auf den Datenträger gebracht werden: %2.</translation>
    </message>
    <message>
        <source>The status file %1 is not a regular file.</source>
        <translation>Die Statusdatei %1 ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The project names no status file.</source>
        <translation>Das Projekt nennt keine Statusdatei.</translation>
    </message>
    <message>
        <source>Record %1 has no status.</source>
        <translation>Datensatz %1 hat keinen Status.</translation>
    </message>
    <message>
        <source>The in-flight file %1 cannot be read: %2.</source>
        <translation>Die Datei %1 mit den Mails unterwegs kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The in-flight file %1 cannot be written: %2.</source>
        <translation>Die Datei %1 mit den Mails unterwegs kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The in-flight file %1 cannot be removed: %2.</source>
        <translation>Die Datei %1 mit den Mails unterwegs kann nicht entfernt werden: %2.</translation>
    </message>
    <message>
        <source>The in-flight file %1 cannot be synced: %2.</source>
        <translation>Die Datei %1 mit den Mails unterwegs kann nicht auf den Datenträger gebracht werden: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 cannot hold a value with a line break.</source>
        <translation>%1 kann keinen Wert mit Zeilenumbruch aufnehmen.</translation>
    </message>
    <message>
        <source>The record file %1 cannot be written: %2.</source>
        <translation>Die Datensatzdatei %1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>its encoding &quot;%1&quot; (DBEncoding) is none of utf-8, utf-16le, utf-16be and windows-1252</source>
        <translation>ihre Kodierung „%1“ (DBEncoding) ist keine von utf-8, utf-16le, utf-16be und windows-1252</translation>
    </message>
    <message>
        <source>no temporary file could be written</source>
        <translation>es konnte keine temporäre Datei geschrieben werden</translation>
    </message>
    <message>
        <source>The tables cannot be listed: %1.</source>
        <translation>Die Tabellen können nicht aufgelistet werden: %1.</translation>
    </message>
    <message>
        <source>In the list %1 the quoted value that opens in the record on line %2 is never closed, so that record runs to the end of the file.</source>
        <translation>In der Liste %1 wird der Wert in Anführungszeichen, der im Datensatz in Zeile %2 beginnt, nie geschlossen; dieser Datensatz reicht daher bis zum Ende der Datei.</translation>
    </message>
    <message>
        <source>The message for record %1 could not be composed.</source>
        <translation>Die Nachricht für Datensatz %1 konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The SMTP server refused the mail for record %1:</source>
        <translation>Der SMTP-Server hat die Mail für Datensatz %1 abgelehnt:</translation>
    </message>
    <message>
        <source>The mail for record %1 could not be sent: %2</source>
        <translation>Die Mail für Datensatz %1 konnte nicht gesendet werden: %2</translation>
    </message>
    <message>
        <source>The run stopped at record %1: its progress could not be written to the status file or the project file. Nothing more was sent.</source>
        <translation>Der Versand wurde bei Datensatz %1 angehalten: Sein Fortschritt konnte nicht in die Statusdatei oder die Projektdatei geschrieben werden. Es wurde nichts weiter gesendet.</translation>
    </message>
    <message>
        <source>The list file %1 changed during the run: it stopped before record %2. Its records may have moved; select them anew or clear the statuses before the next run.</source>
        <translation>Die Listendatei %1 hat sich während des Versands geändert: Er wurde vor Datensatz %2 angehalten. Ihre Datensätze können sich verschoben haben; wählen Sie sie vor dem nächsten Versand neu aus oder löschen Sie die Status.</translation>
    </message>
    <message>
        <source>The list file %1 has changed since the last run, so the run cannot continue where that one stopped: select the records anew or clear the statuses first.</source>
        <translation>Die Listendatei %1 hat sich seit dem letzten Versand geändert, daher kann der Versand nicht dort fortgesetzt werden, wo jener aufgehört hat: Wählen Sie die Datensätze zuerst neu aus oder löschen Sie die Status.</translation>
    </message>
    <message>
        <source>The list %1 cannot be read: %2 failed: %3</source>
        <translation>Die Liste %1 kann nicht gelesen werden: %2 ist fehlgeschlagen: %3</translation>
    </message>
    <message>
        <source>reading its field names</source>
        <translation>das Lesen ihrer Feldnamen</translation>
    </message>
    <message>
        <source>finding its records</source>
        <translation>das Suchen ihrer Datensätze</translation>
    </message>
    <message>
        <source>The list %1 could not be read at record %2: %3. The run stopped there; that record and the ones after it keep their statuses.</source>
        <translation>Die Liste %1 konnte bei Datensatz %2 nicht gelesen werden: %3. Der Versand wurde dort angehalten; dieser Datensatz und die folgenden behalten ihren Status.</translation>
    </message>
    <message>
        <source>The list %1 was not read: the connection to the data source was cancelled.</source>
        <translation>Die Liste %1 wurde nicht gelesen: die Verbindung zur Datenquelle wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Reading the list from the database...</source>
        <translation>Die Liste wird aus der Datenbank gelesen...</translation>
    </message>
    <message>
        <source>The list has no field named %1 (fields: %2). Choose the e-mail field in the To: box; nothing was sent.</source>
        <translation>Die Liste hat kein Feld namens %1 (Felder: %2). Wählen Sie das E-Mail-Feld im Feld An: aus; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>No e-mail field is chosen for the list (fields: %1). Choose it in the To: box; nothing was sent.</source>
        <translation>Für die Liste ist kein E-Mail-Feld gewählt (Felder: %1). Wählen Sie es im Feld An: aus; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The e-mail field %1 has moved in the list, from field %2 to field %3 (counted from 0); the project now takes the addresses from where it is.</source>
        <translation>Das E-Mail-Feld %1 hat sich in der Liste verschoben, von Feld %2 zu Feld %3 (ab 0 gezählt); das Projekt nimmt die Adressen nun von dort, wo es jetzt steht.</translation>
    </message>
    <message>
        <source>Record %1 holds a value over 1 MiB in the field %2, more than a mail may carry.</source>
        <translation>Datensatz %1 enthält im Feld %2 einen Wert über 1 MiB, mehr als eine E-Mail tragen darf.</translation>
    </message>
    <message>
        <source>The send log %1 cannot be written; nothing was sent. Turn logging off in the settings, or make its folder writable.</source>
        <translation>Das Versandprotokoll %1 kann nicht geschrieben werden; es wurde nichts gesendet. Schalten Sie das Protokoll in den Einstellungen aus oder machen Sie seinen Ordner beschreibbar.</translation>
    </message>
    <message>
        <source>The progress of the run cannot be recorded: the project or status file of %1 cannot be written. Nothing was sent.</source>
        <translation>Der Fortschritt des Versands kann nicht festgehalten werden: Die Projekt- oder Statusdatei von %1 lässt sich nicht schreiben. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The statuses of the run could not be written to the disk: %1.</source>
        <translation>Die Status des Versands konnten nicht auf die Festplatte geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>The end of the run could not be recorded in the project file %1.</source>
        <translation>Das Ende des Versands konnte nicht in der Projektdatei %1 festgehalten werden.</translation>
    </message>
    <message>
        <source>The send log %1 could not be written.</source>
        <translation>Das Versandprotokoll %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The wait was cancelled.</source>
        <translation>Das Warten wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Every connection to the SMTP server ended.</source>
        <translation>Jede Verbindung zum SMTP-Server wurde beendet.</translation>
    </message>
    <message>
        <source>A send run is in progress.</source>
        <translation>Ein Versand läuft gerade.</translation>
    </message>
    <message>
        <source>No project is open.</source>
        <translation>Es ist kein Projekt geöffnet.</translation>
    </message>
    <message>
        <source>The test address &quot;%1&quot; is not usable: %2.</source>
        <translation>Die Testadresse „%1“ ist nicht verwendbar: %2.</translation>
    </message>
    <message>
        <source>There is no record %1 in the list.</source>
        <translation>Die Liste hat keinen Datensatz %1.</translation>
    </message>
    <message>
        <source>Record %1 cannot be read from the list file.</source>
        <translation>Datensatz %1 kann nicht aus der Listendatei gelesen werden.</translation>
    </message>
    <message>
        <source>The test mail was not sent: %1</source>
        <translation>Die Testmail wurde nicht gesendet: %1</translation>
    </message>
    <message>
        <source>The connection could not be made.</source>
        <translation>Die Verbindung konnte nicht hergestellt werden.</translation>
    </message>
    <message>
        <source>The test mail could not be composed: %1</source>
        <translation>Die Testmail konnte nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>The test mail was sent, but the send log could not be written.</source>
        <translation>Die Testmail wurde gesendet, aber das Versandprotokoll konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be made: %2.</source>
        <translation>Die Sperrdatei %1 kann nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be locked: %2.</source>
        <translation>Die Sperrdatei %1 kann nicht gesperrt werden: %2.</translation>
    </message>
    <message>
        <source>This project is being sent by another run; nothing was sent.</source>
        <translation>Dieses Projekt wird gerade von einem anderen Versand gesendet; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>This project is being sent by another run (process %1); nothing was sent.</source>
        <translation>Dieses Projekt wird gerade von einem anderen Versand gesendet (Prozess %1); es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The outbox folder %1 cannot be created.</source>
        <translation>Der Ausgangsordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The address holds a line break.</source>
        <translation>Die Adresse enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The recipient address holds a line break.</source>
        <translation>Die Empfängeradresse enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The sender name holds a line break.</source>
        <translation>Der Absendername enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The return address holds a line break.</source>
        <translation>Die Absenderadresse enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The subject holds a line break.</source>
        <translation>Der Betreff enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The message id holds a line break.</source>
        <translation>Die Nachrichtenkennung enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The attachment file name holds a line break.</source>
        <translation>Der Name der Anhangdatei enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The header line %1 holds a line break.</source>
        <translation>Die Kopfzeile %1 enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The %1 address &quot;%2&quot; is not usable.</source>
        <translation>Die %1-Adresse „%2“ ist nicht verwendbar.</translation>
    </message>
    <message>
        <source>A %1 name holds a line break.</source>
        <translation>Ein %1-Name enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>The attachment file %1 is outside the project's folder (it comes from the list).</source>
        <translation>Die Anhangdatei %1 liegt außerhalb des Projektordners (sie stammt aus der Liste).</translation>
    </message>
    <message>
        <source>The attachment file %1 cannot be read.</source>
        <translation>Die Anhangdatei %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine normale Datei</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>larger than %1 MB</source>
        <translation>größer als %1 MB</translation>
    </message>
    <message>
        <source>outside the project's folder (it comes from the list)</source>
        <translation>außerhalb des Projektordners (sie stammt aus der Liste)</translation>
    </message>
    <message>
        <source>The attachment file %1 is %2.</source>
        <translation>Die Anhangdatei %1 ist %2.</translation>
    </message>
    <message>
        <source>Record %1: %2</source>
        <translation>Datensatz %1: %2</translation>
    </message>
    <message>
        <source>The header line %1 may hold only https:, http: or mailto: links, each in angle brackets and separated by commas; a list value that stands for a whole link must be an https: or mailto: link without blanks, &quot;&lt;&quot;, &quot;&gt;&quot; or commas.</source>
        <translation>Die Kopfzeile %1 darf nur https:-, http:- oder mailto:-Links enthalten, jeder in spitzen Klammern und durch Kommas getrennt; ein Listenwert, der für einen ganzen Link steht, muss ein https:- oder mailto:-Link ohne Leerzeichen, „&lt;“, „&gt;“ oder Kommas sein.</translation>
    </message>
    <message>
        <source>The header line %1 must be a name and an id with a dot in angle brackets, such as &quot;News &lt;news.example.org&gt;&quot;.</source>
        <translation>Die Kopfzeile %1 muss ein Name und eine Kennung mit Punkt in spitzen Klammern sein, etwa „News &lt;news.example.org&gt;“.</translation>
    </message>
    <message>
        <source>The header line %1 asks for unsubscribing with one click, which needs &quot;List-Unsubscribe=One-Click&quot; and an https: link in List-Unsubscribe.</source>
        <translation>Die Kopfzeile %1 verlangt das Abmelden mit einem Klick; dafür braucht es „List-Unsubscribe=One-Click“ und einen https:-Link in List-Unsubscribe.</translation>
    </message>
    <message>
        <source>The header line %1 cannot be folded into lines of at most 998 bytes: a link or id in it is too long.</source>
        <translation>Die Kopfzeile %1 lässt sich nicht in Zeilen von höchstens 998 Bytes umbrechen: ein Link oder eine Kennung darin ist zu lang.</translation>
    </message>
    <message>
        <source>Record %1: the attachment file %2 is %3.</source>
        <translation>Datensatz %1: Die Anhangdatei %2 ist %3.</translation>
    </message>
    <message>
        <source>The subject holds a line break or a NUL byte; it cannot go into a mail.</source>
        <translation>Der Betreff enthält einen Zeilenumbruch oder ein NUL-Byte; er kann nicht in eine Mail.</translation>
    </message>
    <message>
        <source>The sender's name holds a line break or a NUL byte; it cannot go into a mail.</source>
        <translation>Der Name des Absenders enthält einen Zeilenumbruch oder ein NUL-Byte; er kann nicht in eine Mail.</translation>
    </message>
    <message>
        <source>The return address holds a line break or a NUL byte; it cannot go into a mail.</source>
        <translation>Die Absenderadresse enthält einen Zeilenumbruch oder ein NUL-Byte; sie kann nicht in eine Mail.</translation>
    </message>
    <message>
        <source>%1; nothing was sent.</source>
        <translation>%1; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Nothing was sent:</source>
        <translation>Es wurde nichts gesendet:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
    <message>
        <source>The outbox file %1 cannot be written: %2</source>
        <translation>Die Ausgangsdatei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>No message was handed over.</source>
        <translation>Es wurde keine Nachricht übergeben.</translation>
    </message>
    <message>
        <source>The SMTP server refused:</source>
        <translation>Der SMTP-Server hat abgelehnt:</translation>
    </message>
    <message>
        <source>The SMTP server %1:%2 sent a reply that cannot be read, in answer to %3.</source>
        <translation>Der SMTP-Server %1:%2 hat auf %3 eine Antwort gesendet, die sich nicht lesen lässt.</translation>
    </message>
    <message>
        <source>The SMTP server %1:%2 did not answer %3 within %4 s.</source>
        <translation>Der SMTP-Server %1:%2 hat auf %3 nicht innerhalb von %4 s geantwortet.</translation>
    </message>
    <message>
        <source>Unable to contact local host %1</source>
        <translation>Host %1 ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Error creating socket</source>
        <translation>Fehler beim Anlegen des Sockets</translation>
    </message>
    <message>
        <source>Socket connect failed</source>
        <translation>Socket-Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>The SMTP server refused the connection:</source>
        <translation>Der SMTP-Server hat die Verbindung abgelehnt:</translation>
    </message>
    <message>
        <source>The SMTP server %1 does not offer STARTTLS; nothing was sent.</source>
        <translation>Der SMTP-Server %1 bietet kein STARTTLS an; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The SMTP server %1 offers no encryption: the mail goes unencrypted.</source>
        <translation>Der SMTP-Server %1 bietet keine Verschlüsselung an: Die Mail geht unverschlüsselt hinaus.</translation>
    </message>
    <message>
        <source>The secure connection to %1 could not be made: %2</source>
        <translation>Die sichere Verbindung zu %1 konnte nicht hergestellt werden: %2</translation>
    </message>
    <message>
        <source>The secure connection to %1 could not be made: %2. The server's certificate has the SHA-256 fingerprint %3.</source>
        <translation>Die sichere Verbindung zu %1 konnte nicht hergestellt werden: %2. Das Zertifikat des Servers hat den SHA-256-Fingerabdruck %3.</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified (%2); the mail goes encrypted all the same, as no password is sent. SHA-256 fingerprint: %3.</source>
        <translation>Das Zertifikat von %1 konnte nicht geprüft werden (%2); die Mail geht trotzdem verschlüsselt hinaus, da kein Passwort gesendet wird. SHA-256-Fingerabdruck: %3.</translation>
    </message>
    <message>
        <source>The SMTP server refused the greeting:</source>
        <translation>Der SMTP-Server hat die Begrüßung abgelehnt:</translation>
    </message>
    <message>
        <source>The SMTP server refused STARTTLS:</source>
        <translation>Der SMTP-Server hat STARTTLS abgelehnt:</translation>
    </message>
    <message>
        <source>The SMTP server %1 sent data before the secure connection was made; the connection was closed.</source>
        <translation>Der SMTP-Server %1 hat Daten gesendet, bevor die sichere Verbindung hergestellt war; die Verbindung wurde geschlossen.</translation>
    </message>
    <message>
        <source>The SMTP server refused the access token:</source>
        <translation>Der SMTP-Server hat das Zugriffstoken abgelehnt:</translation>
    </message>
    <message>
        <source>The SMTP server refused the access token (%1):</source>
        <translation>Der SMTP-Server hat das Zugriffstoken abgelehnt (%1):</translation>
    </message>
    <message>
        <source>The SMTP server offers no secure connection; the password is not sent.</source>
        <translation>Der SMTP-Server bietet keine sichere Verbindung an; das Passwort wird nicht gesendet.</translation>
    </message>
    <message>
        <source>The SMTP server offers no login method that Tavrolin supports (PLAIN or LOGIN).</source>
        <translation>Der SMTP-Server bietet keine Anmeldemethode an, die Tavrolin unterstützt (PLAIN oder LOGIN).</translation>
    </message>
    <message>
        <source>The SMTP server does not offer the login method %1 (SMTPAuth).</source>
        <translation>Der SMTP-Server bietet die Anmeldemethode %1 (SMTPAuth) nicht an.</translation>
    </message>
    <message>
        <source>The SMTP server refused the login:</source>
        <translation>Der SMTP-Server hat die Anmeldung abgelehnt:</translation>
    </message>
    <message>
        <source>The SMTP server refused the copy recipient %1:</source>
        <translation>Der SMTP-Server hat den Kopieempfänger %1 abgelehnt:</translation>
    </message>
    <message>
        <source>Error loading project %1: %2</source>
        <translation>Fehler beim Laden des Projekts %1: %2</translation>
    </message>
    <message>
        <source>the file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>the file cannot be read: %1.</source>
        <translation>Die Datei lässt sich nicht lesen: %1.</translation>
    </message>
    <message>
        <source>it is not a Tavrolin project.</source>
        <translation>Es ist kein Tavrolin-Projekt.</translation>
    </message>
    <message>
        <source>The SMTP server refused RSET.</source>
        <translation>Der SMTP-Server hat RSET abgelehnt.</translation>
    </message>
    <message>
        <source>The SMTP server %1:%2 sent a reply that answers no command sent (&quot;%3&quot;): its replies no longer match the commands, so the connection was ended.</source>
        <translation>Der SMTP-Server %1:%2 hat eine Antwort gesendet, die auf keinen gesendeten Befehl antwortet („%3“): Seine Antworten passen nicht mehr zu den Befehlen, daher wurde die Verbindung beendet.</translation>
    </message>
    <message>
        <source>The SMTP server %1:%2 refused the envelope of a mail and then took its text (&quot;%3&quot;): whether the mail went out is unknown.</source>
        <translation>Der SMTP-Server %1:%2 hat den Umschlag einer Mail abgelehnt und dann ihren Text angenommen („%3“): Ob die Mail versandt wurde, ist unbekannt.</translation>
    </message>
    <message>
        <source>Dry run complete</source>
        <translation>Probelauf fertig</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Limit reached</source>
        <translation>Grenze erreicht</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Nicht begonnen</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>%1: %2 sent, %3 bad address, %4 paused, %5 left, %6</source>
        <translation>%1: %2 gesendet, %3 ungültige Adresse, %4 angehalten, %5 offen, %6</translation>
    </message>
    <message>
        <source>%1: %2 written, %3 bad address, %4 paused, %5 left, %6</source>
        <translation>%1: %2 geschrieben, %3 ungültige Adresse, %4 angehalten, %5 offen, %6</translation>
    </message>
    <message>
        <source>The largest mail of this run (about %1 KB with its attachments) is larger than the server takes (%2 KB); nothing was sent.</source>
        <translation>Die größte Mail dieses Versands (etwa %1 KB mit ihren Anhängen) ist größer, als der Server annimmt (%2 KB); es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>When the last run ended, the server had not yet answered for the mails of these records, so they may have reached their recipients: %1.
Send them again? Select No to record them as sent instead.</source>
        <translation>Als der letzte Versand endete, hatte der Server auf die Mails dieser Datensätze noch nicht geantwortet; sie können ihre Empfänger also erreicht haben: %1.
Sollen sie noch einmal gesendet werden? Wählen Sie Nein, um sie stattdessen als gesendet festzuhalten.</translation>
    </message>
    <message>
        <source>The mails of these records were on their way when the last run ended, without the server&apos;s answer; they are recorded as sent and were not sent again: %1.</source>
        <translation>Die Mails dieser Datensätze waren unterwegs, als der letzte Versand endete, ohne Antwort des Servers; sie sind als gesendet festgehalten und wurden nicht noch einmal gesendet: %1.</translation>
    </message>
    <message>
        <source>%1-%2</source>
        <translation>%1–%2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message>
        <source>The mail as sent to a server with 8BITMIME.</source>
        <translation>Die Mail, wie ein Server mit 8BITMIME sie erhält.</translation>
    </message>
    <message>
        <source>The mail as sent to a server without 8BITMIME.</source>
        <translation>Die Mail, wie ein Server ohne 8BITMIME sie erhält.</translation>
    </message>
    <message>
        <source>Each file holds its mail as sent to a server without 8BITMIME.</source>
        <translation>Jede Datei enthält ihre Mail, wie ein Server ohne 8BITMIME sie erhält.</translation>
    </message>
    <message>
        <source>%1 port %2 sent no SMTP greeting: if this port speaks TLS from the start (465), use --security tls</source>
        <translation>%1 Port %2 hat keine SMTP-Begrüßung gesendet: Wenn dieser Port von Anfang an TLS spricht (465), verwenden Sie --security tls</translation>
    </message>
    <message>
        <source>%1 port %2: this port speaks plain SMTP first: use --security starttls</source>
        <translation>%1 Port %2: Dieser Port spricht zuerst unverschlüsseltes SMTP: verwenden Sie --security starttls</translation>
    </message>
    <message>
        <source>The SMTP server refused the recipient of record %1 for a reason that holds for every recipient (it may want a login, or not relay mail from this computer), so the run stopped there and the records it refused stay unsent. Check the SMTP server, user and password in the settings. The server replied:</source>
        <translation>Der SMTP-Server hat den Empfänger von Datensatz %1 aus einem Grund abgelehnt, der für jeden Empfänger gilt (er verlangt vielleicht eine Anmeldung oder leitet keine Mail von diesem Computer weiter). Der Lauf wurde dort beendet, und die abgelehnten Datensätze bleiben ungesendet. Prüfen Sie SMTP-Server, Benutzer und Passwort in den Einstellungen. Die Antwort des Servers:</translation>
    </message>
    <message>
        <source>The message has no subject.
Do you want to send it all the same?</source>
        <translation>Die Nachricht hat keinen Betreff.
Möchten Sie sie trotzdem senden?</translation>
    </message>
    <message>
        <source>The message has no text.
Do you want to send it all the same?</source>
        <translation>Die Nachricht hat keinen Text.
Möchten Sie sie trotzdem senden?</translation>
    </message>
    <message>
        <source>The message has neither a subject nor a text.
Do you want to send it all the same?</source>
        <translation>Die Nachricht hat weder einen Betreff noch einen Text.
Möchten Sie sie trotzdem senden?</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>RecordList</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Datensatz %1</translation>
    </message>
</context>
<context>
    <name>RecordStatus</name>
    <message>
        <source>Not sent</source>
        <translation>Nicht gesendet</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Ungültige Adresse</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Unknown status</source>
        <translation>Unbekannter Status</translation>
    </message>
</context>
<context>
    <name>CMessageOptionsDlg</name>
    <message>
        <source>&quot;%1&quot; is not an e-mail address.</source>
        <translation>„%1“ ist keine E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>&amp;Bcc:</source>
        <translation>&amp;Bcc:</translation>
    </message>
    <message>
        <source>&amp;Cc:</source>
        <translation>&amp;Cc:</translation>
    </message>
    <message>
        <source>&amp;Header lines:</source>
        <translation>&amp;Kopfzeilen:</translation>
    </message>
    <message>
        <source>&amp;List-Id:</source>
        <translation>&amp;Listen-Kennung:</translation>
    </message>
    <message>
        <source>List-Id, the list's name and id</source>
        <translation>List-Id, Name und Kennung der Liste</translation>
    </message>
    <message>
        <source>News &lt;news.example.org&gt;</source>
        <translation>Neuigkeiten &lt;news.example.org&gt;</translation>
    </message>
    <message>
        <source>The List-Id must not hold a line break.</source>
        <translation>Die List-Id darf keinen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>&amp;Reply-To:</source>
        <translation>&amp;Antwort an:</translation>
    </message>
    <message>
        <source>Add a header line by name</source>
        <translation>Eine Kopfzeile nach Namen hinzufügen</translation>
    </message>
    <message>
        <source>Add a header line...</source>
        <translation>Kopfzeile hinzufügen...</translation>
    </message>
    <message>
        <source>Bcc addresses, never shown in the mail</source>
        <translation>Bcc-Adressen, in der Mail nie zu sehen</translation>
    </message>
    <message>
        <source>Body &amp;format:</source>
        <translation>&amp;Format des Textes:</translation>
    </message>
    <message>
        <source>Body format</source>
        <translation>Format des Textes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cc addresses</source>
        <translation>Cc-Adressen</translation>
    </message>
    <message>
        <source>End every mail with the &amp;trailer</source>
        <translation>Jede Mail mit dem &amp;Nachsatz beenden</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>Header lines, one &quot;Name: value&quot; per line</source>
        <translation>Kopfzeilen, eine „Name: Wert“ je Zeile</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>Message Options</source>
        <translation>Nachrichtenoptionen</translation>
    </message>
    <message>
        <source>Name: value (one per line; placeholders allowed)</source>
        <translation>Name: Wert (eine je Zeile; Platzhalter erlaubt)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Plain text</source>
        <translation>Reiner Text</translation>
    </message>
    <message>
        <source>Replace placeholders in the &amp;subject</source>
        <translation>Platzhalter im Betreff &amp;ersetzen</translation>
    </message>
    <message>
        <source>Reply-To addresses</source>
        <translation>Antwortadressen</translation>
    </message>
    <message>
        <source>name@example.com, [[Field]]</source>
        <translation>name@example.com, [[Feld]]</translation>
    </message>
</context>
<context>
    <name>CPreviewWnd</name>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>(envelope only)</source>
        <translation>(nur im Umschlag)</translation>
    </message>
    <message>
        <source>Attachment</source>
        <translation>Anhang</translation>
    </message>
    <message>
        <source>Body of the mail</source>
        <translation>Text der Mail</translation>
    </message>
    <message>
        <source>Header lines</source>
        <translation>Kopfzeilen</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Nächster Datensatz</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Preview of the merged mail</source>
        <translation>Vorschau der zusammengeführten Mail</translation>
    </message>
    <message>
        <source>Previous record</source>
        <translation>Vorheriger Datensatz</translation>
    </message>
    <message>
        <source>Record %1 of %2</source>
        <translation>Datensatz %1 von %2</translation>
    </message>
    <message>
        <source>Record shown</source>
        <translation>Gezeigter Datensatz</translation>
    </message>
    <message>
        <source>The list holds no records.</source>
        <translation>Die Liste enthält keine Datensätze.</translation>
    </message>
    <message>
        <source>These placeholders name no field of the list and go out as typed: %1</source>
        <translation>Diese Platzhalter nennen kein Feld der Liste und gehen so hinaus, wie sie geschrieben sind: %1</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Warnungen</translation>
    </message>
</context>
<context>
    <name>CSendTestDlg</name>
    <message>
        <source>&amp;Record:</source>
        <translation>&amp;Datensatz:</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;An:</translation>
    </message>
    <message>
        <source>Address the test mail goes to</source>
        <translation>Adresse, an die die Testmail geht</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Record whose mail is sent</source>
        <translation>Datensatz, dessen Mail gesendet wird</translation>
    </message>
    <message>
        <source>Send Test</source>
        <translation>Testmail senden</translation>
    </message>
    <message>
        <source>Send the test mail</source>
        <translation>Die Testmail senden</translation>
    </message>
    <message>
        <source>The mail of the record goes to this address only: no Cc or Bcc recipient gets it, and no status changes.</source>
        <translation>Die Mail des Datensatzes geht nur an diese Adresse: kein Cc- oder Bcc-Empfänger erhält sie, und kein Status ändert sich.</translation>
    </message>
</context>
</TS>
