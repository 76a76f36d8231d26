-- The lists' indexes. The fax list: one for every order the list can be sorted by (date and time, owner,
-- external party; each ending with the id, the list's last sort key), and the same for the
-- personal list (the owner first). Each also holds the columns of the list's usual conditions
-- (trash, direction, owner), so a jump far into the list counts index entries instead of
-- reading table rows.
-- A database made before them gets them at the server's start (ensureListIndexes), which also
-- drops the narrower indexes they replace.
create index if not exists qdhistory_list_date on qdhistory (qddate, qdtime, qdsto, qdhandled, qdtype, qduser);
create index if not exists qdhistory_list_user on qdhistory (qduser, qdsto, qdhandled, qdtype);
create index if not exists qdhistory_list_userdate on qdhistory (qduser, qddate, qdtime, qdsto, qdhandled, qdtype);
create index if not exists qdhistory_list_ext on qdhistory (qdext, qdsto, qdhandled, qdtype, qduser);
create index if not exists qdhistory_list_userext on qdhistory (qduser, qdext, qdsto, qdhandled, qdtype);
create index if not exists qdhistorysto_list_date on qdhistorysto (qddate, qdtime, qdsto, qdhandled, qdtype, qduser);
create index if not exists qdhistorysto_list_user on qdhistorysto (qduser, qdsto, qdhandled, qdtype);
create index if not exists qdhistorysto_list_userdate on qdhistorysto (qduser, qddate, qdtime, qdsto, qdhandled, qdtype);
create index if not exists qdhistorysto_list_ext on qdhistorysto (qdext, qdsto, qdhandled, qdtype, qduser);
create index if not exists qdhistorysto_list_userext on qdhistorysto (qduser, qdext, qdsto, qdhandled, qdtype);
-- The phonebook's contact list and the list of distribution lists sort by name, scope, owner and
-- (contacts) company, each ending with the rest of the key; the name order is the key's own index.
create index if not exists qdbookhead_list_tyown on qdbookhead (qdtyown, qdname, qdowner);
create index if not exists qdbookhead_list_owner on qdbookhead (qdowner, qdname, qdtyown);
create index if not exists qdbookhead_list_company on qdbookhead (qdcompany, qdname, qdtyown, qdowner);
create index if not exists qddistribhead_list_tyown on qddistribhead (qdtyown, qdname, qdowner);
create index if not exists qddistribhead_list_owner on qddistribhead (qdowner, qdname, qdtyown);
