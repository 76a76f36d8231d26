-- Small deterministic data set for the database tests. Plain inserts that run unchanged on
-- SQLite and PostgreSQL; names sort the same under byte order and the usual collations.
-- Departments: AMMINISTRAZIONE and COMMERCIALE have users, TECNICO has none.
-- Users: admin (A), neri (U) in AMMINISTRAZIONE; bianchi (S), rossi (R), verdi (U) and the
-- pseudo-user PROPR in COMMERCIALE.

insert into qdparam (qdserver, qdport, qdhelpurl) values ('127.0.0.1', 6500, 'www.example.com/manuale');

insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values ('AMMINISTRAZIONE', 'Amministrazione e contabilità', '', '');
insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values ('COMMERCIALE', 'Ufficio commerciale', 'vendite', 'ESTERNO');
insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values ('TECNICO', 'Ufficio tecnico', '', '');

insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial)
  values ('PROPR', '', 'U', 'COMMERCIALE', 'Proprietario del fax', '', '', '', 'F', '', 'F', 'F', '');
insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial)
  values ('admin', 'admin', 'A', 'AMMINISTRAZIONE', 'Amministratore', 'admin@example.com', '', 'qdmx', 'F', '', 'F', 'F', '');
insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial)
  values ('bianchi', 'bianchi', 'S', 'COMMERCIALE', 'Anna Bianchi', 'bianchi@example.com', '', '', 'F', '', 'F', 'F', '');
insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial)
  values ('neri', 'neri', 'U', 'AMMINISTRAZIONE', 'Luca Neri', '', '', '', 'F', '', 'T', 'F', '');
insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial)
  values ('rossi', 'rossi', 'R', 'COMMERCIALE', 'Mario Rossi', 'rossi@example.com', '', '', 'F', '', 'F', 'F', '');
insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial)
  values ('verdi', 'perché', 'U', 'COMMERCIALE', 'Giuseppe Verdi', '', '', '', 'F', '', 'F', 'T', '');

-- Phonebook: company contacts (owner "=="), department contacts, personal contacts; one name in
-- two scopes.
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('ACME Spa', 'A', '==', 'ACME S.p.A.', '051 111111', '', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('ACME Spa', 'P', 'rossi', 'ACME S.p.A.', '051 111112', '', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('Bar dell''Angolo', 'A', '==', 'Bar dell''Angolo snc', '051 222222', '', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('Caffè Città', 'G', 'COMMERCIALE', 'Caffè Città srl', '', 'rossi', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('Dogana', 'G', 'AMMINISTRAZIONE', '', '', '', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('Elettra', 'P', 'rossi', '', '', '', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('Fabbri', 'P', 'verdi', '', '', '', '', '');
insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, qdremote) values ('Galli', 'P', 'admin', '', '', '', '', '');

-- Numbers: Elettra has the same fax number twice (rows 5 and 7).
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (1, 'ACME Spa', 'A', '==', 'Ufficio acquisti', '', '051 111119', '', '', '', 'T', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (2, 'ACME Spa', 'P', 'rossi', 'Sig. Bruni', '', '051 111118', '', '', '', 'T', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (3, 'Bar dell''Angolo', 'A', '==', 'Sig.ra D''Amico', '', '051 222229', '', '', '', 'T', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (4, 'Caffè Città', 'G', 'COMMERCIALE', '', '', '051 333339', '', '', '', 'F', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (5, 'Elettra', 'P', 'rossi', '', '', '051 555559', '', '', '', 'T', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (6, 'Elettra', 'P', 'rossi', '', '', '+39 333 5555555', '', '', '', 'T', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (7, 'Elettra', 'P', 'rossi', 'Seconda sede', '', '051 555559', '', '', '', 'T', '');
insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values (8, 'Fabbri', 'P', 'verdi', '', '', '051 666669', '', '', '', 'T', '');

-- Distribution lists in the three scopes.
insert into qddistribhead (qdname, qdtyown, qdowner, qddescr) values ('Clienti', 'A', '==', 'Tutti i clienti');
insert into qddistribhead (qdname, qdtyown, qdowner, qddescr) values ('Fornitori', 'G', 'COMMERCIALE', 'Fornitori del commerciale');
insert into qddistribhead (qdname, qdtyown, qdowner, qddescr) values ('Interni', 'G', 'AMMINISTRAZIONE', '');
insert into qddistribhead (qdname, qdtyown, qdowner, qddescr) values ('Miei', 'P', 'rossi', 'Contatti di Rossi');
insert into qddistribhead (qdname, qdtyown, qdowner, qddescr) values ('Privati', 'P', 'verdi', '');
insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Clienti', 'A', '==', 1);
insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Clienti', 'A', '==', 3);
insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Fornitori', 'G', 'COMMERCIALE', 4);
insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Miei', 'P', 'rossi', 2);
insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Miei', 'P', 'rossi', 5);

-- Cover pages ("T") and backgrounds ("F").
insert into qdtycover (qdtype) values ('EPS');
insert into qdtycover (qdtype) values ('TIF');
insert into qdtycover (qdtype) values ('XML');
insert into qdcover (qdname, qdfirst, qdtype, qdproc) values ('carta', 'F', 'EPS', 'F');
insert into qdcover (qdname, qdfirst, qdtype, qdproc) values ('moderna', 'T', 'XML', 'T');
insert into qdcover (qdname, qdfirst, qdtype, qdproc) values ('standard', 'T', 'TIF', 'F');
insert into qdcover (qdname, qdfirst, qdtype, qdproc) values ('logo', 'F', 'TIF', 'F');

-- Lines: both directions, receive only, send only, neither.
insert into qdlines (qdname, qddescr, qdline, qdin, qdout) values ('linea1', 'Entrata e uscita', 'ttyS0', 'S', 'S');
insert into qdlines (qdname, qddescr, qdline, qdin, qdout) values ('linea2', 'Solo ricezione', 'ttyS1', 'S', 'N');
insert into qdlines (qdname, qddescr, qdline, qdin, qdout) values ('linea3', 'Solo invio', 'ttyS2', 'N', 'S');
insert into qdlines (qdname, qddescr, qdline, qdin, qdout) values ('linea4', 'Spenta', 'ttyS3', 'N', 'N');

-- Catalogues and archiving types.
insert into qdtytime (qdtytime, qddesc, qddaytosto, qddaytodel) values ('BREVE', 'Archivio breve', 30, 90);
insert into qdtytime (qdtytime, qddesc, qddaytosto, qddaytodel) values ('LUNGO', 'Archivio lungo', 365, 0);
insert into qdtydocu (qdtype, qddesc, qdtytime) values ('FATTURE', 'Fatture', 'LUNGO');
insert into qdtydocu (qdtype, qddesc, qdtytime) values ('ORDINI', 'Ordini', '');

-- Dial-out types and properties.
insert into qdtydial (qdtydial, qddescr) values ('ESTERNO', 'Linea esterna');
insert into qdtydial (qdtydial, qddescr) values ('INTERNO', 'Centralino interno');
insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) values ('prefisso', 'Prefisso esterno', '0*', '0,', '10', 'F', 'ESTERNO');
insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) values ('sms', 'Invio SMS', 'SMS:3*', 'gsm:1', '5', 'F', '');

-- Rules: "qdmx" with two operations, "vendite" with none.
insert into qdrulehead (qdrule, qddesc) values ('qdmx', 'Regola standard');
insert into qdrulehead (qdrule, qddesc) values ('vendite', 'Regola del commerciale');
insert into qdrulerow (qdrule, qdrow, qdeinput, qdesubmit, qdesendok, qdesendko, qdesendrq, qdetransfin, qdetransfout, qdtype, qdcmdname, qdparam, qdtest)
  values ('qdmx', 1, 'T', 'F', 'F', 'F', 'F', 'F', 'F', 'MM', '', 'admin,PROPR', '');
insert into qdrulerow (qdrule, qdrow, qdeinput, qdesubmit, qdesendok, qdesendko, qdesendrq, qdetransfin, qdetransfout, qdtype, qdcmdname, qdparam, qdtest)
  values ('qdmx', 2, 'F', 'F', 'F', 'T', 'F', 'F', 'F', 'IS', 'stampa', '-c 1', '');
insert into qdtyrule (qdtycode, qdtydesc) values ('IS', 'Esegui comando');
insert into qdtyrule (qdtycode, qdtydesc) values ('MA', 'Invia e-mail');
insert into qdtyrule (qdtycode, qdtydesc) values ('ML', 'Lista utenti');
insert into qdtyrule (qdtycode, qdtydesc) values ('MM', 'Messaggio agli utenti');

-- Server commands and printers; names with ":" are not offered as printers.
insert into qdiscmd (qdcommand) values ('archivia');
insert into qdiscmd (qdcommand) values ('lp:magazzino');
insert into qdiscmd (qdcommand) values ('lp:ufficio');
insert into qdiscmd (qdcommand) values ('stampa');

-- Identification pattern.
insert into qdpattern (qdpattern, qdfirstcheck, qdactive, qdpri, qdregmdm, qdregext, qduser, qdrule, qdremote, qdregrem)
  values ('acme', 'S', 'S', '10', '', '051 111119', 'rossi', '', '', '');

-- Remote servers.
insert into qdremote (qdremote, qdaddress, qdport, qdpassin, qdpassout, qdcansubmit, qdtytimeinrem, qdtytimeinmdm, qduserin, qduserout, qduser, qdenablein, qdenableout, qdqtriesmax, qdsecdelay, qdrule, qdcanstat, qdcallonstat)
  values ('milano', '10.0.0.2', 6500, 'entrata', 'uscita', 'T', 'BREVE', 'BREVE', 'remin', 'remout', 'admin', 'T', 'T', 3, 10, '', 'T', 'F');
insert into qdremote (qdremote, qdaddress, qdport, qdpassin, qdpassout, qdcansubmit, qdtytimeinrem, qdtytimeinmdm, qduserin, qduserout, qduser, qdenablein, qdenableout, qdqtriesmax, qdsecdelay, qdrule, qdcanstat, qdcallonstat)
  values ('roma', '10.0.0.3', 6500, 'entrata', 'uscita', 'F', '', '', 'remin', 'remout', '', 'F', 'T', 0, 0, '', 'F', 'F');

-- Workstation operating systems and one client package.
insert into qdwksos (qdos, qdfamily) values ('Linux', 'Unix');
insert into qdwksfiles (qdfile, qdos, qdrelmaj, qdrelmin, qdrelfix, qdpath, qdautoupl, qddesc, qddate, qdtime)
  values ('qdmx', 'Linux', 4, 3, 9, 'updates/qdmx-4.3.9', 'N', 'Client 4.3.9', '2024-01-15', '10:30:00');
