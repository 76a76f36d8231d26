-- New phonebook row indexes: the client bumps and reads this one row inside a transaction.
create table qdbookrowprog (
  nextval integer not null default 0
);
insert into qdbookrowprog (nextval) values (0);
