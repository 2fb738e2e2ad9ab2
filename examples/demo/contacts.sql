-- Makes contacts.db: sqlite3 contacts.db < contacts.sql
CREATE TABLE contacts (First TEXT, Last TEXT, Email TEXT, City TEXT, Note TEXT);
INSERT INTO contacts VALUES ('Anna', 'Berg', 'anna.berg@example.com', 'Oslo', 'Reads "the classics"; prefers mornings');
INSERT INTO contacts VALUES ('Bruno', 'Costa', 'bruno.costa@example.org', 'Lisbon', 'Room 4, second floor');
INSERT INTO contacts VALUES ('Chloe', 'Dupont', 'chloe.dupont@example.com', 'Lyon', 'Two lines:
first, then second');
INSERT INTO contacts VALUES ('David', 'Evans', 'david.evans.example.com', 'Cardiff', NULL);
INSERT INTO contacts VALUES ('Elif', 'Yılmaz', 'elif.yilmaz@example.org', 'İzmir', 'Türkçe');
INSERT INTO contacts VALUES ('Finn', 'Graham', 'finn.graham@example.com', 'Dublin', NULL);
INSERT INTO contacts VALUES ('Greta', 'Hansen', 'greta.hansen@example.org', 'Århus', 'Ønsker nyhedsbrev');
INSERT INTO contacts VALUES ('Hiro', 'Ito', 'hiro.ito@example.com', 'Osaka', '大阪');
