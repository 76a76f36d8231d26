-- QDMX server database: the tables and keys both dialects share. The fax list's indexes are in
-- listindexes.sql, the row-index source of the phonebook in rowindex-sqlite.sql / rowindex-postgres.sql.
-- Values that are not set are empty texts (or 0), never nulls.
-- qdspool columns are the reference server's own: where it keeps the document file.

create table qdusers (
  qduser text not null default '',
  qdpass text not null default '',
  qdtype text not null default '',
  qdgroup text not null default '',
  qdname text not null default '',
  qdemail text not null default '',
  qdconf text not null default '',
  qdrule text not null default '',
  qdvacatok text not null default '',
  qdvacation text not null default '',
  qddeldeny text not null default '',
  qdmoddeny text not null default '',
  qdtydial text not null default ''
);
create unique index qdusers_pri on qdusers (qduser);

create table qdgroups (
  qdgroup text not null default '',
  qddesc text not null default '',
  qdrule text not null default '',
  qdtydial text not null default ''
);
create unique index qdgroups_pri on qdgroups (qdgroup);

create table qdparam (
  qdserver text not null default '',
  qdport integer not null default 0,
  qdhelpurl text not null default ''
);

create table qdhistory (
  qdsto integer not null default 0,
  qddate text not null default '',
  qdtime text not null default '',
  qduser text not null default '',
  qdfuser text not null default '',
  qdext text not null default '',
  qdtype text not null default '',
  qdhandled text not null default '',
  qdstat text not null default '',
  qdtysend text not null default '',
  qdremote text not null default '',
  qdremsto integer not null default 0,
  qdvoicepath text not null default '',
  qddatelast text not null default '',
  qdtimelast text not null default '',
  qdqpag integer not null default 0,
  qdcovnp integer not null default 0,
  qdqtpag integer not null default 0,
  qdcovfrm text not null default '',
  qdcovobj text not null default '',
  qdcovbrc text not null default '',
  qdcovdst text not null default '',
  qdcovcmm text not null default '',
  qdfaxnum text not null default '',
  qdcron integer not null default 0,
  qdline text not null default '',
  qdqstat text not null default '',
  qdtydocu text not null default '',
  qdtytime text not null default '',
  qdqsig integer not null default 0,
  qdqdial integer not null default 0,
  qdqdialmax integer not null default 0,
  qdqtries integer not null default 0,
  qdqtriesmax integer not null default 0,
  qdqplength integer not null default 0,
  qdqpwidth integer not null default 0,
  qdqpres integer not null default 0,
  qdspool text not null default ''
);
create unique index qdhistory_pri on qdhistory (qdsto);

create table qdhistorysto (
  qdsto integer not null default 0,
  qddate text not null default '',
  qdtime text not null default '',
  qduser text not null default '',
  qdfuser text not null default '',
  qdext text not null default '',
  qdtype text not null default '',
  qdhandled text not null default '',
  qdstat text not null default '',
  qdtysend text not null default '',
  qdremote text not null default '',
  qdremsto integer not null default 0,
  qdvoicepath text not null default '',
  qddatelast text not null default '',
  qdtimelast text not null default '',
  qdqpag integer not null default 0,
  qdcovnp integer not null default 0,
  qdqtpag integer not null default 0,
  qdcovfrm text not null default '',
  qdcovobj text not null default '',
  qdcovbrc text not null default '',
  qdcovdst text not null default '',
  qdcovcmm text not null default '',
  qdfaxnum text not null default '',
  qdcron integer not null default 0,
  qdline text not null default '',
  qdqstat text not null default '',
  qdtydocu text not null default '',
  qdtytime text not null default '',
  qdqsig integer not null default 0,
  qdqdial integer not null default 0,
  qdqdialmax integer not null default 0,
  qdqtries integer not null default 0,
  qdqtriesmax integer not null default 0,
  qdqplength integer not null default 0,
  qdqpwidth integer not null default 0,
  qdqpres integer not null default 0,
  qdspool text not null default ''
);
create unique index qdhistorysto_pri on qdhistorysto (qdsto);

create table qdbookhead (
  qdname varchar(30) not null default '',
  qdtyown varchar(1) not null default '',
  qdowner varchar(20) not null default '',
  qdcompany varchar(30) not null default '',
  qdphone varchar(20) not null default '',
  qduser varchar(20) not null default '',
  qdrule varchar(20) not null default '',
  qdremote text not null default ''
);
create unique index qdbookhead_pkey on qdbookhead (qdname, qdtyown, qdowner);
create index qdbookhead_alt on qdbookhead (qduser, qdname);
create index qdbookhead_sec1 on qdbookhead (qdtyown, qdowner);

create table qdbookrow (
  qdindex integer not null default 0,
  qdname varchar(30) not null default '',
  qdtyown varchar(1) not null default '',
  qdowner varchar(20) not null default '',
  qddest text not null default '',
  qdbranch text not null default '',
  qdnumfax text not null default '',
  qdphone text not null default '',
  qduser text not null default '',
  qdrule text not null default '',
  qdout text not null default '',
  qdremote text not null default ''
);
create unique index qdbookrow_pri on qdbookrow (qdindex);
create index qdbookrow_head on qdbookrow (qdname, qdtyown, qdowner);

create table qddistribhead (
  qdname varchar(30) not null default '',
  qdtyown varchar(1) not null default '',
  qdowner varchar(20) not null default '',
  qddescr text not null default ''
);
create unique index qddistribhead_pri on qddistribhead (qdname, qdtyown, qdowner);

create table qddistribrow (
  qdname varchar(30) not null default '',
  qdtyown varchar(1) not null default '',
  qdowner varchar(20) not null default '',
  qdindex integer not null default 0
);
create unique index qddistribrow_pri on qddistribrow (qdname, qdtyown, qdowner, qdindex);
create index qddistribrow_idx on qddistribrow (qdindex);

create table qdcover (
  qdname text not null default '',
  qdfirst text not null default '',
  qdtype text not null default '',
  qdproc text not null default '',
  qdspool text not null default ''
);
create unique index qdcover_pri on qdcover (qdname);

create table qdtycover (
  qdtype text not null default ''
);
create unique index qdtycover_pri on qdtycover (qdtype);

create table qdrulehead (
  qdrule text not null default '',
  qddesc text not null default ''
);
create unique index qdrulehead_pri on qdrulehead (qdrule);

create table qdrulerow (
  qdrule text not null default '',
  qdrow integer not null default 0,
  qdeinput text not null default '',
  qdesubmit text not null default '',
  qdesendok text not null default '',
  qdesendko text not null default '',
  qdesendrq text not null default '',
  qdetransfin text not null default '',
  qdetransfout text not null default '',
  qdtype text not null default '',
  qdcmdname text not null default '',
  qdparam text not null default '',
  qdtest text not null default ''
);
create unique index qdrulerow_pri on qdrulerow (qdrule, qdrow);

create table qdtyrule (
  qdtycode text not null default '',
  qdtydesc text not null default ''
);
create unique index qdtyrule_pri on qdtyrule (qdtycode);

create table qdiscmd (
  qdcommand text not null default ''
);
create unique index qdiscmd_pri on qdiscmd (qdcommand);

create table qdpattern (
  qdpattern text not null default '',
  qdfirstcheck text not null default '',
  qdactive text not null default '',
  qdpri text not null default '',
  qdregext text not null default '',
  qdregmdm text not null default '',
  qduser text not null default '',
  qdrule text not null default '',
  qdremote text not null default '',
  qdregrem text not null default ''
);
create unique index qdpattern_pri on qdpattern (qdpattern);

create table qdlines (
  qdname text not null default '',
  qddescr text not null default '',
  qdline text not null default '',
  qdin text not null default '',
  qdout text not null default ''
);
create unique index qdlines_pri on qdlines (qdname);

create table qdtydial (
  qdtydial text not null default '',
  qddescr text not null default ''
);
create unique index qdtydial_key on qdtydial (qdtydial);

create table qddialout (
  qdname text not null default '',
  qddescr text not null default '',
  qdpattern text not null default '',
  qdvalue text not null default '',
  qdpri text not null default '',
  qdflagrem text not null default '',
  qdtydial text not null default ''
);
create unique index qddialout_pri on qddialout (qdname);

create table qdtydocu (
  qdtype text not null default '',
  qddesc text not null default '',
  qdtytime text not null default ''
);
create unique index qdtydocu_pri on qdtydocu (qdtype);

create table qdtytime (
  qdtytime text not null default '',
  qddesc text not null default '',
  qddaytosto integer not null default 0,
  qddaytodel integer not null default 0
);
create unique index qdtytime_pri on qdtytime (qdtytime);

create table qdremote (
  qdremote text not null default '',
  qdaddress text not null default '',
  qdport integer not null default 0,
  qdenablein text not null default '',
  qduserin text not null default '',
  qdpassin text not null default '',
  qdcansubmit text not null default '',
  qdcanstat text not null default '',
  qdenableout text not null default '',
  qduserout text not null default '',
  qdpassout text not null default '',
  qdcallonstat text not null default '',
  qdqtriesmax integer not null default 0,
  qdsecdelay integer not null default 0,
  qdtytimeinmdm text not null default '',
  qdtytimeinrem text not null default '',
  qduser text not null default '',
  qdrule text not null default ''
);
create unique index qdremote_pri on qdremote (qdremote);

create table qdwksos (
  qdos text not null default '',
  qdfamily text not null default ''
);
create unique index qdwksos_pri on qdwksos (qdos);

create table qdwksfiles (
  qdfile varchar(32) not null default '',
  qdos varchar(32) not null default '',
  qdrelmaj integer not null default 0,
  qdrelmin integer not null default 0,
  qdrelfix integer not null default 0,
  qdpath varchar(64) not null default '',
  qdautoupl varchar(1) not null default '',
  qddesc varchar(64) not null default '',
  qddate varchar(10) not null default '',
  qdtime varchar(8) not null default ''
);
create unique index qdwksfiles_pri on qdwksfiles (qdfile, qdos, qdrelmaj, qdrelmin, qdrelfix);

create table qdwksstat (
  qdwks text not null default '',
  qduser text not null default '',
  qdos text not null default '',
  qdfile text not null default '',
  qdrelmaj integer not null default 0,
  qdrelmin integer not null default 0,
  qdrelfix integer not null default 0,
  qddate text not null default '',
  qdtime text not null default ''
);
